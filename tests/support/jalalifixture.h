#pragma once
// The Gregorian day of a Jalali fixture date such as "1403/01/09".

#include "calendar/jalalicalendar.h"

#include <QDate>

inline QDate gregorianOf(const QString &jalali)
{
    TJalaliDate j;
    if (!ParseJalaliDate(jalali, j.Year, j.Month, j.Day))
        qFatal("bad fixture date");
    const TGregorianDate g = JalaliToGregorian(j);
    return QDate(g.Year, g.Month, g.Day);
}
