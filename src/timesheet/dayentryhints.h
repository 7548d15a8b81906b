#pragma once
// What the entry form tells the user while a day is typed, before any save:
// that the month of the day shown is locked for them, and how far the
// allocation rows fill the day. Widget-free, so the form only shows the texts.

#include "timesheet/dayrecord.h"

#include <QString>
#include <QStringList>

// The allocation rows against the time the day leaves for them.
struct AllocationTotal {
    enum Mark { Even, Short, Over, Unknown };
    // False while an amount or a row holds something that is not a whole
    // number; the save would refuse it, so no total is claimed.
    bool known = false;
    // Sum of the rows the save counts (those with an allocation title), commute rows included.
    qint64 allocatedMinutes = 0;
    // The standard time less the entered amounts that also count as worked
    // (non-allocatable, training, administrative, lunch and the three hourly
    // leaves), never below 0. Rows that fill exactly this leave the day with
    // neither overtime nor shortfall.
    qint64 allocatableMinutes = 0;

    qint64 difference() const { return allocatedMinutes - allocatableMinutes; }
    Mark mark() const;
    // "تخصيص 5:30 از 8:00 (کسري 2:30)": h:mm of h:mm and the difference.
    QString text() const;
};

namespace DayEntryHints {
// The rows and the entered amounts of the day as the boxes hold them
// (Persian and Arabic-Indic digits read as digits, empty as 0).
AllocationTotal allocationTotal(const DayRecord &day);

// "h:mm" of a number of minutes (negative values keep their sign).
QString hoursMinutes(qint64 minutes);

// The month-lock notice for a user who is not a supervisor: the save's own
// refusal text when the month of the day shown (or, for a stored day, the
// month it is stored in) was approved by the supervisor; empty otherwise.
// Throws DbError.
QString monthLockNotice(const DayRecord &day, bool userIsSupervisor);

// The working days (not holidays) of today's month, up to today, on which the
// person has no recorded day, as yyyy/mm/dd. `today` is yyyy/mm/dd (Jalali).
// Empty when the calendar lacks the month. Throws DbError.
QStringList missingDays(const QString &personCode, const QString &today);
// "روز ثبت نشده: 3" for the status bar.
QString missingDaysText(qsizetype count);
}
