#pragma once
// The fields of a stored day (the TimeSheetMasters row), described once: the
// column, its stored type, what the day holds in it, the form's box, and where
// the report and its day list show it. The schema, the day record's reads and
// writes, the month query and the report sources all derive from this table,
// so a column is named in one place only.
//
// Kept beside the schema rather than in timesheet/: the schema builds the
// table's columns from it, and the store layer does not reach up into the
// timesheet code that uses it.

#include "data/schema.h"

#include <QList>
#include <QString>

// The twelve status flags, in the order the form lists its check boxes.
enum class DayFlag {
    DailyLeave,
    Mission,
    HolidayWork, // set only by the program, from the calendar
    SickLeave,
    UnpaidLeave,
    Absence,
    Lunch,
    Dinner,
    Commute,
    LeaveStart,
    LeaveWithin,
    LeaveEnd,
};
constexpr int kDayFlagCount = 12;

// The time amounts of a day, each an hour and a minute column: entered ones
// first, then the standard time and the computed ones.
enum class DayAmount {
    Arrival,
    Departure, // computed
    NonAllocatable,
    Training,
    Administrative,
    Lunch,
    LeaveStart,
    LeaveWithin,
    LeaveEnd,
    Standard, // from the calendar
    Allocatable,
    CommuteTime,
    Worked,
    Overtime,
    Shortfall,
};
constexpr int kDayAmountCount = 15;

// The columns that are neither a flag nor an amount.
enum class DayPart {
    None,
    Id,
    Person,
    Year,
    Month,
    Day,
    WorkDay, // Kari: kept for older reports, always stored false
    StandardDay,
    StandardTimeDay,
    Recorder,
    Remarks,
};

namespace DayFields {

enum class Kind {
    Key,            // the day's identifier
    Text,           // person, date parts, recorder, remarks
    Number,         // the calendar day's identifiers
    Flag,           // a check box (and Kari)
    EnteredAmount,  // an hour or minute box the user fills
    StandardAmount, // the standard time, from the calendar
    ComputedAmount, // filled by the day computation
};

struct Field {
    const char *column = nullptr;
    Schema::ColumnType type = Schema::ColumnType::Integer;
    int length = 0; // Text only
    Kind kind = Kind::Text;
    DayPart part = DayPart::None;     // for the columns that are not a flag or amount
    DayFlag flag = DayFlag::DailyLeave;
    DayAmount amount = DayAmount::Arrival;
    bool minutes = false;             // an amount's minute column
    const char *box = nullptr;        // the form's control, when it has one
    int reportAt = 0;                 // 1-based place in the report's day row; 0: not reported
    const char16_t *reportCaption = nullptr;
    int gridAt = 0;                   // 1-based place in the report form's day list; 0: not listed
    const char16_t *gridCaption = nullptr;
    const char *totalName = nullptr;  // the month total's name, for amounts that are summed
    const char16_t *totalCaption = nullptr;
    const char *reportAlias = nullptr; // the same value again under another report name
    const char16_t *aliasCaption = nullptr;

    QString name() const { return QString::fromLatin1(column); }
    QString boxName() const { return box ? QString::fromLatin1(box) : QString(); }
    bool isFlag() const { return kind == Kind::Flag && part == DayPart::None; }
    bool isAmount() const
    {
        return kind == Kind::EnteredAmount || kind == Kind::StandardAmount || kind == Kind::ComputedAmount;
    }
};

// Every column of TimeSheetMasters, in its stored order.
const QList<Field> &all();
// The stored columns as the schema declares them.
QList<Schema::Column> columns();

// Lookups; null when the name is none of them. Column names compare as the
// stores do, without regard to case.
const Field *byColumn(const QString &column);
const Field &ofFlag(DayFlag flag);
const Field &ofAmount(DayAmount amount, bool minutes);
const Field &ofPart(DayPart part);

// Column names of a flag, an amount and a record part.
QString column(DayFlag flag);
QString column(DayAmount amount, bool minutes);
QString column(DayPart part);

// The report's day columns in their order (Field::reportAt).
const QList<const Field *> &reported();
// The report form's day list in its order (Field::gridAt).
const QList<const Field *> &listed();
// The amounts summed into month totals: their hour fields, in stored order.
const QList<const Field *> &totalled();

// A day's date as the lists show it: Year, Month and ToDate joined by "/" with
// a "0" before a one-digit month or day where the text has the shape of a
// Jalali date ("1405/7/5" -> "1405/07/05"); any other text stays as it is.
QString paddedDate(const QString &joined);
}
