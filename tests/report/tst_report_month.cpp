// The month of the report on both stores: which days it lists (the year counts),
// their date texts, allocation rows and titles, and totals in whole minutes that
// cover exactly the listed days.
#include "report/monthquery.h"
#include "data/dayfields.h"
#include "reportfixture.h"

#include <QTest>

namespace {
// Formats hours and two-digit minutes, for example 16 and 30 as "16:30" and 8 and 0 as "8:00". No
// value gives "-".
QString amount(const std::optional<TimeAmount> &t)
{
    return t ? QStringLiteral("%1:%2").arg(t->hours).arg(t->minutes, 2, 10, QLatin1Char('0')) : QStringLiteral("-");
}

// Joins the listed days' date texts with commas. No days give an empty string, which the "nobody"
// row expects.
QString dates(const MonthResult &r)
{
    QStringList out;
    for (const DayRow &d : r.days)
        out << d.tar_date;
    return out.join(QLatin1Char(','));
}

QString projectIds(const MonthResult &r)
{
    QStringList out;
    for (const ProjectRow &p : r.projects)
        out << p.ProjectDetailID.toString();
    return out.join(QLatin1Char(','));
}
} // namespace

class TestReportMonth : public QObject {
    Q_OBJECT
private slots:
    // The expected texts show myDate and paddedDate padding month and day to two digits only when
    // all three parts are present and the year has four digits. Otherwise the parts stay as given,
    // and a null part becomes empty, so all nulls give "//".
    void dateText_data()
    {
        QTest::addColumn<QVariant>("year");
        QTest::addColumn<QVariant>("month");
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one-digit month and day") << QVariant(u"1385"_qs) << QVariant(u"1"_qs) << QVariant(u"5"_qs) << u"1385/01/05"_qs;
        QTest::newRow("one-digit day") << QVariant(u"1385"_qs) << QVariant(u"10"_qs) << QVariant(u"5"_qs) << u"1385/10/05"_qs;
        QTest::newRow("one-digit month") << QVariant(u"1385"_qs) << QVariant(u"1"_qs) << QVariant(u"15"_qs) << u"1385/01/15"_qs;
        QTest::newRow("two digits each") << QVariant(u"1385"_qs) << QVariant(u"12"_qs) << QVariant(u"29"_qs) << u"1385/12/29"_qs;
        QTest::newRow("all null") << QVariant() << QVariant() << QVariant() << u"//"_qs;
        QTest::newRow("null day") << QVariant(u"1385"_qs) << QVariant(u"1"_qs) << QVariant() << u"1385/1/"_qs;
        QTest::newRow("three-digit year unchanged") << QVariant(u"985"_qs) << QVariant(u"1"_qs) << QVariant(u"5"_qs) << u"985/1/5"_qs;
    }
    void dateText()
    {
        QFETCH(QVariant, year);
        QFETCH(QVariant, month);
        QFETCH(QVariant, day);
        QFETCH(QString, expected);
        QCOMPARE(DayFields::paddedDate(MonthQuery::myDate(year, month, day)), expected);
    }

    void timeAmount_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("rest");
        // 270 minutes carry into 4 hours 30, and 500000 minutes give 8333 hours 20 (8333 × 60 =
        // 499980). totalMinutes must give back the minutes it started from.
        QTest::newRow("zero") << qint64(0) << 0 << 0;
        QTest::newRow("below an hour") << qint64(59) << 0 << 59;
        QTest::newRow("carries") << qint64(270) << 4 << 30;
        QTest::newRow("large month") << qint64(500000) << 8333 << 20;
    }
    void timeAmount()
    {
        QFETCH(qint64, minutes);
        QFETCH(int, hours);
        QFETCH(int, rest);
        const TimeAmount t = TimeAmount::fromMinutes(minutes);
        QCOMPARE(t.hours, hours);
        QCOMPARE(t.minutes, rest);
        QCOMPARE(t.totalMinutes(), minutes);
    }

    void filter_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("dates");
        QTest::addColumn<QString>("worked");
        QTest::addColumn<QString>("projects");
        // Every case runs on SQLite, and on PostgreSQL too when that store is available.
        QList<int> dialects = {int(Dialect::SQLite)};
        if (TestDb::postgresAvailable())
            dialects << int(Dialect::PostgreSQL);
        for (int d : dialects) {
            const char *store = d == int(Dialect::SQLite) ? "sqlite" : "postgresql";
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", store, name) << d; };
            row("one person, month 7 of 1405") << u"ali"_qs << u"1405"_qs << u"7"_qs
                                                << u"1405/07/05,1405/07/15"_qs << u"16:30"_qs << u"1,2"_qs;
            row("the same month of the other year") << u"ali"_qs << u"1404"_qs << u"7"_qs << u"1404/07/01"_qs
                                                     << u"8:00"_qs << u"2"_qs;
            // An empty year means any year: 8:00 + 16:30 = 24:30.
            row("month 7 without a year: both years") << u"ali"_qs << QString() << u"7"_qs
                                                      << u"1404/07/01,1405/07/05,1405/07/15"_qs << u"24:30"_qs
                                                      << u"1,2"_qs;
            // With no month either, 1405/08/01 joins the list and its hour brings the total to
            // 25:30.
            row("every month of one person") << u"ali"_qs << QString() << QString()
                                             << u"1404/07/01,1405/07/05,1405/07/15,1405/08/01"_qs << u"25:30"_qs
                                             << u"1,2"_qs;
            // With no person, the other person's day is listed among them in date order. The
            // fixture's values for it take the total from 16:30 to 22:45.
            row("every person, in calendar order") << QString() << u"1405"_qs << u"7"_qs
                                                   << u"1405/07/01,1405/07/05,1405/07/15"_qs << u"22:45"_qs
                                                   << u"1,2"_qs;
            // The person is trimmed and Persian digits are read, including a leading zero in the
            // month.
            row("typed with blanks and Persian digits") << u" ali\t"_qs << u"۱۴۰۵"_qs << u"۰۷"_qs
                                                        << u"1405/07/05,1405/07/15"_qs << u"16:30"_qs << u"1,2"_qs;
            // An unknown person gives no days, no worked total and no projects, rather than an
            // error.
            row("nobody") << u"nobody"_qs << u"1405"_qs << u"7"_qs << QString() << u"-"_qs << QString();
        }
    }
    void filter()
    {
        QFETCH(int, dialect);
        QFETCH(QString, person);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, dates);
        QFETCH(QString, worked);
        QFETCH(QString, projects);
        TestDb db{Dialect(dialect)};
        ReportFixture::office();
        const MonthResult r = MonthQuery::run({person, year, month});
        QCOMPARE(::dates(r), dates);
        // The worked total must be the same under both column names.
        QCOMPARE(amount(r.total(u"KarkardHour"_qs)), worked);
        QCOMPARE(amount(r.total(u"SumKarkardH"_qs)), worked);
        QCOMPARE(projectIds(r), projects);
        // totals has an entry for every quantity, present or null.
        QCOMPARE(r.totals.size(), MonthQuery::totalQuantities().size());
        // Only the quantity the fixture stores has a total.
        QCOMPARE(amount(r.total(u"EzafekarHour"_qs)), QStringLiteral("-"));
    }

    void dayRows_data() { TestDb::addStoreRows(); }
    void dayRows()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        const MonthResult r = MonthQuery::run({u"ali"_qs, u"1405"_qs, u"7"_qs});
        QCOMPARE(r.days.size(), 2);

        const DayRow &first = r.days.at(0);
        QCOMPARE(first.TimeSheetMsID, 1);
        QCOMPARE(first.UserName, u"علی رضايي"_qs);
        QCOMPARE(first.value(u"PersonalCode"_qs), QVariant(u"ali"_qs));
        QCOMPARE(first.value(u"Month"_qs), QVariant(u"7"_qs));
        QCOMPARE(first.value(u"KarkardMinute"_qs), QVariant(50));
        QCOMPARE(first.value(u"eatLunch"_qs), QVariant(true));
        QCOMPARE(first.value(u"eatDinner"_qs), QVariant(false));
        QCOMPARE(first.value(u"Tozihat"_qs), QVariant(u"جلسه, \"بازديد\""_qs));
        // A day holds one value per day column, in whatever form each column's value takes.
        QCOMPARE(first.values.size(), MonthQuery::dayColumns().size());
        // Allocations in written order with titles cut to the report's widths.
        QCOMPARE(first.allocations.size(), 2);
        QCOMPARE(first.allocations.at(0).ProjectTitle, ReportFixture::longProject().left(50));
        QCOMPARE(first.allocations.at(0).ActivityTitel, ReportFixture::longTitle().left(30));
        QCOMPARE(first.allocations.at(0).StartHour, QVariant(2));
        QCOMPARE(first.allocations.at(1).ProjectTitle, u"پروژه دو"_qs);
        QCOMPARE(first.allocations.at(1).ActivityPartID, QVariant(2));
        // 2:50 + 1:40 is 4 hours 30 minutes, not 4.5 hours and 0 minutes.
        QCOMPARE(amount(first.dayTotal), u"4:30"_qs);

        const DayRow &second = r.days.at(1);
        QVERIFY(second.allocations.isEmpty());
        // A day without allocations has no dayTotal at all, not a zero total.
        QVERIFY(!second.dayTotal);
        QCOMPARE(second.tar_date, u"1405/07/15"_qs);

        // The month's projects carry the centre title, not the project name.
        QCOMPARE(r.projects.at(0).ProjectTitle, u"مرکز يک"_qs);
        // The fixture stores no approval for this month.
        QVERIFY(!r.approval.rowExists);
    }

    // Each allocation row carries its own project's and activity's titles, however
    // the projects and activities of a month recur and cross on its days.
    void titlesOfRecurringProjects_data() { TestDb::addStoreRows(); }
    void titlesOfRecurringProjects()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        // Day 2 gains two allocations that cross projects and activities. Day 6 gains three, one
        // naming an unknown project and one an unknown activity.
        ReportFixture::addAllocation(2, 1, 2, 1, 0);
        ReportFixture::addAllocation(2, 2, 1, 0, 30);
        ReportFixture::addAllocation(6, 99, 2, 0, 15); // no such project
        ReportFixture::addAllocation(6, 2, 99, 0, 10); // no such activity
        ReportFixture::addAllocation(6, 1, 1, 0, 5);
        // An empty month covers the whole of 1405, so the fixture's two allocations on day 1 and
        // the five added here make seven rows.
        const MonthResult r = MonthQuery::run({u"ali"_qs, u"1405"_qs, QString()});
        const QHash<int, QString> project = {{1, ReportFixture::longProject().left(50)}, {2, u"پروژه دو"_qs}};
        const QHash<int, QString> activity = {{1, ReportFixture::longTitle().left(30)}, {2, u"طراحي"_qs}};
        int rows = 0;
        for (const DayRow &day : r.days)
            for (const MonthAllocation &a : day.allocations) {
                ++rows;
                // QHash::value gives an empty string for an id it lacks, so unknown ids must come
                // back with empty titles.
                QCOMPARE(a.ProjectTitle, project.value(a.ProjectDetailID.toInt()));
                QCOMPARE(a.ActivityTitel, activity.value(a.ActivityPartID.toInt()));
            }
        QCOMPARE(rows, 7);
        QCOMPARE(r.projects.size(), 3);
        QCOMPARE(r.projects.at(0).ProjectTitle, u"مرکز يک"_qs);
        QCOMPARE(r.projects.at(1).ProjectTitle, u"مرکز دو"_qs);
        // The unknown project 99 is still listed among the month's projects, last here, with an
        // empty title.
        QCOMPARE(r.projects.at(2).ProjectDetailID, QVariant(99));
        QCOMPARE(r.projects.at(2).ProjectTitle, QString());
    }

    // A null allocated amount counts as nothing; a day of nulls only has no total.
    void nullAllocations_data() { TestDb::addStoreRows(); }
    void nullAllocations()
    {
        TestDb db(TestDb::currentDialect());
        // Only a year and two days are stored here, with no projects, so every title is empty.
        // addYear's result links each calendar day to the year.
        const int y = ReportFixture::addYear(1405);
        ReportFixture::addDay(1, u"ali"_qs, 1405, 1, 2, ReportFixture::addCalendarDay(y, 1, 2));
        ReportFixture::addDay(2, u"ali"_qs, 1405, 1, 3, ReportFixture::addCalendarDay(y, 1, 3));
        // The first day holds null hours with 45 minutes and 1 hour with null minutes, which is
        // 0:45 + 1:00 = 1:45. The second day holds only nulls.
        ReportFixture::addAllocation(1, 1, 1, QVariant(), 45);
        ReportFixture::addAllocation(1, 1, 1, 1, QVariant());
        ReportFixture::addAllocation(2, 1, 1, QVariant(), QVariant());
        const MonthResult r = MonthQuery::run({u"ali"_qs, u"1405"_qs, u"1"_qs});
        QCOMPARE(amount(r.days.at(0).dayTotal), u"1:45"_qs);
        QVERIFY(!r.days.at(1).dayTotal);
        QCOMPARE(r.days.at(0).allocations.at(0).ProjectTitle, QString()); // no such project
    }
};

QTEST_GUILESS_MAIN(TestReportMonth)
#include "tst_report_month.moc"
