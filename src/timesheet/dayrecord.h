#pragma once
// One timesheet day as a typed record: what the form shows and the save stores.
// The form maps its boxes to this record at its edge only; the flag rules, the
// date logic, the save and the command-line import all work on it.

#include "timesheet/daycomputation.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace DayNames {
// Thin lookups in the table of the day's fields (data/dayfields.h).
// A flag's check box and its stored column.
QString flagBox(DayFlag flag);
QString flagColumn(DayFlag flag);
// The form's hour or minute box ("eStartHour") and the stored column ("StartHour").
QString amountBox(DayAmount amount, bool minutes);
QString amountColumn(DayAmount amount, bool minutes);
// Lookups by name; false when the name is not one of them.
bool flagByColumn(const QString &column, DayFlag *flag);
bool amountByColumn(const QString &column, DayAmount *amount, bool *minutes);
bool isEnteredAmount(DayAmount amount); // arrival, the five others and the three hourly leaves (not departure)
bool isComputedAmount(DayAmount amount);
// The hourly leave whose boxes a flag enables: LeaveStart -> LeaveStart, ...;
// false for the other flags.
bool hourlyLeaveAmount(DayFlag flag, DayAmount *amount);
QList<DayFlag> allFlags();
QList<DayAmount> allAmounts();
}

struct DayRecord {
    // Stored identifier (TimeSheetMsID); 0 while the day is not stored. A new
    // day gets its identifier inside the save's transaction.
    int id = 0;

    // Date as stored: decimal texts without leading zeros ("1394", "2", "5");
    // all empty while no date is chosen.
    QString year;
    QString month;
    QString day;
    // The calendar day of the date (TbStandardTimeMs / TbStandardTimeDt); 0 when none.
    int standardIdMs = 0;
    int standardTimeDtId = 0;

    QString personCode;   // TbPass.UserName of the person
    QString recorderCode; // TbPass.UserName of the user who recorded the day

    DayAmounts amounts;
    std::array<bool, kDayFlagCount> flags{};
    QString remarks;

    // Filled allocation rows in grid order (no trailing empty row).
    QList<AllocationRow> rows;

    // A digest of the stored row and its allocation rows as they were when
    // the day was loaded or last saved; empty for a new day. The save of a
    // stored day compares it with the store, so a rewrite made meanwhile by
    // another user is not overwritten unseen.
    QByteArray storedVersion;

    AmountText &amount(DayAmount a) { return amounts[size_t(a)]; }
    const AmountText &amount(DayAmount a) const { return amounts[size_t(a)]; }
    bool flag(DayFlag f) const { return flags[size_t(f)]; }
    // Sets the stored state only, without running any rule (see DayFlagRules).
    void setFlagRaw(DayFlag f, bool on) { flags[size_t(f)] = on; }

    bool hasDate() const { return !year.isEmpty() && !day.isEmpty(); }
    // "1394/02/05": the month and day with a leading zero below 10; empty text
    // when there is no date.
    QString dateText() const;
    bool isWholeDayLeave() const; // daily, unpaid or sick leave
    bool isAbsenceLike() const;   // a whole-day leave or absence
};
