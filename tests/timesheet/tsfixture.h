/*
 * Builds the shared test data for the timesheet tests by writing rows straight into the tables
 * through Database and TestDb. addYear writes one TbStandardTimeMs row and one TbStandardTimeDt
 * row per calendar day, and addOffice adds the users, project types, projects and titles. approve
 * writes one TaeedTimSheet row. count and rawExec let a test read or change tables directly, and
 * the two row overloads build AllocationRow values from text. The helpers work on whatever
 * database is current, which in the tests is the one opened by constructing TestDb first.
 */
#pragma once
// A small office for the timesheet tests: a calendar year with chosen special
// days, two users, a project type with an ordinary and a commute title, and a
// second type whose title does not fit the first type's projects.

#include "data/database.h"
#include "testdb.h"
#include "timesheet/dayrecord.h"

#include <QSqlError>
#include <QSqlQuery>

namespace TsFixture {

// One day that differs from the default 8:00 working day. addYear matches only on month and day
// and copies the whole entry, so hour, minute and holiday all come from it.
struct SpecialDay {
    int month;
    int day;
    int hour;
    int minute;
    bool holiday;
};

// Every day of the year 8:00 and not a holiday unless listed; month 12 has 30
// days in a leap year. Returns StandardIdMs.
inline int addYear(int fyear, const QList<SpecialDay> &special = {}, bool leap = false)
{
    // The master row and every day row are written inside one transaction, committed only after
    // the last day row.
    Transaction tx;
    Database::run(QStringLiteral("insert into TbStandardTimeMs (Fyear, YearIsKabise, StandardHour, StandardMinute) "
                                 "values (:Fyear, :Leap, 8, 0)"),
                  {{QStringLiteral("Fyear"), fyear}, {QStringLiteral("Leap"), leap}});
    // The new master identifier is read back as the largest StandardIdMs. This relies on
    // identifiers growing with each insert, as when 1394 and then 1395 are added in one test.
    const int ms = TestDb::scalar(QStringLiteral("select max(StandardIdMs) from TbStandardTimeMs")).toInt();
    // Prepared once and rebound for each day, so a year costs 365 executions, or 366 when leap is
    // set.
    QSqlQuery q = Database::prepare(QStringLiteral(
        "insert into TbStandardTimeDt (StandardIdMs, Month, Day, StandardHour, StandardMinute, IsHoliday) "
        "values (:Ms, :Month, :Day, :Hour, :Minute, :Holiday)"));
    for (int m = 1; m <= 12; ++m) {
        // Months 1–6 have 31 days, 7–11 have 30 and month 12 has 29, or 30 when leap is set: 6×31
        // + 5×30 + 29 = 365.
        const int length = m <= 6 ? 31 : (m <= 11 ? 30 : (leap ? 30 : 29));
        for (int d = 1; d <= length; ++d) {
            SpecialDay s{m, d, 8, 0, false};
            // Every entry is checked, so if special lists a day twice, the later entry wins.
            for (const SpecialDay &x : special)
                if (x.month == m && x.day == d)
                    s = x;
            q.bindValue(QStringLiteral(":Ms"), ms);
            q.bindValue(QStringLiteral(":Month"), m);
            q.bindValue(QStringLiteral(":Day"), d);
            q.bindValue(QStringLiteral(":Hour"), s.hour);
            q.bindValue(QStringLiteral(":Minute"), s.minute);
            q.bindValue(QStringLiteral(":Holiday"), s.holiday);
            Database::exec(q);
        }
    }
    tx.commit();
    return ms;
}

// Runs a statement with named values, for tests that need rows the helpers above do not make.
inline void exec(const QString &statement, const QList<QPair<QString, QVariant>> &values = {})
{
    Database::run(statement, values);
}

// Users ali (not a supervisor) and boss (supervisor); project 1 of type 1 with
// title 1 (ordinary) and title 2 (commute); project 2 of type 2 with title 3.
inline void addOffice()
{
    TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("1"), QStringLiteral("علي رضايي"));
    TestDb::insertUser(QStringLiteral("boss"), QStringLiteral("1"), QStringLiteral("رضا احمدي"), true);
    exec(QStringLiteral("insert into KindProjects (KindProjectID, KindProjectCode, KindProjectTitle, CoID) "
                        "values (1, 1, 'type one', 1)"));
    exec(QStringLiteral("insert into KindProjects (KindProjectID, KindProjectCode, KindProjectTitle, CoID) "
                        "values (2, 2, 'type two', 1)"));
    exec(QStringLiteral("insert into ProjectDetailes (ProjectDetailID, KindProjectID, SharhProject) "
                        "values (1, 1, 'bridge')"));
    exec(QStringLiteral("insert into ProjectDetailes (ProjectDetailID, KindProjectID, SharhProject) "
                        "values (2, 2, 'road')"));
    // The title flag is passed as a bound bool value rather than written into the statement text.
    exec(QStringLiteral("insert into ActivityParts (ActivityPartID, KindProjectID, ActivitTitle, CorporationId, "
                        "IsAyabZahab) values (1, 1, 'design', 1, :No)"),
         {{QStringLiteral("No"), false}});
    exec(QStringLiteral("insert into ActivityParts (ActivityPartID, KindProjectID, ActivitTitle, CorporationId, "
                        "IsAyabZahab) values (2, 1, 'travel', 1, :Yes)"),
         {{QStringLiteral("Yes"), true}});
    exec(QStringLiteral("insert into ActivityParts (ActivityPartID, KindProjectID, ActivitTitle, CorporationId, "
                        "IsAyabZahab) values (3, 2, 'survey', 1, :No)"),
         {{QStringLiteral("No"), false}});
}

// supervisor and manager are QVariant so that a caller can pass an empty QVariant for either
// column.
inline void approve(const QString &person, int year, int month, const QVariant &supervisor, const QVariant &manager)
{
    exec(QStringLiteral("insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1, TaeedKonnade2) "
                        "values (:Year, :Month, :Person, :S, :M)"),
         {{QStringLiteral("Year"), year},
          {QStringLiteral("Month"), month},
          {QStringLiteral("Person"), person},
          {QStringLiteral("S"), supervisor},
          {QStringLiteral("M"), manager}});
}

// The table name is pasted into the statement text, so this takes only fixed table names written
// in the tests.
inline int count(const QString &table)
{
    return TestDb::scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// Only project, title, hours and minutes are set; every other AllocationRow field keeps its
// default.
inline AllocationRow row(const QString &project, const QString &title, const QString &hours, const QString &minutes)
{
    AllocationRow r;
    r.projectDetailId = project;
    r.activityPartId = title;
    r.hours = hours;
    r.minutes = minutes;
    return r;
}

// Lets tests pass plain literals; each one is read as UTF-8.
inline AllocationRow row(const char *project, const char *title, const char *hours, const char *minutes)
{
    return row(QString::fromUtf8(project), QString::fromUtf8(title), QString::fromUtf8(hours),
               QString::fromUtf8(minutes));
}

// Bypasses Database::run and stops the whole test process with qFatal on failure, printing the
// statement and the driver's error text.
inline void rawExec(const QString &statement)
{
    QSqlQuery q(Database::connection());
    if (!q.exec(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
}
}
