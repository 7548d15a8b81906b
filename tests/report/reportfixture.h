/*
 * Writes a fixed set of test rows straight into the database tables, with no application logic in
 * between. Small helpers each insert one kind of row, and office() calls them in dependency order.
 * Years come first, because calendar days take a year's key. Calendar days come next, because day
 * rows take a calendar day's key. Day rows come before their allocations. addYear and
 * addCalendarDay read back the largest key after inserting, so they return the new row only while
 * no other row has a larger key.
 */
#pragma once
// A small office for the report tests, written straight into the tables: two
// calendar years that both have a month 7, two persons, two projects, and days
// whose edge cases the month must get right (a day without allocations, a day
// without a calendar day, titles longer than the report shows, minutes that
// carry into hours).

#include "data/database.h"
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace ReportFixture {

// A null variant that still carries the int type, so a missing hour or minute binds as a typed
// NULL rather than as an invalid variant.
inline QVariant nullInt() { return QVariant(QMetaType::fromType<int>()); }

inline int addYear(int fyear)
{
    // Every year gets the same standard day of 8:00 and is written as complete.
    Database::run(QStringLiteral("insert into TbStandardTimeMs (Fyear, FirstDayOfYear, YearIsKabise, StandardHour, "
                                 "StandardMinute, TbIsComplted) values (:Y, 1, False, 8, 0, True)"),
                  {{QStringLiteral("Y"), fyear}});
    // Reads back the largest key, which is the row just inserted while years are added one at a
    // time.
    return TestDb::scalar(QStringLiteral("select max(StandardIdMs) from TbStandardTimeMs")).toInt();
}

inline int addCalendarDay(int standardIdMs, int month, int day)
{
    // Every calendar day has a standard time of 8:00 and is not a holiday.
    Database::run(QStringLiteral("insert into TbStandardTimeDt (StandardIdMs, Month, Day, StandardHour, "
                                 "StandardMinute, IsHoliday) values (:Ms, :M, :D, 8, 0, False)"),
                  {{QStringLiteral("Ms"), standardIdMs}, {QStringLiteral("M"), month}, {QStringLiteral("D"), day}});
    return TestDb::scalar(QStringLiteral("select max(StandardTimeDtId) from TbStandardTimeDt")).toInt();
}

// A day row with an explicit key; `more` sets further columns by name.
inline void addDay(int id, const QString &person, const QVariant &year, const QVariant &month, const QVariant &day,
                   int standardTimeDtId, const QVariantMap &more = {})
{
    QStringList cols = {QStringLiteral("TimeSheetMsID"), QStringLiteral("PersonalCode"), QStringLiteral("Year"),
                        QStringLiteral("Month"), QStringLiteral("ToDate"), QStringLiteral("StandardTimeDtId")};
    QStringList params = {QStringLiteral(":Id"), QStringLiteral(":P"), QStringLiteral(":Y"), QStringLiteral(":M"),
                          QStringLiteral(":D"), QStringLiteral(":Dt")};
    // Year, month and day are stored as text. A null input becomes a QString-typed null, so the
    // column gets NULL and not an empty string.
    auto text = [](const QVariant &v) { return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString()); };
    QList<QPair<QString, QVariant>> values = {{QStringLiteral("Id"), id},        {QStringLiteral("P"), person},
                                              {QStringLiteral("Y"), text(year)}, {QStringLiteral("M"), text(month)},
                                              {QStringLiteral("D"), text(day)},  {QStringLiteral("Dt"), standardTimeDtId}};
    // Extra columns are bound as :V0, :V1 and so on, in the map's key order. For day 1 the keys
    // sort as KarkardHour, KarkardMinute, Tozihat, eatLunch, because uppercase sorts before
    // lowercase, so eatLunch becomes :V3.
    int n = 0;
    for (auto it = more.cbegin(); it != more.cend(); ++it, ++n) {
        cols << it.key();
        params << QStringLiteral(":V%1").arg(n);
        values.append({QStringLiteral("V%1").arg(n), it.value()});
    }
    // Only the values are bound as parameters. The column names from `more` go into the statement
    // text as they are.
    Database::run(QStringLiteral("insert into TimeSheetMasters (%1) values (%2)")
                      .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                  values);
}

// Null hours or minutes are stored as NULL, so a test can build an allocation with no time.
inline void addAllocation(int msId, int projectId, int activityId, const QVariant &hours, const QVariant &minutes)
{
    Database::run(QStringLiteral("insert into TimeSheetDetails (TimeSheetMsID, ProjectDetailID, ActivityPartID, "
                                 "StartHour, StartMinute) values (:Ms, :P, :A, :H, :M)"),
                  {{QStringLiteral("Ms"), msId},
                   {QStringLiteral("P"), projectId},
                   {QStringLiteral("A"), activityId},
                   {QStringLiteral("H"), hours.isNull() ? nullInt() : hours},
                   {QStringLiteral("M"), minutes.isNull() ? nullInt() : minutes}});
}

inline void addProject(int id, const QString &name, const QString &centre)
{
    Database::run(QStringLiteral("insert into ProjectDetailes (ProjectDetailID, SharhProject, SahrhFaliat) "
                                 "values (:Id, :N, :C)"),
                  {{QStringLiteral("Id"), id}, {QStringLiteral("N"), name}, {QStringLiteral("C"), centre}});
}

inline void addActivity(int id, const QString &title)
{
    Database::run(QStringLiteral("insert into ActivityParts (ActivityPartID, ActivitTitle, IsAyabZahab) "
                                 "values (:Id, :T, False)"),
                  {{QStringLiteral("Id"), id}, {QStringLiteral("T"), title}});
}

inline QVariantMap worked(int h, int m, const QVariantMap &more = {})
{
    // h and m are inserted after the copy, so they replace any KarkardHour or KarkardMinute
    // already in `more`.
    QVariantMap v = more;
    v.insert(QStringLiteral("KarkardHour"), h);
    v.insert(QStringLiteral("KarkardMinute"), m);
    return v;
}

// A project name of 60 letters and a title of 40: the report shows 50 and 30.
inline QString longProject() { return QString(60, QChar(0x067E)); }
// Five letters and a space, then 34 letters, make the 40 characters.
inline QString longTitle() { return QStringLiteral("تخصيص ") + QString(34, QChar(0x0634)); }

// The office. Calendar: 1404/7/1, 1404/7/2, 1405/7/1, 1405/7/5, 1405/7/15,
// 1405/8/1, written in that order. Days (key: person date, worked time):
//   1 ali  1405/7/5   7:50  allocations P1 2:50 (long titles), P2 1:40
//   2 ali  1405/7/15  8:40  no allocations
//   3 ali  1404/7/1   8:00  P2 8:00
//   4 reza 1405/7/1   6:15  P2 6:15
//   5 ali  1405/7/20  9:00  P3 9:00, but no calendar day: never listed
//   6 ali  1405/8/1   1:00
inline void office()
{
    TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("1"), QStringLiteral("علی رضايي"), true);
    TestDb::insertUser(QStringLiteral("reza"), QStringLiteral("2"), QStringLiteral("رضا کريمي"));
    addProject(1, longProject(), QStringLiteral("مرکز يک"));
    addProject(2, QStringLiteral("پروژه دو"), QStringLiteral("مرکز دو"));
    addProject(3, QStringLiteral("پروژه سه"), QStringLiteral("مرکز سه"));
    addActivity(1, longTitle());
    addActivity(2, QStringLiteral("طراحي"));
    // Years must exist before their calendar days, because each day stores its year's key.
    const int y1404 = addYear(1404), y1405 = addYear(1405);
    const int d1404_7_1 = addCalendarDay(y1404, 7, 1);
    // 1404/7/2 has no day row, so it stays a calendar day without work.
    addCalendarDay(y1404, 7, 2);
    const int d1405_7_1 = addCalendarDay(y1405, 7, 1);
    const int d1405_7_5 = addCalendarDay(y1405, 7, 5);
    const int d1405_7_15 = addCalendarDay(y1405, 7, 15);
    const int d1405_8_1 = addCalendarDay(y1405, 8, 1);

    // Day 1's allocations add up to 2:50 + 1:40 = 4:30, against 7:50 worked. The note holds a
    // comma and quotes.
    addDay(1, QStringLiteral("ali"), 1405, 7, 5, d1405_7_5,
           worked(7, 50, {{QStringLiteral("eatLunch"), true}, {QStringLiteral("Tozihat"), QStringLiteral("جلسه, \"بازديد\"")}}));
    addAllocation(1, 1, 1, 2, 50);
    addAllocation(1, 2, 2, 1, 40);
    // Day 2 has worked time but no allocations.
    addDay(2, QStringLiteral("ali"), 1405, 7, 15, d1405_7_15, worked(8, 40));
    addDay(3, QStringLiteral("ali"), 1404, 7, 1, d1404_7_1, worked(8, 0));
    addAllocation(3, 2, 2, 8, 0);
    addDay(4, QStringLiteral("reza"), 1405, 7, 1, d1405_7_1, worked(6, 15));
    addAllocation(4, 2, 2, 6, 15);
    // 9999 is not among the six calendar keys written above, so this day has no calendar day.
    addDay(5, QStringLiteral("ali"), 1405, 7, 20, 9999, worked(9, 0));
    addAllocation(5, 3, 2, 9, 0);
    // Day 6 falls in month 8, outside the month 7 that the other days share.
    addDay(6, QStringLiteral("ali"), 1405, 8, 1, d1405_8_1, worked(1, 0));
    // Called after every row with an explicit key has been written.
    Database::syncIdentity(QStringLiteral("TimeSheetMasters"), QStringLiteral("TimeSheetMsID"));
    Database::syncIdentity(QStringLiteral("ProjectDetailes"), QStringLiteral("ProjectDetailID"));
    Database::syncIdentity(QStringLiteral("ActivityParts"), QStringLiteral("ActivityPartID"));
}
}
