// Both Jalali converters, the system date format and today's clock: the cases of
// record, where the two converters differ, bad input, and exhaustive agreement
// with Qt's own Jalali calendar and between the two converters.
#include "calendar/clock.h"
#include "calendar/jalalicalendar.h"
#include "calendar/simplejalali.h"
#include "calendar/systemdate.h"

#include <QCalendar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QString iso(const QDate &d) { return d.toString(Qt::ISODate); }
QString iso(const TGregorianDate &d) { return iso(QDate(d.Year, d.Month, d.Day)); }
QString text(const TJalaliDate &d) { return FormatJalaliDate(d.Year, d.Month, d.Day); }
TJalaliDate parsed(const QString &s)
{
    TJalaliDate d;
    if (!ParseJalaliDate(s, d.Year, d.Month, d.Day))
        qFatal("bad fixture date");
    return d;
}
TGregorianDate fromIso(const QString &isoText) { return fromQDate(QDate::fromString(isoText, Qt::ISODate)); }
} // namespace

class TestJalali : public QObject {
    Q_OBJECT
private slots:
    // ---- simple converter ----
    void simpleJalaliToGregorian_data()
    {
        QTest::addColumn<QString>("jalali");
        QTest::addColumn<QString>("gregorian");
        QTest::newRow("new year 1402") << u"1402/01/01"_s << u"2023/03/21"_s;
        // Day 287 of the year (six months of 31, three of 30, then 11) is already 2024/01/01 in
        // 1402, but in 1403 it is still 2024/12/31, since 2024 holds a February 29.
        QTest::newRow("last day of 2023") << u"1402/10/10"_s << u"2023/12/31"_s;
        QTest::newRow("first day of 2024") << u"1402/10/11"_s << u"2024/01/01"_s;
        QTest::newRow("leap threshold 287") << u"1403/10/11"_s << u"2024/12/31"_s;
        QTest::newRow("past leap threshold") << u"1403/10/12"_s << u"2025/01/01"_s;
        QTest::newRow("esfand 30 of 1403") << u"1403/12/30"_s << u"2025/03/20"_s;
        QTest::newRow("new year 1404") << u"1404/01/01"_s << u"2025/03/21"_s;
        // An empty expected value means the converter returns an empty string. These two inputs
        // are the wrong length, and no exception is thrown for them.
        QTest::newRow("9 characters") << u"1402/1/5"_s << QString();
        QTest::newRow("11 characters") << u"1402/01/011"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        // Where it parts from the table calendar.
        QTest::newRow("1408 new year, one day late") << u"1408/01/01"_s << u"2029/03/21"_s;
        QTest::newRow("1371 new year, one day early") << u"1371/01/01"_s << u"1992/03/20"_s;
        // Both 1370/12/30 and 1371/01/01 give 1992/03/20, so two Jalali dates map to one Gregorian
        // day.
        QTest::newRow("1370/12/30 is the same day") << u"1370/12/30"_s << u"1992/03/20"_s;
        // Separators are not looked at; fields are trimmed; empty fields count as 0.
        QTest::newRow("other separators") << u"1402-01-01"_s << u"2023/03/21"_s;
        QTest::newRow("blank-padded fields") << u"1402/ 1/ 5"_s << u"2023/03/25"_s;
        // Month 0 and day 0 count back 31 days and then one more from 2023/03/21. That is 32 days
        // back, which lands on 2023/02/17.
        QTest::newRow("empty month and day") << u"1402/  /  "_s << u"2023/02/17"_s;
        QTest::newRow("year 0") << u"0000/01/01"_s << u"0621/03/21"_s;
        // No range test: month 13 and day 32 count on.
        QTest::newRow("month 13") << u"1402/13/01"_s << u"2024/03/21"_s;
        QTest::newRow("day 32") << u"1402/01/32"_s << u"2023/04/21"_s;
    }
    // The result is compared as slash-separated text. An empty expected value asks for an empty
    // result.
    void simpleJalaliToGregorian()
    {
        QFETCH(QString, jalali);
        QFETCH(QString, gregorian);
        QCOMPARE(SimpleJalaliToGregorian(jalali), gregorian);
    }

    // These inputs have the right length, yet unlike the wrong-length rows above they make the
    // converter throw EConvertError rather than return an empty string.
    void simpleJalaliToGregorianRefuses_data()
    {
        QTest::addColumn<QString>("jalali");
        QTest::newRow("letters in the year") << u"14a2/01/01"_s;
        QTest::newRow("letters in the day") << u"1402/01/xx"_s;
        QTest::newRow("before year 1") << u"-999/01/01"_s;
    }
    void simpleJalaliToGregorianRefuses()
    {
        QFETCH(QString, jalali);
        QVERIFY_THROWS_EXCEPTION(EConvertError, SimpleJalaliToGregorian(jalali));
    }

    void simpleGregorianToJalali_data()
    {
        QTest::addColumn<QString>("gregorian");
        QTest::addColumn<QString>("jalali");
        // The output year is not zero-padded: the era's first day comes back as "1/01/01".
        QTest::newRow("last of shahrivar") << u"2023-09-22"_s << u"1402/06/31"_s;
        QTest::newRow("first of mehr") << u"2023-09-23"_s << u"1402/07/01"_s;
        QTest::newRow("first day of 2024") << u"2024-01-01"_s << u"1402/10/11"_s;
        QTest::newRow("last of esfand 1402") << u"2024-03-19"_s << u"1402/12/29"_s;
        QTest::newRow("new year 1403") << u"2024-03-20"_s << u"1403/01/01"_s;
        QTest::newRow("first day of 2025") << u"2025-01-01"_s << u"1403/10/12"_s;
        QTest::newRow("esfand 30 of 1403") << u"2025-03-20"_s << u"1403/12/30"_s;
        // The table calendar calls this day 1408/01/01, while the simple converter keeps it in
        // 1407.
        QTest::newRow("differs: 2029-03-20") << u"2029-03-20"_s << u"1407/12/30"_s;
        QTest::newRow("first day of the era") << u"0622-03-21"_s << u"1/01/01"_s;
    }
    // SimpleGregorianToJalali takes the three fields by reference and overwrites them with the
    // Jalali date, as well as returning it as text. Both outputs are checked here.
    void simpleGregorianToJalali()
    {
        QFETCH(QString, gregorian);
        QFETCH(QString, jalali);
        const QDate g = QDate::fromString(gregorian, Qt::ISODate);
        quint16 y = quint16(g.year()), m = quint16(g.month()), d = quint16(g.day());
        QCOMPARE(SimpleGregorianToJalali(y, m, d), jalali);
        // The arguments now hold the Jalali date.
        QCOMPARE(FormatJalaliDate(y, m, d), jalali);
    }

    // Each row is an impossible Gregorian date, or a day before 0622-03-21, the era's first day.
    void simpleGregorianToJalaliRefuses_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("month 13") << 2024 << 13 << 1;
        QTest::newRow("month 0") << 2024 << 0 << 1;
        QTest::newRow("day 32") << 2024 << 1 << 32;
        QTest::newRow("february 29 of a common year") << 2023 << 2 << 29;
        QTest::newRow("year 0") << 0 << 1 << 1;
        QTest::newRow("before the era") << 622 << 3 << 20;
    }
    void simpleGregorianToJalaliRefuses()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        quint16 y = quint16(year), m = quint16(month), d = quint16(day);
        QVERIFY_THROWS_EXCEPTION(EConvertError, SimpleGregorianToJalali(y, m, d));
        // When the converter throws, its by-reference arguments must keep the Gregorian values
        // they were given.
        QCOMPARE(y, quint16(year)); // untouched
    }

    // ---- table calendar ----
    void tableCalendar_data()
    {
        QTest::addColumn<QString>("jalali");
        QTest::addColumn<QString>("gregorian");
        QTest::newRow("1300 new year") << u"1300/01/01"_s << u"1921-03-21"_s;
        // JalaliDayNumber counts from 1358/01/01, and GregorianDayNumber counts from 1980-01-01.
        // That is the same day as Jalali day number 286, so the two counts differ by 286 (see
        // dayNumbers).
        QTest::newRow("day number 0") << u"1358/01/01"_s << u"1979-03-21"_s;
        QTest::newRow("day number 286") << u"1358/10/11"_s << u"1980-01-01"_s;
        QTest::newRow("1402 new year") << u"1402/01/01"_s << u"2023-03-21"_s;
        QTest::newRow("esfand 30 of leap 1403") << u"1403/12/30"_s << u"2025-03-20"_s;
        QTest::newRow("differs: 1408 new year") << u"1408/01/01"_s << u"2029-03-20"_s;
        QTest::newRow("differs: 1371 new year") << u"1371/01/01"_s << u"1992-03-21"_s;
        QTest::newRow("last leap year of the table") << u"1453/12/30"_s << u"2075-03-20"_s;
        QTest::newRow("after the table") << u"1454/01/01"_s << u"2075-03-21"_s;
        // A year below 100 is read as 1300 plus that year, so 99/12/30 is converted as 1399/12/30.
        QTest::newRow("two-digit year") << u"99/12/30"_s << u"2021-03-20"_s;
        QTest::newRow("before the table") << u"1196/12/29"_s << u"1818-03-20"_s;
    }
    // Each row checks the struct converter, and then the text converter with slashes in place of
    // the fixture's dashes. A two-digit year is not checked in reverse, because it comes back as
    // 1399.
    void tableCalendar()
    {
        QFETCH(QString, jalali);
        QFETCH(QString, gregorian);
        const TJalaliDate j = parsed(jalali);
        QCOMPARE(iso(JalaliToGregorian(j)), gregorian);
        QCOMPARE(JalaliTextToGregorianText(jalali), QString(gregorian).replace(u'-', u'/'));
        if (j.Year >= 100) { // a two-digit year comes back as written in full
            QCOMPARE(GregorianToJalali(fromIso(gregorian)), j);
            QCOMPARE(GregorianTextToJalaliText(QString(gregorian).replace(u'-', u'/')), jalali);
        }
    }

    void dayNumbers()
    {
        QCOMPARE(JalaliDayNumber(parsed(u"1358/01/01"_s)), 0);
        QCOMPARE(JalaliDayNumber(parsed(u"1358/10/11"_s)), 286);
        // The day before each origin counts as -1, so both counts run below zero.
        QCOMPARE(JalaliDayNumber(parsed(u"1357/12/29"_s)), -1);
        QCOMPARE(GregorianDayNumber(fromIso(u"1980-01-01"_s)), 0);
        QCOMPARE(GregorianDayNumber(fromIso(u"1979-12-31"_s)), -1);
        // Linear in the day; a month past 12 carries into the next year.
        QCOMPARE(JalaliDayNumber({1402, 1, 32}), JalaliDayNumber({1402, 2, 1}));
        QCOMPARE(JalaliDayNumber({1402, 13, 1}), JalaliDayNumber({1403, 1, 1}));
        QCOMPARE(JalaliDayNumber({1403, 0, 1}), JalaliDayNumber({1402, 12, 1}));
        // The Jalali count accepts an out-of-range month, but the Gregorian count throws on a date
        // that does not exist.
        QVERIFY_THROWS_EXCEPTION(EConvertError, GregorianDayNumber({2023, 2, 29}));
    }

    // AddGregorianDays moves the date in place. Going forward, 366 days from 2024-02-29 reach
    // 2025-03-01, because 2025 has no February 29. Going back, 367 days return to 2024-02-28.
    void addGregorianDays()
    {
        TGregorianDate d{2024, 2, 28};
        AddGregorianDays(d, 1);
        QCOMPARE(d, (TGregorianDate{2024, 2, 29}));
        AddGregorianDays(d, 366);
        QCOMPARE(d, (TGregorianDate{2025, 3, 1}));
        AddGregorianDays(d, -367);
        QCOMPARE(d, (TGregorianDate{2024, 2, 28}));
        // Going past 9999-12-31 throws, and the date is left as it was.
        TGregorianDate last{9999, 12, 31};
        QVERIFY_THROWS_EXCEPTION(EConvertError, AddGregorianDays(last, 1));
        QCOMPARE(last, (TGregorianDate{9999, 12, 31}));
    }

    void leapYearTable()
    {
        // The table is the 33-year pattern from 1197 to 1453, and nothing else.
        for (int y = 1100; y <= 1600; ++y) {
            // There are eight leap years in each 33-year cycle counted from 1197. For 1403, 1403 -
            // 1197 = 206, and 206 mod 33 = 8, which is in the list, so 1403 is leap. For 1402 the
            // remainder is 7, so 1402 is common.
            const bool pattern = y >= 1197 && y <= 1453 && QList<int>{0, 4, 8, 13, 17, 21, 25, 29}.contains((y - 1197) % 33);
            QVERIFY2(IsJalaliLeapYear(y) == pattern, qPrintable(QString::number(y)));
        }
        // Two-digit years are read as 13xx. 4 becomes 1304, with remainder 8, so it is leap. 3
        // becomes 1303, with remainder 7, so it is common.
        QCOMPARE(IsJalaliLeapYear(99), IsJalaliLeapYear(1399));
        QVERIFY(IsJalaliLeapYear(4)); // as 1304
        QVERIFY(!IsJalaliLeapYear(3));
    }

    void validity_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("valid");
        QTest::newRow("esfand 30, common year") << 1402 << 12 << 30 << false;
        QTest::newRow("esfand 30, leap year") << 1403 << 12 << 30 << true;
        QTest::newRow("mehr 31") << 1402 << 7 << 31 << false;
        QTest::newRow("shahrivar 31") << 1402 << 6 << 31 << true;
        QTest::newRow("year 0") << 0 << 1 << 1 << false;
        // 99 is read as 1399, and 1399 - 1197 = 202 leaves remainder 4, so 1399 is leap and has an
        // Esfand 30.
        QTest::newRow("two-digit leap year") << 99 << 12 << 30 << true;
        QTest::newRow("month 13") << 1402 << 13 << 1 << false;
        QTest::newRow("month 0") << 1402 << 0 << 1 << false;
        QTest::newRow("day 0") << 1402 << 1 << 0 << false;
        QTest::newRow("day 32") << 1402 << 1 << 32 << false;
    }
    void validity()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(bool, valid);
        QCOMPARE(IsValidJalaliDate(quint16(year), quint16(month), quint16(day)), valid);
    }

    // A month outside 1 to 12 yields -1 rather than an exception. Months 1 to 6 have 31 days, 7 to
    // 11 have 30, and 12 has 29 or 30 depending on the leap table.
    void monthDays()
    {
        QCOMPARE(JalaliMonthDays(1402, 13), -1);
        QCOMPARE(JalaliMonthDays(1402, 0), -1);
        QCOMPARE(JalaliMonthDays(1403, 12), 30);
        QCOMPARE(JalaliMonthDays(1402, 12), 29);
        QCOMPARE(JalaliMonthDays(1402, 6), 31);
        QCOMPARE(JalaliMonthDays(1402, 7), 30);
    }

    // The year, month and day columns give what the output arguments hold after the call, even
    // when it returns false. A field that is missing or cannot be read becomes 0, while the fields
    // that were read keep their values.
    void parse_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << u"1402/07/01"_s << 1402 << 7 << 1 << true;
        QTest::newRow("one-digit fields") << u"1402/7/1"_s << 1402 << 7 << 1 << true;
        QTest::newRow("after a third slash ignored") << u"1402/05/07/x"_s << 1402 << 5 << 7 << true;
        QTest::newRow("empty month") << u"1402//07"_s << 1402 << 0 << 7 << false;
        QTest::newRow("no slash") << u"1402"_s << 1402 << 0 << 0 << false;
        QTest::newRow("empty") << QString() << 0 << 0 << 0 << false;
        // A bad year does not stop the month and day from being read.
        QTest::newRow("letters") << u"abcd/01/01"_s << 0 << 1 << 1 << false;
        QTest::newRow("trailing blank") << u"1402/07/01 "_s << 1402 << 7 << 0 << false;
        QTest::newRow("month 13") << u"1402/13/01"_s << 1402 << 13 << 1 << false;
        QTest::newRow("day 32") << u"1402/01/32"_s << 1402 << 1 << 32 << false;
        QTest::newRow("year 0") << u"0/01/01"_s << 0 << 1 << 1 << false;
        QTest::newRow("too big for int") << u"1402/01/99999999999"_s << 1402 << 1 << 0 << false;
        // Fields are 16 bits wide: 65537 wraps to 1.
        QTest::newRow("16-bit month") << u"1402/65537/01"_s << 1402 << 1 << 1 << true;
    }
    void parse()
    {
        QFETCH(QString, input);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(bool, valid);
        // All three start at 99, so each row shows that every field is written, even on failure.
        quint16 y = 99, m = 99, d = 99;
        QCOMPARE(ParseJalaliDate(input, y, m, d), valid);
        QCOMPARE(int(y), year);
        QCOMPARE(int(m), month);
        QCOMPARE(int(d), day);
    }

    // Month and day are zero-padded to two digits. The year is not padded, and a value wider than
    // two digits is printed in full.
    void format()
    {
        QCOMPARE(FormatJalaliDate(1402, 7, 1), u"1402/07/01"_s);
        QCOMPARE(FormatJalaliDate(99, 12, 30), u"99/12/30"_s);
        QCOMPARE(FormatJalaliDate(1402, 123, 5), u"1402/123/05"_s);
    }

    // The text converter refuses any text that is not a valid date of the table calendar,
    // including an Esfand 30 in a common year.
    void invalidJalaliText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("esfand 30, common year") << u"1402/12/30"_s;
        QTest::newRow("month 13") << u"1402/13/01"_s;
        QTest::newRow("day 32") << u"1402/01/32"_s;
        QTest::newRow("year 0") << u"0/01/01"_s;
        QTest::newRow("letters") << u"abc"_s;
        QTest::newRow("empty field") << u"1402//01"_s;
    }
    void invalidJalaliText()
    {
        QFETCH(QString, input);
        // QFAIL is reached only if no exception was thrown. The message must match exactly, with
        // the offending input quoted at its end.
        try {
            JalaliTextToGregorianText(input);
            QFAIL("no error");
        } catch (const EConvertError &e) {
            // Two blanks each side of the colon; a zero-width non-joiner ends it.
            QCOMPARE(e.message(), u"تآسéذ رسضتé وéضت  :  "_s + input + u"\u200C"_s);
        }
    }

    // Empty text converts to empty text in both directions, without an exception.
    void emptyTextConvertsToEmptyText()
    {
        QCOMPARE(JalaliTextToGregorianText(QString()), QString());
        QCOMPARE(GregorianTextToJalaliText(QString()), QString());
    }

    // Gregorian text is trimmed first. Its separators must be either all slashes or all dashes,
    // and its year must have four digits.
    void gregorianText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("jalali"); // empty: refused
        QTest::newRow("system format") << u"2024/03/20"_s << u"1403/01/01"_s;
        QTest::newRow("one-digit month and day") << u"2024/3/20"_s << u"1403/01/01"_s;
        QTest::newRow("ISO separators") << u"2024-03-20"_s << u"1403/01/01"_s;
        QTest::newRow("blanks around") << u" 2024/03/20\r"_s << u"1403/01/01"_s;
        // Every year after 1453 is common in the table, so it drifts from the seasons.
        QTest::newRow("last day of year 9999") << u"9999/12/31"_s << u"9384/01/17"_s;
        QTest::newRow("two-digit year") << u"24/03/20"_s << QString();
        QTest::newRow("month 13") << u"2024/13/01"_s << QString();
        QTest::newRow("day 32") << u"2024/01/32"_s << QString();
        QTest::newRow("february 30") << u"2024/02/30"_s << QString();
        QTest::newRow("year 0") << u"0000/01/01"_s << QString();
        QTest::newRow("mixed separators") << u"2024-03/20"_s << QString();
        QTest::newRow("letters") << u"2024/ab/20"_s << QString();
        QTest::newRow("missing day") << u"2024/03"_s << QString();
        QTest::newRow("blank") << u" "_s << QString();
        // Gregorian 0700/01/01 falls before Jalali year 100, which gregorianRange shows is the
        // lower bound.
        QTest::newRow("before Jalali year 100") << u"0700/01/01"_s << QString();
    }
    void gregorianText()
    {
        QFETCH(QString, input);
        QFETCH(QString, jalali);
        if (jalali.isEmpty())
            QVERIFY_THROWS_EXCEPTION(EConvertError, GregorianTextToJalaliText(input));
        else
            QCOMPARE(GregorianTextToJalaliText(input), jalali);
    }

    void systemDateFormat()
    {
        // The system format is yyyy/MM/dd with a four-digit, zero-padded year. A year of 10000
        // cannot be written and throws.
        QCOMPARE(SystemDate::format(QDate(2024, 3, 20)), u"2024/03/20"_s);
        QCOMPARE(SystemDate::format(QDate(33, 1, 5)), u"0033/01/05"_s);
        QCOMPARE(SystemDate::parse(u"2024/03/20"_s), QDate(2024, 3, 20));
        QVERIFY_THROWS_EXCEPTION(EConvertError, SystemDate::format(QDate(10000, 1, 1)));
    }

    void dayOfWeek_data()
    {
        QTest::addColumn<QString>("jalali");
        QTest::addColumn<int>("weekday");
        // Weekdays are numbered from Saturday as 0 to Friday as 6, so Tuesday is 3.
        QTest::newRow("1402 new year, Tuesday") << u"1402/01/01"_s << 3;
        QTest::newRow("Saturday") << u"1402/01/05"_s << 0;
        QTest::newRow("Sunday") << u"1402/01/06"_s << 1;
        QTest::newRow("Friday") << u"1402/01/04"_s << 6;
    }
    void dayOfWeek()
    {
        QFETCH(QString, jalali);
        QFETCH(int, weekday);
        const TJalaliDate j = parsed(jalali);
        QCOMPARE(JalaliDayOfWeek(j.Year, j.Month, j.Day), weekday);
    }

    void dayOfWeekOfInvalidDate()
    {
        try {
            JalaliDayOfWeek(1402, 7, 31);
            QFAIL("no error");
        } catch (const EConvertError &e) {
            // An invalid Jalali date is reported with the message invalidJalaliDateMessage builds
            // from its formatted text.
            QCOMPARE(e.message(), invalidJalaliDateMessage(u"1402/07/31"_s));
        }
    }

    void weekdayNames()
    {
        // The weekday names are indexed by JalaliDayOfWeek's numbering, and the month names start
        // at index 0 for the first month.
        QCOMPARE(JalaliWeekdayNames[JalaliDayOfWeek(1402, 1, 1)], u"سه\u200Cشنبه"_s);
        QCOMPARE(JalaliWeekdayNames[6], u"جمعه"_s);
        QCOMPARE(JalaliMonthNames[0], u"فروردين"_s);
        QCOMPARE(EnglishMonthNames[11], u"December"_s);
    }

    void gregorianRange()
    {
        // Below Jalali year 100 the two-digit shorthand would read the year as
        // 13xx; those dates are refused instead of converting to a wrong day.
        const TGregorianDate first = JalaliToGregorian({100, 1, 1});
        QCOMPARE(GregorianToJalali(first), (TJalaliDate{100, 1, 1}));
        TGregorianDate before = first;
        AddGregorianDays(before, -1);
        QVERIFY_THROWS_EXCEPTION(EConvertError, GregorianToJalali(before));
        // A Gregorian date that does not exist is refused as well.
        QVERIFY_THROWS_EXCEPTION(EConvertError, GregorianToJalali({2024, 13, 1}));
        // Jalali dates that fall past the year 9999 cannot be written as Gregorian text.
        QVERIFY_THROWS_EXCEPTION(EConvertError, JalaliTextToGregorianText(u"9999/01/01"_s));
    }

    // ---- exhaustive checks ----
    void agreesWithQtJalaliCalendar()
    {
        // The first loop requires the leap-year differences from 1300 to 1499 to be exactly the
        // two lists below. The second loop walks every table date in those years and compares it
        // with Qt's date for the same Jalali day.
        const QCalendar qt(QCalendar::System::Jalali);
        // Years whose leap status differs, and why. Both calendars agree on
        // 1300/01/01; from there a day differs by how many more leap days the
        // table has had than Qt's calendar.
        //  - 1436/1437: the table's 33-year pattern puts this cycle's leap year at
        //    1436, Qt's arithmetic rule at 1437; they meet again in 1438.
        //  - 1457 onwards: the table ends at 1453; every later year is common in it.
        const QList<int> tableOnlyLeap = {1436};
        const QList<int> qtOnlyLeap = {1437, 1457, 1461, 1465, 1470, 1474, 1478, 1482, 1486, 1490, 1494, 1498};
        QList<int> foundTableOnly, foundQtOnly;
        for (int y = 1300; y <= 1499; ++y) {
            if (IsJalaliLeapYear(y) && !qt.isLeapYear(y))
                foundTableOnly << y;
            if (!IsJalaliLeapYear(y) && qt.isLeapYear(y))
                foundQtOnly << y;
        }
        QCOMPARE(foundTableOnly, tableOnlyLeap);
        QCOMPARE(foundQtOnly, qtOnlyLeap);

        // Lead changes only between years. It goes up by one after a year that only the table
        // makes leap, and down by one after a year that only Qt makes leap. Through 1436 it is 0;
        // after 1436 it is 1, and after 1437 it is back to 0.
        int lead = 0; // days the table calendar's dates fall later than Qt's
        QDate previous;
        for (int y = 1300; y <= 1499; ++y) {
            for (int m = 1; m <= 12; ++m) {
                for (int d = 1; d <= JalaliMonthDays(y, m); ++d) {
                    const TJalaliDate j{quint16(y), quint16(m), quint16(d)};
                    const QDate g = toQDate(JalaliToGregorian(j));
                    // Round trip, and no day skipped or repeated.
                    QCOMPARE(GregorianToJalali(fromQDate(g)), j);
                    // Each table date must fall exactly one Gregorian day after the previous one.
                    // This catches gaps and repeats across month and year boundaries.
                    if (previous.isValid())
                        QCOMPARE(previous.daysTo(g), 1);
                    previous = g;
                    QDate byQt(y, m, d, qt);
                    if (!byQt.isValid()) { // Esfand 30 of a year only the table makes leap
                        QVERIFY2(m == 12 && d == 30 && tableOnlyLeap.contains(y), qPrintable(text(j)));
                        // Qt has no such day, so the table's Esfand 30 is compared with the day
                        // after Qt's Esfand 29.
                        byQt = QDate(y, 12, 29, qt).addDays(1);
                    }
                    if (g != byQt.addDays(lead))
                        QFAIL(qPrintable(QStringLiteral("%1: table %2, Qt %3, expected lead %4")
                                             .arg(text(j), iso(g), iso(byQt)).arg(lead)));
                }
            }
            // Esfand 30 is valid in the table exactly when it is valid in Qt, except in the years
            // listed above, where the answers are opposite.
            QCOMPARE(IsValidJalaliDate(quint16(y), 12, 30), qt.isDateValid(y, 12, 30) != (qtOnlyLeap.contains(y) || tableOnlyLeap.contains(y)));
            // This is done after the year's days because a leap day at the end of a year shifts
            // only the years that follow.
            lead += int(IsJalaliLeapYear(y)) - int(qt.isLeapYear(y));
        }
        // 1499 is common in the table, so its last day is 12/29, and after 200 years it must still
        // sit lead days from Qt's date.
        QCOMPARE(previous, QDate(1499, 12, 29, qt).addDays(lead));
    }

    // Over these 36 years the simple converter must give the same text as the table calendar, in
    // both directions and for every day.
    void simpleAgreesWithTableFrom1372To1407()
    {
        int days = 0;
        for (int y = 1372; y <= 1407; ++y) {
            for (int m = 1; m <= 12; ++m) {
                for (int d = 1; d <= JalaliMonthDays(y, m); ++d) {
                    const QString j = FormatJalaliDate(quint16(y), quint16(m), quint16(d));
                    const QString g = JalaliTextToGregorianText(j);
                    QCOMPARE(SimpleJalaliToGregorian(j), g);
                    const QDate gd = SystemDate::parse(g);
                    quint16 gy = quint16(gd.year()), gm = quint16(gd.month()), gday = quint16(gd.day());
                    QCOMPARE(SimpleGregorianToJalali(gy, gm, gday), j);
                    ++days;
                }
            }
        }
        // 1372/01/01 is 1993-03-21, and the last day of 1407 is 2029-03-19, the day before the
        // table's 1408 new year. So the number of days walked must equal that inclusive Gregorian
        // span.
        QCOMPARE(days, int(QDate(1993, 3, 21).daysTo(QDate(2029, 3, 19))) + 1);
    }

    // ---- clock ----
    void clockCanBeFixed()
    {
        {
            // While the Fixed object lives, today() returns the fixed date, and setToday replaces
            // it. When the block ends, today() follows the system date again.
            Clock::Fixed fixed(QDate(2024, 3, 20));
            QCOMPARE(Clock::today(), QDate(2024, 3, 20));
            Clock::setToday(QDate(2023, 9, 23));
            QCOMPARE(Clock::today(), QDate(2023, 9, 23));
        }
        QCOMPARE(Clock::today(), QDate::currentDate());
    }
};

// QTEST_GUILESS_MAIN runs the slots with a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestJalali)
#include "tst_cal_jalali.moc"
