/*
 * Converts with plain day-of-year arithmetic in both directions, consulting no Jalali leap table.
 * A Jalali date becomes an offset into a Gregorian year chosen by a 286/287-day threshold. A
 * Gregorian day of year is split at day 79 into Jalali months of 31 and then 30 days.
 */
#include "simplejalali.h"
#include "conversion.h"
#include "jalalicalendar.h"
#include "common/persiantext.h"
#include "systemdate.h"

namespace {
bool isGregorianLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// trimControl trims the field; an empty one counts as 0, and any other non-number raises through
// StrToInt.
int field(const QString &text, qsizetype from, qsizetype length)
{
    const QString f = trimControl(text.mid(from, length));
    return f.isEmpty() ? 0 : StrToInt(f);
}
} // namespace

QString SimpleJalaliToGregorian(const QString &text)
{
    if (text.size() != 10)
        return QString();
    // Positions 5 and 8 (the separators) are not looked at.
    const int year = field(text, 0, 4);
    const int month = field(text, 5, 2);
    const int day = field(text, 8, 2);

    const int dayOfYear = month < 7 ? day + (month - 1) * 31 : day + 186 + (month - 7) * 30;
    int g = year + 621;
    int offset;
    // The leap test is made on year + 621 before any increment.
    const int threshold = isGregorianLeap(g) ? 287 : 286;
    // Example 1402/07/01: day of year 187, and 2023 is not leap, so 187 ≤ 286 and offset 265 gives
    // 2023-09-23. For 1402/12/29, 365 > 286, so offset 78 in 2024 gives 2024-03-19.
    if (dayOfYear > threshold) {
        offset = dayOfYear - threshold - 1;
        ++g;
    } else {
        offset = dayOfYear + 78;
    }
    if (g < 1 || g > 9999)
        throw EConvertError(QStringLiteral("Date out of range (years 1 to 9999): %1").arg(text));
    return SystemDate::format(QDate(g, 1, 1).addDays(offset));
}

QString SimpleGregorianToJalali(quint16 &year, quint16 &month, quint16 &day)
{
    // The message uses the arguments as given, since both refusals come before they are
    // overwritten.
    const auto refuse = [&] {
        return EConvertError(QStringLiteral("%1/%2/%3 is not a Gregorian date of the Jalali era")
                                 .arg(year).arg(month).arg(day));
    };
    if (!SystemDate::inRange(QDate(year, month, day)))
        throw refuse();
    int s = day;
    for (int m = 1; m < month; ++m)
        s += GregorianMonthLengths[m - 1];
    if (isGregorianLeap(year) && month > 2)
        ++s;

    int jy, jm, jd;
    // Example 2023-09-23: s = 266 > 79, jy = 1402, b = 187 - 186 = 1, so month 7, day 1. An exact
    // multiple ends the earlier month: b = 30 gives month 7, day 30, not month 8, day 0.
    if (s > 79) {
        jy = year - 621;
        int b = s - 79;
        if (b > 186) {
            b -= 186;
            jm = b % 30 == 0 ? b / 30 + 6 : b / 30 + 7;
            jd = b % 30 == 0 ? 30 : b % 30;
        } else {
            jm = b % 31 == 0 ? b / 31 : b / 31 + 1;
            jd = b % 31 == 0 ? 31 : b % 31;
        }
    } else {
        // Plain divisibility of the previous year by 4, not the full leap rule.
        s += (year - 1) % 4 == 0 ? 11 : 10;
        jy = year - 622;
        jm = s % 30 == 0 ? s / 30 + 9 : s / 30 + 10;
        jd = s % 30 == 0 ? 30 : s % 30;
    }
    if (jy < 1)
        throw refuse(); // before 0622-03-21 the year would be 0 or wrap round in 16 bits
    year = quint16(jy);
    month = quint16(jm);
    day = quint16(jd);
    // Always "/", whatever the system date format says.
    return QStringLiteral("%1/%2/%3").arg(jy).arg(jm, 2, 10, QLatin1Char('0')).arg(jd, 2, 10, QLatin1Char('0'));
}
