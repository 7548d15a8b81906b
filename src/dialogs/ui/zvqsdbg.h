#pragma once
// Grid column settings: TZVQSetDBGride, the component a form keeps beside a
// DbGrid, and its dialog TfmZVQSetDbGrid, in which the user sets per column its
// visibility, title, alignments, colours, fonts and width in characters.
// Nothing in the grid changes until OK; Cancel leaves it as it was.

#include "dbgrid.h"
#include "common/ui/webbutton.h"

#include <QDialog>
#include <QPointer>

class ColorBox;
class QAction;
class QComboBox;
class QFontDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

class TfmZVQSetDbGrid : public QDialog {
    Q_OBJECT
public:
    explicit TfmZVQSetDbGrid(QWidget *parent = nullptr);

    // Makes a working copy of the columns (widths in characters), one list item
    // each, ticked when shown; selects the first.
    void setColumns(const QList<GridColumn> &columns);
    // The columns as the dialog leaves them, in list order.
    QList<GridColumn> resultColumns() const;

    // The character width unit of the dialog's font (the width of "0").
    int charWidth() const;
    static int toChars(int pixels, int charWidth);
    static int toPixels(int chars, int charWidth);

    void clbFieldsClick();
    void edTitleCaptionChange();
    void cbTitleAlignmentChange();
    void ColorTitleChange();
    void edTitleFontChange();
    void cbDataAlignmentChange();
    void ColorDataChange();
    void edDataFontChange();
    void edWidthChange();
    void acTitleFontButtomClickExecute();
    void acDataFontButtomClickExecute();
    void acOkExecute();
    void acCancelExecute();

private:
    struct WorkingColumn {
        GridColumn column;
        int width = 0; // characters
    };
    WorkingColumn *selected();
    void chooseFont(QLineEdit *edit);
    static void showFont(QLineEdit *edit, const QFont &font);
    // The installed face that draws `font`, as the font dialog names it.
    static QFont drawnFont(const QFont &font);

    QList<WorkingColumn> m_work;
    bool m_loading = false;

    QListWidget *clbFields;
    QGroupBox *gbTitle;
    QLabel *lblTitleCaption;
    QLineEdit *edTitleCaption;
    QLabel *lblTitleAlignment;
    QComboBox *cbTitleAlignment;
    QLabel *lblTitleColor;
    ColorBox *ColorTitle;
    QLabel *lblTitleFont;
    QLineEdit *edTitleFont;
    TWSpeedButton *WSpeedButton1;
    QGroupBox *gbData;
    QLabel *lblDataAlignment;
    QComboBox *cbDataAlignment;
    QLabel *lblDataColor;
    ColorBox *ColorData;
    QLabel *lblDataFont;
    QLineEdit *edDataFont;
    TWSpeedButton *WSpeedButton2;
    QLabel *lblWidth;
    QLineEdit *edWidth;
    QLabel *lblWidthFix;
    TWSpeedButton *btnOk;
    TWSpeedButton *btnCancel;
    QAction *acTitleFontButtomClick;
    QAction *acDataFontButtomClick;
    QAction *acOk;
    QAction *acCancel;
    QFontDialog *FontDlg;
};

class TZVQSetDBGride : public QObject {
    Q_OBJECT
    Q_PROPERTY(DbGrid *DBGrid READ dbGrid WRITE setDbGrid)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    explicit TZVQSetDBGride(QObject *parent = nullptr);

    DbGrid *dbGrid() const { return m_grid; }
    void setDbGrid(DbGrid *grid) { m_grid = grid; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    // Shows the dialog over the grid's columns; true when the user confirmed.
    // On OK the grid's column list is rebuilt from the dialog.
    bool Execute();

private:
    QPointer<DbGrid> m_grid;
    QString m_caption;
};
