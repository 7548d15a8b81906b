/*
 * Shows a data model in a table through a list of GridColumn looks. GridColumnsModel sits between
 * the data model and the view, maps each grid column to the data column whose FieldRoles::Name
 * matches its field name, and forwards rows, resets and page fetches one-to-one. DbGrid builds
 * default columns from the data model's header roles unless setColumns has given its own, and
 * after every reset of the column model it reapplies each column's visibility and width. Widths
 * dragged with the mouse are stored back into the columns, so they survive later resets and are
 * returned by columns().
 */
#include "dbgrid.h"
#include "dialogs/picklistmodel.h"

#include <QAbstractTableModel>
#include <QHeaderView>

// Right is the result for any other value; AlignAbsolute keeps left and right from being mirrored
// in a right-to-left layout.
Qt::Alignment qtAlignment(int alignment)
{
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
    }
}

// Puts the column list between the data model and the view: grid column i shows
// the field of columns[i] with that column's look.
class GridColumnsModel : public QAbstractTableModel {
public:
    explicit GridColumnsModel(QObject *parent) : QAbstractTableModel(parent) {}

    // The old model's signals are cut before the new one is wired, and the whole swap happens
    // inside one reset so views never see the two mixed.
    void setDataModel(QAbstractItemModel *model)
    {
        beginResetModel();
        if (m_data)
            disconnect(m_data, nullptr, this, nullptr);
        m_data = model;
        if (m_data) {
            connect(m_data, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
            // The mapping is rebuilt between the begin and end of the reset, since a data reset
            // may bring different fields.
            connect(m_data, &QAbstractItemModel::modelReset, this, [this] {
                remap();
                endResetModel();
            });
            // A layout change, such as a re-sort in a proxy, moves rows without saying where, so
            // it is passed on as a full reset.
            connect(m_data, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
            connect(m_data, &QAbstractItemModel::layoutChanged, this, [this] { endResetModel(); });
            connect(m_data, &QAbstractItemModel::rowsAboutToBeInserted, this,
                    [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
            connect(m_data, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
            connect(m_data, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
            connect(m_data, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
            // Data columns do not line up with grid columns, so a change is widened to every grid
            // column of the changed rows; with no columns the end index would be invalid.
            connect(m_data, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &from, const QModelIndex &to) {
                        if (!m_columns.isEmpty())
                            emit dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
                    });
            // Field names may have changed, so the grid-to-data mapping is looked up again,
            // without a reset.
            connect(m_data, &QAbstractItemModel::headerDataChanged, this, [this] { remap(); });
        }
        remap();
        endResetModel();
    }

    void setColumns(const QList<GridColumn> &columns)
    {
        beginResetModel();
        m_columns = columns;
        remap();
        endResetModel();
    }

    const QList<GridColumn> &columns() const { return m_columns; }
    // Stores a width without any signal; an out-of-range column is ignored.
    void setWidth(int column, int width)
    {
        if (column >= 0 && column < m_columns.size())
            m_columns[column].width = width;
    }
    // -1 for a grid column past the list or one whose field the data model lacks.
    int dataColumn(int gridColumn) const { return m_map.value(gridColumn, -1); }

    // Compares FieldRoles::Name case-insensitively and returns the first matching data column, or
    // -1 with no data model or no match.
    int findField(const QString &name) const
    {
        if (!m_data)
            return -1;
        for (int c = 0; c < m_data->columnCount(); ++c) {
            if (m_data->headerData(c, Qt::Horizontal, FieldRoles::Name).toString().compare(name, Qt::CaseInsensitive) ==
                0)
                return c;
        }
        return -1;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Rows are the data model's rows one-to-one, so a grid row number is also a data row
        // number.
        return (parent.isValid() || !m_data) ? 0 : m_data->rowCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.column() >= m_columns.size())
            return {};
        const GridColumn &c = m_columns.at(index.column());
        // Look roles come from the column even when its field is missing; every other role is read
        // from the mapped data cell in the same row.
        switch (role) {
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(qtAlignment(c.alignment));
        case Qt::BackgroundRole:
            // An unset colour gives no value, leaving the view's own background.
            return c.color.isValid() ? QVariant(c.color) : QVariant();
        case Qt::FontRole:
            return c.font;
        default:
            break;
        }
        const int dc = m_map.value(index.column(), -1);
        if (dc < 0 || !m_data)
            return {};
        return m_data->index(index.row(), dc).data(role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // An empty title for every row, so the narrow row indicator shows no numbers.
        if (orientation == Qt::Vertical)
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant(); // the row indicator
        if (section < 0 || section >= m_columns.size())
            return {};
        const GridColumn &c = m_columns.at(section);
        switch (role) {
        case Qt::DisplayRole:
            return c.titleCaption;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(qtAlignment(c.titleAlignment));
        case Qt::BackgroundRole:
            return c.titleColor.isValid() ? QVariant(c.titleColor) : QVariant();
        case Qt::FontRole:
            return c.titleFont;
        // Lets the column's field name be read back from the grid's header, as from the data
        // model's.
        case FieldRoles::Name:
            return c.fieldName;
        default:
            return {};
        }
    }

    // A list read in pages reads its next page as the view scrolls to its end.
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_data && m_data->canFetchMore({});
    }
    void fetchMore(const QModelIndex &parent) override
    {
        if (!parent.isValid() && m_data)
            m_data->fetchMore({});
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    // m_map runs parallel to m_columns, holding -1 for each field that is not found.
    void remap()
    {
        m_map.clear();
        for (const GridColumn &c : std::as_const(m_columns))
            m_map << findField(c.fieldName);
    }

    QAbstractItemModel *m_data = nullptr;
    QList<GridColumn> m_columns;
    QList<int> m_map;
};

DbGrid::DbGrid(QWidget *parent) : QTableView(parent), m_model(new GridColumnsModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setSortingEnabled(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    // The default minimum follows the widest glyph of the font, far too wide for Persian faces.
    horizontalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setMinimumSectionSize(8);
    // Long lists: every row has the same height, and the row indicator is narrow.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Four pixels above the font's height leave room around the text of each fixed-height row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12);
    verticalHeader()->setHighlightSections(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DbGrid::titleClicked);
    // A width set with the mouse belongs to the column, so it outlives the next reset.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // m_applying keeps the code's own resizes in applyColumns from being stored; a size of 0,
        // as a hidden section reports, is not stored either.
        if (!m_applying && size > 0)
            m_model->setWidth(section, size);
    });
    // A reset of the rows forgets the section sizes; fields may have changed too.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A data reset resets the column model, which lands here; buildDefaultColumns resets it
        // again, and that second pass, seeing m_rebuilding, only applies the columns. Columns
        // given through setColumns are kept instead of rebuilt.
        if (!m_ownColumns && !m_rebuilding) {
            m_rebuilding = true;
            buildDefaultColumns(); // resets again, which applies the new columns
            m_rebuilding = false;
            return;
        }
        applyColumns();
    });
}

void DbGrid::setDataModel(QAbstractItemModel *model)
{
    // Kept for the default columns and widths, which read the data model's header.
    m_data = model;
    m_model->setDataModel(model); // its reset builds or applies the columns
}

GridColumn DbGrid::defaultColumn(int dataColumn) const
{
    GridColumn c;
    if (m_data) {
        c.fieldName = m_data->headerData(dataColumn, Qt::Horizontal, FieldRoles::Name).toString();
        c.titleCaption = m_data->headerData(dataColumn, Qt::Horizontal, Qt::DisplayRole).toString();
        const QVariant visible = m_data->headerData(dataColumn, Qt::Horizontal, FieldRoles::Visible);
        // A field whose header gives no Visible value is shown.
        c.visible = !visible.isValid() || visible.toBool();
    }
    c.titleColor = palette().color(QPalette::Button);
    c.titleFont = horizontalHeader()->font();
    c.color = palette().color(QPalette::Base);
    c.font = font();
    return c;
}

int DbGrid::defaultWidth(const GridColumn &column) const
{
    int chars = 10;
    const int dc = dataColumn(column.fieldName);
    if (m_data && dc >= 0) {
        const QVariant w = m_data->headerData(dc, Qt::Horizontal, FieldRoles::DisplayWidth);
        if (w.isValid())
            chars = w.toInt();
    }
    // Example: DisplayWidth 20 with a 7-pixel '0' gives 144, and a 60-pixel title gives 68, so the
    // column is 144 wide; without DisplayWidth, 10 characters are assumed.
    const int byField = chars * QFontMetrics(column.font).horizontalAdvance(QLatin1Char('0')) + 4;
    const int byTitle = QFontMetrics(column.titleFont).horizontalAdvance(column.titleCaption) + 8;
    return std::max(byField, byTitle);
}

void DbGrid::buildDefaultColumns()
{
    QList<GridColumn> cols;
    if (m_data) {
        for (int c = 0; c < m_data->columnCount(); ++c) {
            GridColumn col = defaultColumn(c);
            // Hidden fields are left out of the list, not kept as hidden columns.
            if (col.visible)
                cols << col;
        }
    }
    m_model->setColumns(cols);
}

QList<GridColumn> DbGrid::columns() const
{
    QList<GridColumn> cols = m_model->columns();
    // Visible columns report their current header width; hidden ones keep their stored width,
    // since a hidden section's size is 0.
    for (int i = 0; i < cols.size(); ++i) {
        if (!horizontalHeader()->isSectionHidden(i))
            cols[i].width = horizontalHeader()->sectionSize(i);
    }
    return cols;
}

void DbGrid::setColumns(const QList<GridColumn> &columns)
{
    // The rows stay what they were, so the current row does too.
    const int row = currentDataRow();
    // From now on a data reset keeps these columns instead of building defaults.
    m_ownColumns = true;
    m_model->setColumns(columns); // applied through the model's reset
    // The reset clears the current index, so the row read before it is set again.
    setCurrentDataRow(row);
}

void DbGrid::applyColumns()
{
    m_applying = true;
    const QList<GridColumn> &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn &c = cols.at(i);
        setColumnHidden(i, !c.visible);
        // A width of 0 or less means none was set, so one is derived from the field and the title.
        horizontalHeader()->resizeSection(i, c.width > 0 ? c.width : defaultWidth(c));
    }
    m_applying = false;
}

int DbGrid::dataColumn(int gridColumn) const { return m_model->dataColumn(gridColumn); }

int DbGrid::dataColumn(const QString &fieldName) const { return m_model->findField(fieldName); }

int DbGrid::currentDataRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DbGrid::setCurrentDataRow(int row)
{
    // An out-of-range row clears the current cell.
    if (row < 0 || row >= m_model->rowCount()) {
        setCurrentIndex({});
        return;
    }
    int col = 0;
    // The first visible column takes the current cell; if every column is hidden, the last one
    // does.
    while (col < m_model->columnCount() - 1 && isColumnHidden(col))
        ++col;
    const QModelIndex i = m_model->index(row, col);
    setCurrentIndex(i);
    scrollTo(i);
}
