// The day generator: month lengths by position, the leap tick, Fridays as
// holidays, the half-holiday weekday, and the weekday of every day.
#include "masterdata/standarddays.h"

#include <QTest>

class TestStandardDays : public QObject {
    Q_OBJECT
private slots:
    // Rows give the first weekday (1 is Saturday, 7 is Friday), the half-holiday weekday (0 for
    // none) and leap; every non-Friday weekday other than half is an ordinary working day.
    void everyDay_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("half");
        QTest::addColumn<bool>("leap");
        QTest::newRow("Saturday first, no half day, common") << 1 << 0 << false;
        QTest::newRow("Saturday first, Thursday half, leap") << 1 << 6 << true;
        QTest::newRow("Friday first, Thursday half, common") << 7 << 6 << false;
        // Friday is also the half day here; the expected value tests weekday 7 before half, so
        // Friday must stay a holiday at 0:00 rather than take the 4:10 hours.
        QTest::newRow("Friday first, Friday half, leap") << 7 << 7 << true;
        QTest::newRow("Tuesday first, Saturday half, common") << 4 << 1 << false;
        QTest::newRow("Thursday first, Thursday half, leap") << 6 << 6 << true;
    }
    void everyDay()
    {
        QFETCH(int, first);
        QFETCH(int, half);
        QFETCH(bool, leap);
        StandardHeader h;
        h.FirstDayOfYear = first;
        h.DayOfNimeTaeetil = half;
        h.YearIsKabise = leap;
        // Full and half days get different hours and minutes, so a day given the wrong pair fails.
        h.StandardHour = 7;
        h.StandardMinute = 20;
        h.StandardHourNimeTaetil = 4;
        h.StandardMinuteNimeTaetil = 10;
        const QList<StandardDay> days = GenerateStandardDays(h);

        QCOMPARE(days.size(), leap ? 366 : 365);
        QCOMPARE(days.last().Month, 12);
        QCOMPARE(days.last().Day, leap ? 30 : 29);
        // day starts at 0 so the first increment yields 1/1.
        int month = 1, day = 0;
        for (int k = 0; k < days.size(); ++k) {
            // Calendar order with lengths 31 x 6, 30 x 5, then 29 or 30.
            const int length = month <= 6 ? 31 : month <= 11 ? 30 : (leap ? 30 : 29);
            // Example: at k = 31 the day would become 32, past month 1's 31, so it rolls to 2/1.
            if (++day > length) {
                ++month;
                day = 1;
            }
            const StandardDay &d = days.at(k);
            QCOMPARE(d.Month, month);
            QCOMPARE(d.Day, day);
            // Example: first = 4 and k = 3 gives (3 + 3) % 7 + 1 = 7, a Friday.
            const int weekday = (first - 1 + k) % 7 + 1;
            const StandardDay expected = weekday == 7      ? StandardDay{month, day, 0, 0, true}
                                         : weekday == half ? StandardDay{month, day, 4, 10, false}
                                                           : StandardDay{month, day, 7, 20, false};
            // Compared with == and reported by hand so a failure names the day and the hours and
            // holiday flag actually produced.
            if (!(d == expected))
                QFAIL(qPrintable(QStringLiteral("day %1/%2 (weekday %3): %4:%5 holiday %6")
                                     .arg(month).arg(day).arg(weekday)
                                     .arg(d.StandardHour).arg(d.StandardMinute).arg(d.IsHoliday)));
        }
    }

    // Only the first weekday and the hour are set; the leap flag and the half-holiday weekday keep
    // their defaults.
    void saturdayYearFixedPoints()
    {
        StandardHeader h;
        h.FirstDayOfYear = StandardWeekday::Saturday;
        h.StandardHour = 8;
        const QList<StandardDay> days = GenerateStandardDays(h);
        // With Saturday first, weekday 7 falls at k = 6, 13, 20 and 27, which are days 7, 14, 21
        // and 28.
        QList<int> fridaysOfFarvardin;
        for (const StandardDay &d : days)
            if (d.Month == 1 && d.IsHoliday)
                fridaysOfFarvardin << d.Day;
        QCOMPARE(fridaysOfFarvardin, (QList<int>{7, 14, 21, 28}));
        // 31 days later month 2 starts on Tuesday (weekday 4): its first Friday is 2/4.
        QCOMPARE(days.at(31).Month, 2);
        // Index 34 is 31 + 3, the fourth day of month 2; (34 % 7) + 1 = 7 makes it a Friday.
        QVERIFY(days.at(34).IsHoliday && days.at(34).Day == 4);
        // No half-holiday weekday: nothing but Fridays differs from 8:00.
        for (const StandardDay &d : days)
            QVERIFY(d.IsHoliday || d.StandardHour == 8);
    }

    // Null values and absent keys alike must read as 0 or false, and such a header still yields a
    // common year.
    void missingHeaderValuesCountAsZero()
    {
        const QVariantMap record = {{QStringLiteral("FirstDayOfYear"), 2},
                                    {QStringLiteral("StandardHour"), QVariant()},
                                    {QStringLiteral("YearIsKabise"), QVariant()}};
        const StandardHeader h = StandardHeader::fromRecord(record);
        QCOMPARE(h.FirstDayOfYear, 2);
        QCOMPARE(h.StandardHour, 0);
        QCOMPARE(h.DayOfNimeTaeetil, 0);
        QVERIFY(!h.YearIsKabise);
        QCOMPARE(GenerateStandardDays(h).size(), 365);
    }

    void monthNames()
    {
        QCOMPARE(standardMonthName(1), QStringLiteral("فروردين"));
        QCOMPARE(standardMonthName(12), QStringLiteral("اسفند"));
        // Month numbers just outside 1 to 12 give an empty name rather than a neighbouring month.
        QVERIFY(standardMonthName(0).isEmpty());
        QVERIFY(standardMonthName(13).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStandardDays)
#include "tst_md_standarddays.moc"
