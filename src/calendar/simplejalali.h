#pragma once
// The simple converter: day-of-year arithmetic with fixed thresholds and the
// Gregorian leap rule, knowing no Jalali leap years. It agrees with the table
// calendar from 1372/01/01 to 1407/12/29 and may be a day off outside that span.
// The timesheet form uses it for today's Jalali date and for weekday names.

#include <QString>

// Jalali date string (exactly 10 characters, fields at fixed positions) to
// Gregorian text in the system date format; empty text for any other length.
// Month and day are not range-checked. A field that is not a number raises
// EConvertError, and so does a result outside years 1..9999.
QString SimpleJalaliToGregorian(const QString &text);

// A valid Gregorian date to its Jalali date string; the three arguments are
// overwritten with the Jalali year, month and day. Raises EConvertError for an
// invalid Gregorian date or one before the Jalali year 1 (before 0622-03-21).
QString SimpleGregorianToJalali(quint16 &year, quint16 &month, quint16 &day);
