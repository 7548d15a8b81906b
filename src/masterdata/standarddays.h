#pragma once
// The days of one standard working-time year, computed from its header alone.
// Month lengths are fixed by position and the leap year is the user's tick: the
// calendar is what the office declares, not what the Jalali rules would give.

#include <QList>
#include <QString>
#include <QVariantMap>

// Weekday numbers of the header: Saturday 1 .. Friday 7, 0 meaning none.
namespace StandardWeekday {
constexpr int None = 0;
constexpr int Saturday = 1;
constexpr int Thursday = 6;
constexpr int Friday = 7; // the weekly holiday, whatever the header says
}

struct StandardHeader {
    int FirstDayOfYear = 0;
    int DayOfNimeTaeetil = 0;
    bool YearIsKabise = false;
    int StandardHour = 0;
    int StandardMinute = 0;
    int StandardHourNimeTaetil = 0;
    int StandardMinuteNimeTaetil = 0;

    // From a TbStandardTimeMs record (field names as in the table); a missing or
    // null value counts as 0, false for the leap flag.
    static StandardHeader fromRecord(const QVariantMap &record);

    // Empty when both standard times are valid (see standardTimeError), else
    // the message that says what is wrong.
    QString timeError() const;
};

// A standard time is at most 24 hours with minutes 0..59; what the day grid
// shows and what the header generates must agree, and nothing clamps a value
// silently. Empty when valid, else the Persian message for the user.
QString standardTimeError(int hour, int minute);

struct StandardDay {
    int Month = 0;
    int Day = 0;
    int StandardHour = 0;
    int StandardMinute = 0;
    bool IsHoliday = false;

    bool operator==(const StandardDay &) const = default;
};

// The year's 365 or 366 day rows in calendar order. Fridays are holidays with
// 0:0, the half-holiday weekday gets its own time, every other day the ordinary
// time. Touches no storage.
QList<StandardDay> GenerateStandardDays(const StandardHeader &header);

// Days of a month by position: 31 for 1-6, 30 for 7-11, 29 or 30 (leap) for 12;
// 0 for a month outside 1..12.
int standardMonthLength(int month, bool leapYear);

// The month column's text: the Persian month name, empty outside 1..12.
QString standardMonthName(int month);
