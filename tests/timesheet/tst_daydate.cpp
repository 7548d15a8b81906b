// The date of a day: calendar lookup, holiday work, the suggestion, weekday
// names and today's date, on each store.
#include "calendar/clock.h"
#include "timesheet/daydate.h"
#include "timesheet/daylifecycle.h"
#include "timesheet/timesheetstore.h"
#include "tsfixture.h"

#include <QTest>

namespace {
// A stored day with only what the suggestion reads.
void storeDay(int id, const QString &person, int y, int m, int d)
{
    TsFixture::exec(QStringLiteral("insert into TimeSheetMasters (TimeSheetMsID, PersonalCode, Year, Month, ToDate) "
                                   "values (:Id, :P, :Y, :M, :D)"),
                    {{QStringLiteral("Id"), id},
                     {QStringLiteral("P"), person},
                     {QStringLiteral("Y"), QString::number(y)},
                     {QStringLiteral("M"), QString::number(m)},
                     {QStringLiteral("D"), QString::number(d)}});
}

QString ymd(const CalendarDay &c)
{
    return c.found ? QStringLiteral("%1/%2/%3").arg(c.year).arg(c.month).arg(c.day) : QStringLiteral("none");
}
} // namespace

class TestDayDate : public QObject {
    Q_OBJECT
private slots:
    void advance_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("within a month") << "1394/1/5" << "1394/1/6";
        QTest::newRow("end of a 31-day month") << "1394/5/31" << "1394/6/1";
        QTest::newRow("end of month 6") << "1394/6/31" << "1394/7/1";
        QTest::newRow("end of a 30-day month") << "1394/7/30" << "1394/8/1";
        QTest::newRow("end of the year") << "1394/12/29" << "1395/1/1";
        QTest::newRow("leap day of month 12") << "1395/12/30" << "1396/1/1";
        QTest::newRow("beyond a month's length") << "1394/8/31" << "1394/9/1";
    }

    void advance()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QStringList f = from.split(QLatin1Char('/'));
        int y = f[0].toInt(), m = f[1].toInt(), d = f[2].toInt();
        DayDate::advance(y, m, d);
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(y).arg(m).arg(d), to);
    }

    void suggest_data()
    {
        TestDb::addStoreRows();
    }

    // The suggestion follows the day with the largest identifier, skips days
    // marked holiday (whatever their standard time) and ends where the
    // calendar ends.
    void suggest()
    {
        TestDb db(TestDb::currentDialect());
        TsFixture::addYear(1394, {{5, 31, 8, 0, false},
                                  {6, 1, 0, 0, true},
                                  {6, 2, 0, 0, true},
                                  {6, 3, 8, 0, true}, // marked holiday with 8:00: skipped
                                  {6, 5, 0, 30, false}});
        TsFixture::addYear(1395, {{1, 1, 0, 0, true}}, true);
        QCOMPARE(ymd(DayDate::suggest()), QStringLiteral("none")); // nothing stored

        storeDay(1, QStringLiteral("ali"), 1394, 6, 4);
        storeDay(2, QStringLiteral("boss"), 1394, 5, 31);
        QCOMPARE(ymd(DayDate::suggest()), QStringLiteral("1394/6/4")); // after id 2, not after the latest date

        TsFixture::exec(QStringLiteral("delete from TimeSheetMasters"));
        storeDay(7, QStringLiteral("ali"), 1394, 12, 29);
        QCOMPARE(ymd(DayDate::suggest()), QStringLiteral("1395/1/2"));

        storeDay(8, QStringLiteral("ali"), 1395, 12, 30); // leap day; 1396 has no calendar
        QCOMPARE(ymd(DayDate::suggest()), QStringLiteral("none"));

        // A new day takes the suggestion; without one its date stays empty
        // rather than "0", so the save asks for a date.
        NewDay n = DayLifecycle::startNew(QStringLiteral("ali"), true);
        QVERIFY(!n.dateSuggested);
        QVERIFY(!n.record.hasDate());
        QCOMPARE(n.expectedId, 9);
        QCOMPARE(n.record.id, 0);
        QCOMPARE(n.record.personCode, QStringLiteral("ali"));
        QCOMPARE(n.record.recorderCode, QStringLiteral("ali"));

        TsFixture::exec(QStringLiteral("delete from TimeSheetMasters where TimeSheetMsID = 8"));
        n = DayLifecycle::startNew(QStringLiteral("ali"), true);
        QVERIFY(n.dateSuggested);
        QCOMPARE(n.record.dateText(), QStringLiteral("1395/01/02"));
        QCOMPARE(n.record.amount(DayAmount::Standard), (AmountText{QStringLiteral("8"), QStringLiteral("0")}));
        QVERIFY(n.date.enableBoxes.contains(DayFlag::LeaveWithin));
    }

    void take_data()
    {
        TestDb::addStoreRows();
    }

    // Holiday work follows the standard hours alone: 0:30 is a holiday-work
    // day, and its rule runs; a working day clears it again.
    void take()
    {
        TestDb db(TestDb::currentDialect());
        TsFixture::addYear(1394, {{6, 5, 0, 30, false}});
        DayRecord day;
        day.setFlagRaw(DayFlag::LeaveStart, true);
        day.amount(DayAmount::LeaveStart) = {QStringLiteral("1"), QStringLiteral("0")};
        DateChange c;
        QString refusal;
        QVERIFY(DayDate::choose(day, QStringLiteral("1394/06/05"), &c, &refusal));
        QCOMPARE(day.dateText(), QStringLiteral("1394/06/05"));
        QVERIFY(day.standardTimeDtId > 0 && day.standardIdMs > 0);
        QCOMPARE(day.amount(DayAmount::Standard), (AmountText{QStringLiteral("0"), QStringLiteral("30")}));
        QVERIFY(day.flag(DayFlag::HolidayWork));
        QVERIFY(!day.flag(DayFlag::LeaveStart));
        QVERIFY(day.amount(DayAmount::LeaveStart).isEmpty());
        QCOMPARE(c.disableBoxes, (QList<DayFlag>{DayFlag::DailyLeave, DayFlag::SickLeave, DayFlag::LeaveStart}));

        // A suggested holiday also shuts the two other hourly leaves; a working
        // day chosen afterwards opens all five again.
        c = DayDate::take(day, DayDate::lookup(1394, 6, 5), true);
        QCOMPARE(c.disableBoxes, (QList<DayFlag>{DayFlag::DailyLeave, DayFlag::SickLeave, DayFlag::LeaveStart,
                                                 DayFlag::LeaveWithin, DayFlag::LeaveEnd}));
        QVERIFY(DayDate::choose(day, QStringLiteral("1394/06/06"), &c, &refusal));
        QVERIFY(!day.flag(DayFlag::HolidayWork));
        QCOMPARE(c.enableBoxes, (QList<DayFlag>{DayFlag::DailyLeave, DayFlag::SickLeave, DayFlag::LeaveStart,
                                                DayFlag::LeaveWithin, DayFlag::LeaveEnd}));
        QVERIFY(c.disableBoxes.isEmpty());
    }

    void chooseRefused_data()
    {
        TestDb::addStoreRows();
    }

    // A date the calendar does not hold is refused and the day keeps its date.
    void chooseRefused()
    {
        TestDb db(TestDb::currentDialect());
        TsFixture::addYear(1394);
        DayRecord day;
        QVERIFY(DayDate::choose(day, QStringLiteral("1394/02/05"), nullptr, nullptr));
        const DayRecord before = day;
        for (const QString &picked : {QStringLiteral("1393/02/05"), QStringLiteral("1394/12/30"),
                                      QStringLiteral("1394/ab/05"), QString()}) {
            QString refusal;
            QVERIFY2(!DayDate::choose(day, picked, nullptr, &refusal), qPrintable(picked));
            QCOMPARE(refusal, DayDate::notInCalendarText());
            QCOMPARE(day.dateText(), before.dateText());
            QCOMPARE(day.standardTimeDtId, before.standardTimeDtId);
        }
    }

    void weekday_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("Saturday") << "1402/07/01" << QStringLiteral("شنبه");
        QTest::newRow("Wednesday") << "1403/01/01" << QStringLiteral("چهارشنبه");
        QTest::newRow("Thursday") << "1403/01/02" << QStringLiteral("پنج شنبه");
        QTest::newRow("Friday") << "1403/01/03" << QStringLiteral("جمعه");
        QTest::newRow("not a date") << "0/0/0" << QString();
    }

    void weekday()
    {
        QFETCH(QString, date);
        QFETCH(QString, name);
        const QStringList f = date.split(QLatin1Char('/'));
        QCOMPARE(DayDate::weekdayName(f[0].toInt(), f[1].toInt(), f[2].toInt()), name);
    }

    void today()
    {
        Clock::Fixed fixed(QDate(2023, 9, 23));
        QCOMPARE(DayDate::todayJalali(), QStringLiteral("1402/07/01"));
        QCOMPARE(DayDate::todayWeekdayName(), QStringLiteral("شنبه"));
    }
};

QTEST_GUILESS_MAIN(TestDayDate)
#include "tst_daydate.moc"
