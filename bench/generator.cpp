/*
 * Fills an empty store with a synthetic but repeatable workload for the timesheet benchmark, all
 * inside one transaction. It writes users, project types with their activity titles, projects, and
 * a calendar covering one more year than asked. It then writes one master row per person for every
 * working day, plus allocation rows for each day that is not leave. Each day's amounts are worked
 * out by DayComputation before its columns are bound by name in schema order. All random choices
 * come from a generator seeded with o.seed, so the same options always give the same store.
 * savedDay builds the fixed ten-row day that the benchmark saves.
 */
#include "generator.h"
#include "data/database.h"
#include "data/schema.h"
#include "timesheet/daycomputation.h"
#include "timesheet/daydate.h"
#include "timesheet/dayrecord.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <cstdio>

namespace {
// Five types with eight titles each gives 40 titles, numbered in one run across types, so type t
// owns titles (t-1)*8+1 to t*8.
constexpr int kTypes = 5;
constexpr int kTitlesPerType = 8;

// 6*31 + 5*30 + 29 = 365 days, a year with no leap day, matching the YearIsKabise false written
// for every calendar year below.
int monthLength(int m) { return m <= 6 ? 31 : (m <= 11 ? 30 : 29); }

QString n(int v) { return QString::number(v); }
} // namespace

// Divides by 300*years rounding up, and returns at least 1: 500000 days over 10 years gives
// (500000+2999)/3000 = 167 persons. years must be above zero.
int BenchData::personsFor(int days, int years)
{
    // About 300 working days a year (Fridays off, a few leave days kept).
    return std::max(1, (days + 300 * years - 1) / (300 * years));
}

BenchData::Summary BenchData::generate(int persons, int years, const Options &o)
{
    QRandomGenerator rnd(o.seed);
    Summary s;
    s.persons = persons;
    s.years = years;
    s.firstYear = o.firstYear;

    // Every insert below runs inside this one transaction, and nothing is committed before
    // tx.commit() after the last day.
    Transaction tx;
    // Users.
    {
        QSqlQuery q = Database::prepare(QStringLiteral(
            "insert into TbPass (UserName, Pass, PersonName, PersonalID, ISSarparast) values (?, '', ?, ?, ?)"));
        for (int p = 1; p <= persons; ++p) {
            // The code is padded to four digits: p=7 gives p0007. From p=10000 the code grows to
            // five digits.
            const QString user = QStringLiteral("p%1").arg(p, 4, 10, QLatin1Char('0'));
            s.userNames << user;
            q.addBindValue(user);
            q.addBindValue(QStringLiteral("کارمند %1").arg(p));
            q.addBindValue(n(1000 + p));
            // The ISSarparast flag is set for persons 1, 21, 41 and so on, one in twenty.
            q.addBindValue(p % 20 == 1);
            Database::exec(q);
        }
    }
    // Project types, titles (the first of each type carries the commute flag), projects.
    QSet<int> commuteTitles;
    // Index 0 is left empty so that type ids 1 to 5 index the list directly.
    QList<QList<int>> titlesOfType(kTypes + 1);
    {
        QSqlQuery k = Database::prepare(QStringLiteral(
            "insert into KindProjects (KindProjectID, KindProjectCode, KindProjectTitle, CoID) values (?, ?, ?, 1)"));
        QSqlQuery a = Database::prepare(QStringLiteral("insert into ActivityParts (ActivityPartID, KindProjectID, "
                                                       "ActivitTitle, CorporationId, IsAyabZahab) values (?, ?, ?, 1, ?)"));
        int title = 0;
        for (int t = 1; t <= kTypes; ++t) {
            k.addBindValue(t);
            k.addBindValue(t);
            k.addBindValue(QStringLiteral("نوع پروژه %1").arg(t));
            Database::exec(k);
            for (int i = 0; i < kTitlesPerType; ++i) {
                ++title;
                a.addBindValue(title);
                a.addBindValue(t);
                a.addBindValue(i == 0 ? QStringLiteral("اياب و ذهاب") : QStringLiteral("فعاليت %1").arg(title));
                // The commute flag goes only to the first title of each type, titles 1, 9, 17, 25
                // and 33, and the same ids are kept in commuteTitles for the lookup below.
                a.addBindValue(i == 0);
                Database::exec(a);
                if (i == 0)
                    commuteTitles.insert(title);
                titlesOfType[t] << title;
            }
        }
        QSqlQuery p = Database::prepare(QStringLiteral(
            "insert into ProjectDetailes (ProjectDetailID, CostCenterCodeId, SahrhFaliat, ProjectID, KindProjectID, "
            "CoID, SharhProject) values (?, ?, ?, ?, ?, 1, ?)"));
        // Projects take their types in rotation by 1+(i-1)%5: project 1 gets type 1, project 5
        // gets type 5, project 6 gets type 1 and project 7 gets type 2.
        for (int i = 1; i <= o.projects; ++i) {
            p.addBindValue(i);
            p.addBindValue(100 + i);
            p.addBindValue(QStringLiteral("مرکز %1").arg(i));
            p.addBindValue(i);
            p.addBindValue(1 + (i - 1) % kTypes);
            p.addBindValue(QStringLiteral("پروژه %1").arg(i));
            Database::exec(p);
        }
    }
    // Calendar years; remember each day's references and standard hours.
    struct CalDay {
        int dtId;
        int hour;
    };
    QList<int> msIds;
    // For example, year 1400, month 3, day 15 is stored under the key 14000315.
    QHash<int, CalDay> calendar; // key y*10000+m*100+d
    {
        QSqlQuery ms = Database::prepare(QStringLiteral(
            "insert into TbStandardTimeMs (StandardIdMs, FirstDayOfYear, Fyear, YearIsKabise, StandardHour, "
            "StandardMinute, StandardHourNimeTaetil, StandardMinuteNimeTaetil, DayOfNimeTaeetil, TbIsComplted) "
            "values (?, 1, ?, ?, 8, 0, 4, 0, 6, ?)"));
        QSqlQuery dt = Database::prepare(QStringLiteral(
            "insert into TbStandardTimeDt (StandardTimeDtId, StandardIdMs, Month, Day, StandardHour, StandardMinute, "
            "IsHoliday) values (?, ?, ?, ?, ?, 0, ?)"));
        int dtId = 0;
        // The extra calendar year gets calendar rows but no days, since the day loop below stops
        // at years.
        for (int y = 0; y < years + 1; ++y) { // one more year, so a suggestion can run past the last day
            const int fyear = o.firstYear + y;
            ms.addBindValue(y + 1);
            ms.addBindValue(fyear);
            ms.addBindValue(false);
            ms.addBindValue(true);
            Database::exec(ms);
            msIds << y + 1;
            // Because 365 % 7 == 1, each year starts one weekday later than the one before it.
            // Weekday 5 is a four-hour day, and weekday 6 is a zero-hour holiday.
            int weekday = (y * 365) % 7; // 0 = Saturday
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= monthLength(m); ++d, weekday = (weekday + 1) % 7) {
                    const bool friday = weekday == 6;
                    const int hour = friday ? 0 : (weekday == 5 ? 4 : 8);
                    // dtId keeps counting across all years, so every calendar row has its own id.
                    // The map keeps that id and the hours for each day.
                    ++dtId;
                    dt.addBindValue(dtId);
                    dt.addBindValue(y + 1);
                    dt.addBindValue(m);
                    dt.addBindValue(d);
                    dt.addBindValue(hour);
                    dt.addBindValue(friday);
                    Database::exec(dt);
                    calendar.insert(fyear * 10000 + m * 100 + d, {dtId, hour});
                }
        }
    }
    // The days.
    const QList<Schema::Column> columns = Schema::table(QStringLiteral("TimeSheetMasters")).columns;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QStringList names;
    for (const Schema::Column &c : columns)
        names << c.name;
    QSqlQuery master = Database::prepare(QStringLiteral("insert into TimeSheetMasters (%1) values (%2)")
                                             .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    QSqlQuery detail = Database::prepare(QStringLiteral(
        "insert into TimeSheetDetails (ActivityPartID, ProjectDetailID, TimeSheetMsID, StartHour, StartMinute) "
        "values (?, ?, ?, ?, ?)"));
    // The lookup receives title ids as strings. A string that is not a number converts to 0, which
    // is never in the set.
    const CommuteLookup isCommute = [&commuteTitles](const QString &id) { return commuteTitles.contains(id.toInt()); };
    // Day ids run from 1 in date order, with persons in order within each date. That is how lastId
    // and the benchmark's random loads find ids 1..last.
    int id = 0;
    for (int y = 0; y < years; ++y) {
        const int fyear = o.firstYear + y;
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= monthLength(m); ++d) {
                const CalDay cal = calendar.value(fyear * 10000 + m * 100 + d);
                // A zero-hour day is only the Friday of the calendar built above.
                if (cal.hour == 0)
                    continue; // nobody records Fridays
                for (int p = 0; p < persons; ++p) {
                    DayRecord day;
                    day.id = ++id;
                    day.personCode = s.userNames[p];
                    // Every tenth person (p0001, p0011, ...) has the day recorded by p0001;
                    // everyone else records their own days.
                    day.recorderCode = p % 10 == 0 ? s.userNames[0] : day.personCode;
                    day.year = n(fyear);
                    day.month = n(m);
                    day.day = n(d);
                    day.standardIdMs = msIds[y];
                    day.standardTimeDtId = cal.dtId;
                    day.amount(DayAmount::Standard) = {n(cal.hour), QStringLiteral("0")};
                    // kind splits the days: 0-3 are daily leave (4%), 4 is sick leave (1%), and
                    // 5-99 are worked days. Of the worked days, 5-7 are also on a mission and 8-13
                    // start with one hour of leave. Leave days get no allocation rows.
                    const int kind = rnd.bounded(100);
                    if (kind < 4) {
                        day.setFlagRaw(DayFlag::DailyLeave, true);
                    } else if (kind < 5) {
                        day.setFlagRaw(DayFlag::SickLeave, true);
                    } else {
                        if (kind < 8)
                            day.setFlagRaw(DayFlag::Mission, true);
                        if (kind >= 8 && kind < 14) {
                            day.setFlagRaw(DayFlag::LeaveStart, true);
                            day.amount(DayAmount::LeaveStart) = {QStringLiteral("1"), QStringLiteral("0")};
                        }
                        day.setFlagRaw(DayFlag::Lunch, rnd.bounded(2) == 1);
                        day.setFlagRaw(DayFlag::Commute, rnd.bounded(3) == 0);
                        day.amount(DayAmount::Arrival) = {n(7 + rnd.bounded(2)), n(rnd.bounded(60))};
                        day.amount(DayAmount::Lunch) = {QStringLiteral("0"), n(30 + rnd.bounded(31))};
                        const int type = 1 + p % kTypes;
                        // The standard minutes, minus 30 kept for the last row, are spread over
                        // the other rows. With 8 hours and 4 rows: left=450, so rows get 150, 150
                        // and 150, then the last row gets 30, for 480 in all. With one row, that
                        // row is the last, so no division by zero occurs.
                        int left = cal.hour * 60 - 30;
                        for (int r = 0; r < o.rowsPerDay; ++r) {
                            // The project stays of the person's type: type + 5*k. For example,
                            // type 2 with k=3 gives project 17, whose KindProjectID is 1+16%5 = 2.
                            const int project = type + kTypes * rnd.bounded(std::max(1, o.projects / kTypes));
                            // The last row always takes the type's first title, the commute title.
                            // Other rows take titles 1-7 of the type.
                            const int title = titlesOfType[type][r == o.rowsPerDay - 1 ? 0 : 1 + rnd.bounded(
                                                                                                  kTitlesPerType - 1)];
                            const int minutes = r == o.rowsPerDay - 1 ? 30 : std::max(0, left / (o.rowsPerDay - 1 - r));
                            left -= minutes;
                            AllocationRow row;
                            row.projectDetailId = n(project);
                            row.activityPartId = n(title);
                            row.hours = n(minutes / 60);
                            row.minutes = n(minutes % 60);
                            day.rows << row;
                        }
                    }
                    // The amounts are derived from the flags and rows before the bind loop, so the
                    // stored columns hold the computed values.
                    DayComputation::run(day.amounts, day.rows,
                                        {day.flag(DayFlag::DailyLeave), false, day.flag(DayFlag::SickLeave)},
                                        isCommute);
                    // Columns are bound in the same order as the names in the insert. Any column
                    // not matched gets NULL.
                    for (const Schema::Column &c : columns) {
                        DayFlag f;
                        DayAmount a;
                        bool minutes = false;
                        if (c.name == QLatin1String("TimeSheetMsID"))
                            master.addBindValue(day.id);
                        else if (c.name == QLatin1String("PersonalCode"))
                            master.addBindValue(day.personCode);
                        else if (c.name == QLatin1String("Year"))
                            master.addBindValue(day.year);
                        else if (c.name == QLatin1String("Month"))
                            master.addBindValue(day.month);
                        else if (c.name == QLatin1String("ToDate"))
                            master.addBindValue(day.day);
                        else if (c.name == QLatin1String("Kari"))
                            master.addBindValue(false);
                        else if (c.name == QLatin1String("StandardIdMs"))
                            master.addBindValue(day.standardIdMs);
                        else if (c.name == QLatin1String("StandardTimeDtId"))
                            master.addBindValue(day.standardTimeDtId);
                        else if (c.name == QLatin1String("SabtPersonalCode"))
                            master.addBindValue(day.recorderCode);
                        else if (c.name == QLatin1String("Tozihat"))
                            master.addBindValue(QString());
                        else if (DayNames::flagByColumn(c.name, &f))
                            master.addBindValue(day.flag(f));
                        else if (DayNames::amountByColumn(c.name, &a, &minutes))
                            master.addBindValue((minutes ? day.amount(a).minutes : day.amount(a).hours).toInt());
                        else
                            master.addBindValue(QVariant());
                    }
                    Database::exec(master);
                    // Detail rows point at the master through day.id, which was bound to
                    // TimeSheetMsID just above.
                    for (const AllocationRow &r : std::as_const(day.rows)) {
                        detail.addBindValue(r.activityPartId.toInt());
                        detail.addBindValue(r.projectDetailId.toInt());
                        detail.addBindValue(day.id);
                        detail.addBindValue(r.hours.toInt());
                        detail.addBindValue(r.minutes.toInt());
                        Database::exec(detail);
                        ++s.rows;
                    }
                    ++s.days;
                }
            }
        // Progress is printed after each generated year, with running totals.
        if (o.progress) {
            std::printf("  generated %d: %d days, %d rows\n", fyear, s.days, s.rows);
            std::fflush(stdout);
        }
    }
    tx.commit();
    // Each table was filled with explicit ids, and syncIdentity is called for it with its first
    // schema column after the commit.
    for (const char *t : {"TbPass", "KindProjects", "ActivityParts", "ProjectDetailes", "TbStandardTimeMs",
                          "TbStandardTimeDt", "TimeSheetMasters", "TimeSheetDetails"}) {
        const Schema::Table &table = Schema::table(QString::fromLatin1(t));
        Database::syncIdentity(table.name, table.columns.first().name);
    }
    return s;
}

// Builds a day with arrival 8:00, 30 minutes of lunch and ten rows of 45 minutes each, 450 minutes
// in all. Projects cycle 1-5. Rows 0-8 take titles 2-8 (r%7+2: row 7 gives 2), and the last row
// takes title 1, the commute title of type 1.
DayRecord BenchData::savedDay(const QString &person, const CalendarDay &c)
{
    DayRecord d;
    d.personCode = person;
    d.recorderCode = person;
    // The date and calendar references come from the calendar day c, so the day lands on a date
    // the calendar has.
    DayDate::take(d, c, false);
    d.amount(DayAmount::Arrival) = {QStringLiteral("8"), QStringLiteral("0")};
    d.amount(DayAmount::Lunch) = {QStringLiteral("0"), QStringLiteral("30")};
    for (int r = 0; r < 10; ++r) {
        AllocationRow row;
        row.projectDetailId = QString::number(1 + r % 5);
        row.activityPartId = QString::number(r == 9 ? 1 : 2 + r % 7);
        row.hours = QStringLiteral("0");
        row.minutes = QStringLiteral("45");
        d.rows << row;
    }
    return d;
}
