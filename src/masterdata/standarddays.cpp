/*
 * Turns a stored header record into a StandardHeader, checks its two standard times, and expands
 * it into one row per day of the year. GenerateStandardDays walks months 1 to 12, with lengths
 * from standardMonthLength, while stepping a weekday counter through 1..7. Each day's hours depend
 * on whether the counter is Friday, the half-holiday weekday, or neither. standardMonthName
 * supplies the month column's text.
 */
#include "standarddays.h"

#include <QStringList>

StandardHeader StandardHeader::fromRecord(const QVariantMap &record)
{
    // toInt gives 0 for a missing or non-numeric value.
    auto number = [&](const char *name) { return record.value(QString::fromLatin1(name)).toInt(); };
    StandardHeader h;
    h.FirstDayOfYear = number("FirstDayOfYear");
    h.DayOfNimeTaeetil = number("DayOfNimeTaeetil");
    h.YearIsKabise = record.value(QStringLiteral("YearIsKabise")).toBool();
    h.StandardHour = number("StandardHour");
    h.StandardMinute = number("StandardMinute");
    h.StandardHourNimeTaetil = number("StandardHourNimeTaetil");
    h.StandardMinuteNimeTaetil = number("StandardMinuteNimeTaetil");
    return h;
}

QString standardTimeError(int hour, int minute)
{
    if (hour < 0 || hour > 24 || minute < 0 || minute > 59)
        return QStringLiteral("ساعت استاندارد بايد بين 0 تا 24 و دقيقه آن بين 0 تا 59 باشد");
    return {};
}

QString StandardHeader::timeError() const
{
    // The ordinary time is checked first, so its message wins when both times are wrong.
    const QString ordinary = standardTimeError(StandardHour, StandardMinute);
    return ordinary.isEmpty() ? standardTimeError(StandardHourNimeTaetil, StandardMinuteNimeTaetil) : ordinary;
}

QList<StandardDay> GenerateStandardDays(const StandardHeader &header)
{
    QList<StandardDay> days;
    // 6×31 + 5×30 + 29 or 30 gives 365 or 366 rows.
    days.reserve(366);
    // A header without a first weekday starts at 0, which is never Friday, and
    // continues with Saturday on the second day.
    int weekday = header.FirstDayOfYear;
    for (int month = 1; month <= 12; ++month) {
        const int length = standardMonthLength(month, header.YearIsKabise);
        for (int day = 1; day <= length; ++day) {
            StandardDay row;
            row.Month = month;
            row.Day = day;
            // Friday is tested first, so a half-holiday Friday changes nothing.
            if (weekday == StandardWeekday::Friday) {
                // Holiday rows keep the default 0:0.
                row.IsHoliday = true;
            } else if (weekday == header.DayOfNimeTaeetil) {
                row.StandardHour = header.StandardHourNimeTaetil;
                row.StandardMinute = header.StandardMinuteNimeTaetil;
            } else {
                row.StandardHour = header.StandardHour;
                row.StandardMinute = header.StandardMinute;
            }
            days.append(row);
            // The counter wraps from 7 to 1: a year starting on Thursday (6) has Friday second and
            // Saturday third.
            weekday = weekday + 1 > 7 ? 1 : weekday + 1;
        }
    }
    return days;
}

int standardMonthLength(int month, bool leapYear)
{
    if (month >= 1 && month <= 6)
        return 31;
    if (month >= 7 && month <= 11)
        return 30;
    if (month == 12)
        return leapYear ? 30 : 29;
    return 0;
}

QString standardMonthName(int month)
{
    static const QStringList names = {
        QStringLiteral("فروردين"), QStringLiteral("ارديبهشت"), QStringLiteral("خرداد"), QStringLiteral("تير"),
        QStringLiteral("مرداد"),   QStringLiteral("شهريور"),   QStringLiteral("مهر"),   QStringLiteral("آبان"),
        QStringLiteral("آذر"),     QStringLiteral("دي"),       QStringLiteral("بهمن"),  QStringLiteral("اسفند"),
    };
    // The month number is shifted by one to index the list: month 1 is the first name.
    return month >= 1 && month <= 12 ? names.at(month - 1) : QString();
}
