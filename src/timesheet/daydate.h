#pragma once
// The date of a day: the calendar lookup that gives its standard time and
// references, holiday work from the standard hours, the date suggestion of a
// new day, the weekday name and today's date through the settable clock.

#include "timesheet/dayflagrules.h"
#include "timesheet/dayrecord.h"

#include <QString>

// One row of the standard-time calendar.
struct CalendarDay {
    bool found = false;
    int year = 0;
    int month = 0;
    int day = 0;
    int standardIdMs = 0;
    int standardTimeDtId = 0;
    int standardHour = 0;
    int standardMinute = 0;
    bool isHoliday = false;
};

// What taking a calendar day did to the day's flags and which flag boxes the
// form enables or disables with it.
struct DateChange {
    FlagChange flags;
    QList<DayFlag> enableBoxes;
    QList<DayFlag> disableBoxes;
};

namespace DayDate {
// The calendar row of a date (QrySelectYmd); found is false when the calendar
// does not hold it. Throws DbError.
CalendarDay lookup(int year, int month, int day);

// Fills the date, the calendar references and the standard time of a found
// calendar day into the record; sets holiday work when its standard hours are
// 0 (the rule runs) and clears it otherwise. Daily leave, sick leave and start
// leave are disabled on a holiday and enabled otherwise; the two other hourly
// leaves are disabled only on a `suggested` holiday and enabled on any working day.
DateChange take(DayRecord &day, const CalendarDay &calendarDay, bool suggested);

// The date picker's text ("1394/02/05") chosen for the day: looked up and
// taken. A text that is not a date, or a date the calendar does not hold, is
// refused: the record is left as it was and the message to show is returned
// in *refusal. Throws DbError.
bool choose(DayRecord &day, const QString &pickedDate, DateChange *change, QString *refusal);
QString notInCalendarText();

// A date typed by the user, "1403/7/2" or "۱۴۰۳/۰۷/۰۲" (Persian or
// Arabic-Indic digits; "/", "-", "." or the Arabic decimal separator between
// the fields; month and day with or without a leading zero), checked and
// chosen for the day: it must be a Jalali calendar date, not after `today`
// ("1402/07/01") and held by the standard-time calendar. Refused, the record
// is left as it was and *refusal holds the message. Throws DbError.
bool chooseTyped(DayRecord &day, const QString &typed, const QString &today, DateChange *change, QString *refusal);
// The refusal of a text that is not a date of the Jalali calendar.
QString typedDateText();
// The date of a record as the user types it back ("1403/07/02"); empty when none.
QString typedForm(const DayRecord &day);

// The date that follows a stored day in the fixed month lengths (31 days for
// months 1-6, 30 for 7-11, 29 for 12); a day at or beyond its month's length
// goes to day 1 of the next month, so advancing always ends.
void advance(int &year, int &month, int &day);

// The suggestion of a new day: the first non-holiday calendar day after the
// day with the largest identifier. found is false when no day is stored or the
// run reaches a date the calendar does not hold. Throws DbError.
CalendarDay suggest();

// Weekday name ("شنبه" ... "جمعه") of a Jalali date, through the simple
// converter; empty for a date it cannot convert.
QString weekdayName(int year, int month, int day);
QString weekdayName(const DayRecord &day);

// Today as a Jalali date string ("1402/07/01"), from Clock::today().
QString todayJalali();
// Today's weekday name, from the Gregorian date of the clock.
QString todayWeekdayName();
}
