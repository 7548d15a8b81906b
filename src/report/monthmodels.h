#pragma once
// Table models over a MonthResult for the report's two grids: the day list with
// the report's columns and titles (flags as check boxes), and the allocation
// rows of one day. Read-only; a new filter replaces the month whole.

#include "report/monthquery.h"

#include <QAbstractTableModel>
#include <QHash>

class DayListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DayListModel(QObject *parent = nullptr);
    void setMonth(const MonthResult *month); // not owned; null for none
    const DayRow *day(int row) const;
    // Holiday titles by tar_date, shown beside the date of a day that falls on one.
    void setHolidayTitles(const QHash<QString, QString> &titles);
    // The column of a field name (MonthQuery::dayGridColumns), -1 when not shown.
    int column(const QString &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const MonthResult *m_month = nullptr;
    QHash<QString, QString> m_titles;
};

class AllocationModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AllocationModel(QObject *parent = nullptr);
    void setDay(const DayRow *day); // not owned; null for none

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const DayRow *m_day = nullptr;
};
