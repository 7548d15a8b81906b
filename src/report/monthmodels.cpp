/*
 * Two read-only Qt table models over a month's result. DayListModel maps each DayRow to the
 * columns of MonthQuery::dayGridColumns: flag columns go through the check-state role, and the
 * date carries a holiday title beside it. AllocationModel lists one day's allocation rows in the
 * four allocation grid columns. Both keep a pointer they do not own, so the month or day must
 * outlive the model or be replaced through setMonth/setDay first; each setter resets the whole
 * model, so attached views re-read every row and column.
 */
#include "monthmodels.h"

DayListModel::DayListModel(QObject *parent) : QAbstractTableModel(parent) {}

void DayListModel::setMonth(const MonthResult *month)
{
    // The reset brackets the pointer change so views drop every index into the old month before
    // rows are counted again.
    beginResetModel();
    m_month = month;
    endResetModel();
}

void DayListModel::setHolidayTitles(const QHash<QString, QString> &titles)
{
    // A full reset makes views re-read every cell, including the date column that the titles
    // decorate.
    beginResetModel();
    m_titles = titles;
    endResetModel();
}

const DayRow *DayListModel::day(int row) const
{
    // Returns null for a row out of range or when no month is set; data() relies on this instead
    // of checking the index itself.
    if (!m_month || row < 0 || row >= m_month->days.size())
        return nullptr;
    return &m_month->days.at(row);
}

int DayListModel::column(const QString &name) const
{
    // The search is exact and case-sensitive, and it returns the model's own column because
    // columnCount, data and headerData read the same list.
    const QList<MonthQuery::GridColumn> &cols = MonthQuery::dayGridColumns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).name == name)
            return i;
    return -1;
}

int DayListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_month ? 0 : int(m_month->days.size());
}

int DayListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(MonthQuery::dayGridColumns().size());
}

QVariant DayListModel::data(const QModelIndex &index, int role) const
{
    const DayRow *d = day(index.row());
    // columnCount() is called here with the default invalid parent, so it gives the grid's column
    // count.
    if (!d || index.column() < 0 || index.column() >= columnCount())
        return {};
    const QString &name = MonthQuery::dayGridColumns().at(index.column()).name;
    // Flag columns answer CheckStateRole but never DisplayRole, so a view shows a check box with
    // no text beside it.
    const bool flag = MonthQuery::isBooleanColumn(name);
    if (role == Qt::CheckStateRole && flag)
        return d->value(name).toBool() ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole && !flag) {
        // tar_date and UserName are fields of DayRow, not stored columns, so d->value() would
        // return null for them.
        if (name == QLatin1String("tar_date")) {
            const QString title = m_titles.value(d->tar_date);
            // With the date 1405/07/05 and a title T, the cell reads "1405/07/05  T", with two
            // spaces.
            return title.isEmpty() ? d->tar_date : d->tar_date + QStringLiteral("  ") + title;
        }
        if (name == QLatin1String("UserName"))
            return d->UserName;
        return d->value(name);
    }
    if (role == Qt::ToolTipRole && name == QLatin1String("tar_date") && m_titles.contains(d->tar_date))
        return m_titles.value(d->tar_date);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant DayListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return MonthQuery::dayGridColumns().at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DayListModel::flags(const QModelIndex &index) const
{
    // Without ItemIsUserCheckable or ItemIsEditable, the check boxes show but cannot be toggled.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

AllocationModel::AllocationModel(QObject *parent) : QAbstractTableModel(parent) {}

void AllocationModel::setDay(const DayRow *day)
{
    beginResetModel();
    m_day = day;
    endResetModel();
}

int AllocationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_day ? 0 : int(m_day->allocations.size());
}

int AllocationModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(MonthQuery::allocationGridColumns().size());
}

QVariant AllocationModel::data(const QModelIndex &index, int role) const
{
    if (!m_day || index.row() < 0 || index.row() >= m_day->allocations.size())
        return {};
    const MonthAllocation &a = m_day->allocations.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        // The case numbers must follow the order of allocationGridColumns(), because the headers
        // come from that list while the cells come from this switch.
        case 0: return a.ProjectTitle;
        case 1: return a.ActivityTitel;
        case 2: return a.StartHour;
        case 3: return a.StartMinute;
        }
    }
    // Only the hour and minute columns are centred; the titles keep the view's default alignment.
    if (role == Qt::TextAlignmentRole && index.column() >= 2)
        return int(Qt::AlignCenter);
    return {};
}

QVariant AllocationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return MonthQuery::allocationGridColumns().at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags AllocationModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
