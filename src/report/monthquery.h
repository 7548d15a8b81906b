#pragma once
// The month of the report: one widget-free result that the report form, the
// printed report and `dorv-admin report month` all read.
//
//   MonthFilter f;
//   f.personCode = QStringLiteral("ali");
//   f.year = QStringLiteral("1405");
//   f.month = QStringLiteral("7");
//   const MonthResult month = MonthQuery::run(f);
//   for (const DayRow &day : month.days)
//       ... day.tar_date, day.value(DayFields::column(DayAmount::Worked, false)), day.allocations, day.dayTotal ...
//   month.total(DayFields::column(DayAmount::Worked, false))   // whole minutes split into hours and minutes
//
// Everything in the result covers exactly the days the list shows: the day rows
// that have a standard-time calendar day and match the filter. The totals, the
// day totals and the project list are computed from those rows, as whole minutes.

#include "report/monthfilter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// An amount of time: hours and minutes 0 to 59 (both negative for a negative amount).
struct TimeAmount {
    int hours = 0;
    int minutes = 0;

    static TimeAmount fromMinutes(qint64 totalMinutes);
    qint64 totalMinutes() const { return qint64(hours) * 60 + minutes; }
    bool operator==(const TimeAmount &) const = default;
};

// One allocation row of a day, with its looked-up titles. (Not AllocationRow:
// that name is the timesheet grid's row of texts in timesheet/daycomputation.h.)
struct MonthAllocation {
    int TimeSheetDtID = 0;
    int TimeSheetMsID = 0;
    QVariant ProjectDetailID;   // null when the stored value is null
    QVariant ActivityPartID;
    QString ProjectTitle;       // ProjectDetailes.SharhProject, cut to 50 characters; empty when not found
    QString ActivityTitel;      // ActivityParts.ActivitTitle, cut to 30 characters; empty when not found
    QVariant StartHour;         // the allocated amount (not a start time); null when left empty
    QVariant StartMinute;
};

// One day row: the stored columns of the day list, the computed date texts and
// the person's name, the day's allocation rows and their total.
struct DayRow {
    int TimeSheetMsID = 0;
    QString MyDate;     // Year/Month/ToDate as stored
    QString tar_date;   // the same with a two-digit month and day: 1405/07/05
    QString UserName;   // the person's PersonName, cut to 150 characters; empty when not found
    QVariantList values; // one per MonthQuery::dayColumns(); Boolean columns as bool, null kept
    QList<MonthAllocation> allocations; // in the order they were written
    std::optional<TimeAmount> dayTotal; // none for a day without allocated time

    // A stored column by name (case-insensitive); null for an unknown name.
    QVariant value(const QString &column) const;
};

// One project of the month's project list.
struct ProjectRow {
    QVariant ProjectDetailID;
    QString ProjectTitle; // ProjectDetailes.SahrhFaliat, cut to 50 characters; empty when not found
};

// One of the eight month totals: the stored hour and minute columns it adds up,
// and the names under which the printed report's totals know it.
struct TotalQuantity {
    QString hourColumn;     // of the amounts DayFields::totalled() lists
    QString minuteColumn;
    QString hoursResult;    // SumHourMorakhasi, SumAmozehH, SumKarkardH, ...
    QString minutesResult;  // SumMinuteMorakhasi, SumAmozeshM, SumKarkardM, ...
};

struct MonthResult {
    MonthFilter filter;                  // normalized
    QList<DayRow> days;                  // in calendar-day order
    QList<ProjectRow> projects;          // distinct projects of the listed days, by ProjectDetailID
    // One per MonthQuery::totalQuantities(); none when no listed day holds the quantity.
    QList<std::optional<TimeAmount>> totals;
    ApprovalState approval;              // of filter's person, year and month

    // The total whose hour column (or hours result name) is given; none when unknown or empty.
    std::optional<TimeAmount> total(const QString &hourColumnOrResult) const;
};

namespace MonthQuery {
// The stored columns of a day row, in the order of DayRow::values.
const QStringList &dayColumns();
// Day columns that hold a flag (shown as check boxes).
bool isBooleanColumn(const QString &column);
// The day list's columns as the report shows them, right to left, with their
// titles: the computed tar_date and UserName first, then stored columns.
struct GridColumn {
    QString name;
    QString title;
};
const QList<GridColumn> &dayGridColumns();
// The allocation list's shown columns: ProjectTitle, ActivityTitel, StartHour, StartMinute.
const QList<GridColumn> &allocationGridColumns();
// The eight quantities of the month totals, in the printed report's order.
const QList<TotalQuantity> &totalQuantities();

// The date text of a day: Year, Month and ToDate joined by "/" (a null part adds
// nothing). DayFields::paddedDate() makes tar_date of it.
QString myDate(const QVariant &year, const QVariant &month, const QVariant &toDate);

// Reads the month. Throws DbError.
MonthResult run(const MonthFilter &filter);

// The approval row of a person's month alone (what the report shows after a
// filter). An empty person, year or month finds none. Throws DbError.
ApprovalState approval(const QString &personCode, const QString &year, const QString &month);
}
