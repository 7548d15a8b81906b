// Conversion speed of both Jalali converters over 75,000 dates (about 205 years
// of days), in process. The command-line figure is measured separately with
// `time dorv-admin date to-jalali < dates.txt`.
#include "calendar/jalalicalendar.h"
#include "calendar/simplejalali.h"
#include "calendar/systemdate.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

int main()
{
    // Seventy-five thousand consecutive days from 1930-01-01; printed figures divide by this same
    // count, so the per-date cost is the total over 75,000.
    constexpr int count = 75000;
    QStringList gregorian, jalali;
    const QDate start(1930, 1, 1);
    // Both input lists are built before any clock starts: each Gregorian text, and its Jalali text
    // from the table converter, so both lists hold the same days.
    for (int i = 0; i < count; ++i) {
        gregorian << SystemDate::format(start.addDays(i));
        jalali << GregorianTextToJalaliText(gregorian.last());
    }
    // The sink sums the lengths of all results and is printed, so each conversion's result is
    // used; e.g. 15 ms prints as 200 ns each.
    auto measure = [&](const char *name, auto &&convert, const QStringList &inputs) {
        QElapsedTimer t;
        t.start();
        qsizetype sink = 0;
        for (const QString &s : inputs)
            sink += convert(s).size();
        const qint64 ns = t.nsecsElapsed();
        std::printf("%-32s %8.2f ms for %d dates (%.0f ns each) [%lld]\n", name, ns / 1e6, count, double(ns) / count,
                    static_cast<long long>(sink));
    };
    measure("table Jalali -> Gregorian", JalaliTextToGregorianText, jalali);
    measure("table Gregorian -> Jalali", GregorianTextToJalaliText, gregorian);
    measure("simple Jalali -> Gregorian", SimpleJalaliToGregorian, jalali);
    // The simple converter takes numbers, so this lambda parses the text inside the timed loop and
    // its figure includes that parsing.
    measure("simple Gregorian -> Jalali", [](const QString &s) {
        const QDate d = SystemDate::parse(s);
        quint16 y = quint16(d.year()), m = quint16(d.month()), day = quint16(d.day());
        return SimpleGregorianToJalali(y, m, day);
    }, gregorian);
    return 0;
}
