// Date texts: the table calendar's and the simple converter's readers, the
// system date format, and the date command's converters, which read what an
// administrator or a script types. A Jalali date the table calendar takes
// must come back from its Gregorian date unchanged.
#include "admin/commands.h"
#include "calendar/jalalicalendar.h"
#include "calendar/simplejalali.h"
#include "calendar/systemdate.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void roundTrip(const QString &text)
{
    TJalaliDate j;
    if (!ParseJalaliDate(text, j.Year, j.Month, j.Day) || j.Year < 1197 || j.Year > 1453)
        return;
    const QString gregorian = JalaliTextToGregorianText(text);
    const QString back = GregorianTextToJalaliText(gregorian);
    if (back != FormatJalaliDate(j.Year, j.Month, j.Day)) {
        std::fprintf(stderr, "%s -> %s -> %s\n", qPrintable(text), qPrintable(gregorian), qPrintable(back));
        std::abort();
    }
    const int weekday = JalaliDayOfWeek(j.Year, j.Month, j.Day);
    if (weekday < 0 || weekday > 6)
        std::abort();
}

template <typename F>
void tolerant(F f)
{
    try {
        f();
    } catch (const EConvertError &) {
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    tolerant([&] { roundTrip(text); });
    tolerant([&] { JalaliTextToGregorianText(text); });
    tolerant([&] { GregorianTextToJalaliText(text); });
    tolerant([&] { SimpleJalaliToGregorian(text); });
    tolerant([&] {
        const QDate d = SystemDate::parse(text);
        quint16 y = quint16(d.year()), m = quint16(d.month()), day = quint16(d.day());
        SimpleGregorianToJalali(y, m, day);
    });
    // The command prints its answers; the fuzzer runs with standard output closed.
    for (const char *command : {"to-gregorian", "to-jalali"})
        for (const char *calendar : {"--table", "--simple"})
            runDateCommand({QStringLiteral("date"), QString::fromLatin1(command), QString::fromLatin1(calendar),
                            QStringLiteral("--"), text});
    runDateCommand({QStringLiteral("date"), QStringLiteral("weekday"), text});
    return 0;
}
