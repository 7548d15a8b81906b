#pragma once
// DbGrid: the data grid of the dialogs, a table view whose columns are a list of
// settings of their own (GridColumn), as the grid column settings dialog edits
// them: which field a column shows, its title, alignments, colours, fonts, width
// and visibility. Without a column list of its own the grid shows one column per
// visible field of its data model (see FieldRoles in dialogs/picklistmodel.h);
// setColumns() fixes the list, which then stays even when the fields change.

#include <QColor>
#include <QFont>
#include <QList>
#include <QTableView>

// Alignment values as the column settings number them.
enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// Left and right mean left and right on screen, also in a right-to-left window.
Qt::Alignment qtAlignment(int alignment);

struct GridColumn {
    QString fieldName;
    QString titleCaption;
    int titleAlignment = taRightJustify;
    QColor titleColor;
    QFont titleFont;
    int alignment = taRightJustify;
    QColor color;
    QFont font;
    int width = 0; // pixels; 0 or less gives the field's default width
    bool visible = true;
    bool readOnly = true;

    bool operator==(const GridColumn &other) const = default;
};

class GridColumnsModel;

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    // The model whose rows the grid shows; its horizontal header names the fields.
    void setDataModel(QAbstractItemModel *model);
    QAbstractItemModel *dataModel() const { return m_data; }

    // The column list, in grid order; widths are the current widths on screen.
    QList<GridColumn> columns() const;
    // Replaces the column list (clear, then add each).
    void setColumns(const QList<GridColumn> &columns);
    bool hasOwnColumns() const { return m_ownColumns; }

    // The column a data-model field gets by default.
    GridColumn defaultColumn(int dataColumn) const;
    // Width used for a column whose width is 0 or less.
    int defaultWidth(const GridColumn &column) const;

    // The data-model column a grid column shows (-1 when its field is missing).
    int dataColumn(int gridColumn) const;
    int dataColumn(const QString &fieldName) const;

    // The current row as a row of the data model (-1 for none).
    int currentDataRow() const;
    void setCurrentDataRow(int row);

signals:
    // A click on a column title.
    void titleClicked(int gridColumn);

private:
    void buildDefaultColumns();
    void applyColumns();

    QAbstractItemModel *m_data = nullptr;
    GridColumnsModel *m_model;
    bool m_ownColumns = false;
    bool m_applying = false;
    bool m_rebuilding = false;
};
