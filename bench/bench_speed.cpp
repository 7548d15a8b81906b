// The store layer's figures beside their raw floors, measured in the same run:
// the save of a day (SQLite, durable and normal commit), one person's month
// report (SQLite and PostgreSQL), concurrent saves on PostgreSQL (1, 8 and 32
// client processes, each with its own connection, against a raw libpq client
// doing the same writes under the same locks) and the day search list.
//
// Runs without arguments: the SQLite store of about 500,000 days is generated
// once beside the program (bench-speed-<days>.db) and reused. The PostgreSQL
// figures need a server named by DORV_BENCH_PG_URL (an empty database is filled
// once by the generator; DORV_BENCH_PG_DAYS sets its size) and are skipped
// without it. Each figure is one line:
//   NAME: project X UNIT, floor Y UNIT, ratio Z
#include "generator.h"

#include "calendar/clock.h"
#include "data/database.h"
#include "data/schema.h"
#include "accounts/pgroles.h"
#include "data/statement.h"
#include "report/monthquery.h"
#include "accounts/userstore.h"
#include "timesheet/daydate.h"
#include "timesheet/daysave.h"
#include "timesheet/timesheetstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <string>

namespace {
using Clock_ = std::chrono::steady_clock;

// Takes a copy and returns the upper middle after sorting: 5, 1, 3 and 2 give 3. The vector must
// not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds from t0 on the steady clock, as a double, so sub-microsecond parts are kept.
double usSince(Clock_::time_point t0) { return std::chrono::duration<double, std::micro>(Clock_::now() - t0).count(); }

// Prints one figure in the format "NAME: project X, floor Y, ratio Z". Project 2.4 ms against
// floor 1.6 ms gives ratio 1.50. The ratio is 0 when the floor is not positive.
void line(const char *name, double project, double floor, const char *unit)
{
    std::printf("%s: project %.3f %s, floor %.3f %s, ratio %.2f\n", name, project, unit, floor, unit,
                floor > 0 ? project / floor : 0.0);
    std::fflush(stdout);
}

// std::exit does not unwind the stack, so open handles and started child processes are left as
// they are when this is called.
[[noreturn]] void die(const QString &what)
{
    std::fprintf(stderr, "error: %s\n", qPrintable(what));
    std::exit(1);
}

// OK, DONE and ROW all count as success, so one check can wrap open, prepare and step alike. Any
// other code ends the program with SQLite's message for db.
void sq(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        die(QStringLiteral("sqlite3 %1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

// Returns the first column of the first row as an int, and 0 when there is no row. A null value,
// such as min over an empty table, also reads as 0. A failing statement ends the program.
int scalar(const QString &text)
{
    QSqlQuery q(Database::connection());
    if (!q.exec(text))
        die(q.lastError().text());
    return q.next() ? q.value(0).toInt() : 0;
}


// Working days of the calendar, latest year first.
QList<CalendarDay> workingDays(int limit)
{
    // Reads the years of the calendar, latest first, on the project's own connection.
    QList<int> years;
    {
        QSqlQuery q(Database::connection());
        q.exec(QStringLiteral("select Fyear from TbStandardTimeMs order by Fyear desc"));
        while (q.next())
            years << q.value(0).toInt();
    }
    QList<CalendarDay> out;
    // Months 1 to 6 are tried with 31 days and 7 to 12 with 30. The lookup's found flag drops
    // dates the calendar lacks, and days with zero standard hours are skipped. Once limit dates
    // are collected, no more lookups are made.
    for (int y : years)
        for (int m = 1; m <= 12 && out.size() < limit; ++m)
            for (int d = 1; d <= (m <= 6 ? 31 : 30) && out.size() < limit; ++d) {
                const CalendarDay c = DayDate::lookup(y, m, d);
                if (c.found && c.standardHour != 0)
                    out << c;
            }
    return out;
}

// A person code no earlier run used (PersonalCode holds 20 characters).
QString runPrefix(const char *tag)
{
    // The milliseconds since the epoch, taken modulo 10^8 and written in base 36, have at most six
    // digits, because 36^6 is more than 10^8. A one-letter tag plus suffixes such as "a" or "-31"
    // therefore stays within the 20 characters. The value repeats after 10^8 ms, about 28 hours.
    return QString::fromLatin1(tag) + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000, 36);
}

// The values of the TimeSheetMasters columns of a day, in the schema's order
// without the key, as texts (null for none) for the raw clients.
QList<QByteArray> columnValues(const DayRecord &d, QStringList *names)
{
    // Follows the schema's column order, so values and names line up with a statement built from
    // the same walk. Each column is matched by name: codes, dates and calendar ids from the day,
    // an empty text for Tozihat, "1" or "0" for flag columns, and the integer minutes or hours for
    // amount columns. Any other column gets "0". Names are collected only when names is not null.
    QList<QByteArray> out;
    for (const Schema::Column &c : Schema::table(QStringLiteral("TimeSheetMasters")).columns) {
        if (c.name == QLatin1String("TimeSheetMsID"))
            continue;
        if (names)
            *names << c.name;
        DayFlag f;
        DayAmount a;
        bool minutes = false;
        if (c.name == QLatin1String("PersonalCode") || c.name == QLatin1String("SabtPersonalCode"))
            out << d.personCode.toUtf8();
        else if (c.name == QLatin1String("Year"))
            out << d.year.toUtf8();
        else if (c.name == QLatin1String("Month"))
            out << d.month.toUtf8();
        else if (c.name == QLatin1String("ToDate"))
            out << d.day.toUtf8();
        else if (c.name == QLatin1String("StandardIdMs"))
            out << QByteArray::number(d.standardIdMs);
        else if (c.name == QLatin1String("StandardTimeDtId"))
            out << QByteArray::number(d.standardTimeDtId);
        else if (c.name == QLatin1String("Tozihat"))
            out << QByteArray("");
        else if (DayNames::flagByColumn(c.name, &f))
            out << QByteArray(d.flag(f) ? "1" : "0");
        else if (DayNames::amountByColumn(c.name, &a, &minutes))
            out << QByteArray::number((minutes ? d.amount(a).minutes : d.amount(a).hours).toInt());
        else
            out << QByteArray("0");
    }
    return out;
}

// ---------------------------------------------------------------- SQLite saves

struct RawSqlite {
    sqlite3 *db = nullptr;
    // Prepared once in the constructor, reset after each step so they can run again, and finalized
    // in the destructor.
    sqlite3_stmt *begin = nullptr, *commit = nullptr, *maxId = nullptr, *master = nullptr, *version = nullptr,
                 *compare = nullptr, *delMaster = nullptr, *delRows = nullptr, *detail = nullptr;
    int columns = 0;

    // Opens an existing file for reading and writing; without the create flag a missing file
    // fails. The 5000 ms busy timeout makes it wait for locks held by the project's connection on
    // the same file instead of failing at once. columnValues is called on an empty day only to
    // learn the column names.
    explicit RawSqlite(const QString &file)
    {
        sq(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
        sqlite3_busy_timeout(db, 5000);
        QStringList names;
        columnValues(DayRecord(), &names);
        columns = int(names.size());
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        // BEGIN IMMEDIATE takes the write lock at once, so no other writer can come between
        // reading the next id and inserting under it.
        prep(&begin, "BEGIN IMMEDIATE");
        prep(&commit, "COMMIT");
        // The next id is the largest id plus one, and 1 on an empty table.
        prep(&maxId, "SELECT coalesce(max(TimeSheetMsID), 0) + 1 FROM TimeSheetMasters");
        prep(&master, QStringLiteral("INSERT INTO TimeSheetMasters (TimeSheetMsID, %1) VALUES (?, %2)")
                          .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                          .toUtf8());
        prep(&version, "INSERT INTO DayVersions (TimeSheetMsID, Version) VALUES (?, 1)");
        prep(&compare, "UPDATE DayVersions SET Version = Version + 1 WHERE TimeSheetMsID = ? AND Version = ?");
        prep(&delMaster, "DELETE FROM TimeSheetMasters WHERE TimeSheetMsID = ?");
        prep(&delRows, "DELETE FROM TimeSheetDetails WHERE TimeSheetMsID = ?");
        prep(&detail, "INSERT INTO TimeSheetDetails (ActivityPartID, ProjectDetailID, TimeSheetMsID, StartHour, "
                      "StartMinute) VALUES (?, ?, ?, ?, ?)");
    }
    ~RawSqlite()
    {
        // sqlite3_finalize on a null statement is a harmless no-op, so a handle that was never
        // prepared is handled as well.
        for (sqlite3_stmt *st : {begin, commit, maxId, master, version, compare, delMaster, delRows, detail})
            sqlite3_finalize(st);
        sqlite3_close(db);
    }
    void prep(sqlite3_stmt **st, const QByteArray &text)
    {
        sq(sqlite3_prepare_v2(db, text.constData(), -1, st, nullptr), db, "prepare");
    }
    // A failed step ends the program. The reset lets the statement run again; SQLite keeps the
    // bindings across a reset.
    void step(sqlite3_stmt *st)
    {
        sq(sqlite3_step(st), db, "step");
        sqlite3_reset(st);
    }
    // Binds every column as text from index first on. SQLITE_TRANSIENT makes SQLite copy each
    // value, which is needed because v is destroyed when the method returns.
    void bindDay(sqlite3_stmt *st, int first, const DayRecord &d)
    {
        const QList<QByteArray> v = columnValues(d, nullptr);
        for (int i = 0; i < v.size(); ++i)
            sqlite3_bind_text(st, first + i, v[i].constData(), int(v[i].size()), SQLITE_TRANSIENT);
    }
    // One insert per allocation row, with all five values bound as integers.
    void rows(int id, const DayRecord &d)
    {
        for (const AllocationRow &r : d.rows) {
            sqlite3_bind_int(detail, 1, r.activityPartId.toInt());
            sqlite3_bind_int(detail, 2, r.projectDetailId.toInt());
            sqlite3_bind_int(detail, 3, id);
            sqlite3_bind_int(detail, 4, r.hours.toInt());
            sqlite3_bind_int(detail, 5, r.minutes.toInt());
            step(detail);
        }
    }
    // One transaction holds the next id, the day, its version row at 1 and its allocation rows.
    // The id is returned so the day can be rewritten later.
    int insert(const DayRecord &d)
    {
        step(begin);
        sq(sqlite3_step(maxId), db, "max");
        const int id = sqlite3_column_int(maxId, 0);
        sqlite3_reset(maxId);
        sqlite3_bind_int(master, 1, id);
        bindDay(master, 2, d);
        step(master);
        sqlite3_bind_int(version, 1, id);
        step(version);
        rows(id, d);
        step(commit);
        return id;
    }
    // The update bumps the version only when it still equals expected, so exactly one changed row
    // means the compare matched. The allocation rows are deleted before the day, then the day is
    // inserted again under the same id with its rows. The version row stays and keeps the bumped
    // value. sqliteSaves passes 1 because each raw day is inserted once and rewritten once.
    void rewriteDay(int id, int expected, const DayRecord &d)
    {
        step(begin);
        sqlite3_bind_int(compare, 1, id);
        sqlite3_bind_int(compare, 2, expected);
        step(compare);
        if (sqlite3_changes(db) != 1)
            die(QStringLiteral("raw rewrite: the version did not match"));
        sqlite3_bind_int(delRows, 1, id);
        step(delRows);
        sqlite3_bind_int(delMaster, 1, id);
        step(delMaster);
        sqlite3_bind_int(master, 1, id);
        bindDay(master, 2, d);
        step(master);
        rows(id, d);
        step(commit);
    }
};

// Times day saves through DaySave against RawSqlite on the same file, first with synchronous FULL
// and then with NORMAL. Rewrites are timed only in the FULL pass.
void sqliteSaves(const QString &file, int rounds)
{
    // When the calendar has fewer working days than rounds, dates repeat modulo their count. The
    // distinct persons keep repeated dates from clashing.
    const QList<CalendarDay> dates = workingDays(rounds);
    // DaySave and todayJalali both read the clock set here, so "today" is the same fixed date for
    // every save of the run.
    Clock::setToday(QDate(2200, 1, 1));
    const QString today = DayDate::todayJalali();
    const SaveUser boss{QStringLiteral("p0001"), true};
    // A callback that returns true for any text it is given.
    auto yes = [](const QString &) { return true; };
    RawSqlite raw(file);
    for (int synchronous : {2, 1}) {
        const QByteArray pragma = "PRAGMA synchronous=" + QByteArray::number(synchronous);
        QSqlQuery(Database::connection()).exec(QString::fromLatin1(pragma));
        sq(sqlite3_exec(raw.db, pragma.constData(), nullptr, nullptr, nullptr), raw.db, "pragma");
        // Each save a new person and date; project and raw alternate, so both
        // see the same load on a shared machine.
        const QString prefix = runPrefix("s");
        QList<DayRecord> mine, theirs;
        QList<int> rawIds;
        std::vector<double> projectNew, rawNew, projectRewrite, rawRewrite;
        for (int i = 0; i < rounds; ++i) {
            mine << BenchData::savedDay(prefix + QStringLiteral("a"), dates[i % dates.size()]);
            theirs << BenchData::savedDay(prefix + QStringLiteral("b"), dates[i % dates.size()]);
            auto t0 = Clock_::now();
            const SaveResult r = DaySave::save(mine[i], boss, today, yes);
            projectNew.push_back(usSince(t0));
            if (!r.ok())
                die(QStringLiteral("save failed: ") + r.messages.join(QLatin1Char(' ')) + r.detail);
            t0 = Clock_::now();
            rawIds << raw.insert(theirs[i]);
            rawNew.push_back(usSince(t0));
        }
        // Changing the remarks makes the save write a changed day. r.inserted must be false, which
        // shows the save found the day stored in the first loop.
        if (synchronous == 2) {
            for (int i = 0; i < rounds; ++i) {
                mine[i].remarks = QStringLiteral("again");
                auto t0 = Clock_::now();
                const SaveResult r = DaySave::save(mine[i], boss, today, yes);
                projectRewrite.push_back(usSince(t0));
                if (!r.ok() || r.inserted)
                    die(QStringLiteral("rewrite failed: ") + r.messages.join(QLatin1Char(' ')) + r.detail);
                t0 = Clock_::now();
                raw.rewriteDay(rawIds[i], 1, theirs[i]);
                rawRewrite.push_back(usSince(t0));
            }
            // The medians are in microseconds; dividing by 1000 prints milliseconds.
            line("save-new-full", median(projectNew) / 1000, median(rawNew) / 1000, "ms");
            line("save-rewrite-full", median(projectRewrite) / 1000, median(rawRewrite) / 1000, "ms");
        } else {
            line("save-new-normal", median(projectNew) / 1000, median(rawNew) / 1000, "ms");
        }
    }
}

// ---------------------------------------------------------------- month report

// The month report's statements as a raw client writes them.
struct MonthTexts {
    // The four statement texts of the month report, filled in by monthTexts.
    QByteArray names, days, rows, approval;
};

// Builds the statements with numbered parameters: $n for libpq when positionalDollar is set, ?n
// for SQLite otherwise, so p(2) gives "$2" or "?2". The day list selects exactly the columns
// MonthQuery::dayColumns names, with the ms. prefix.
MonthTexts monthTexts(bool positionalDollar)
{
    QStringList cols;
    for (const QString &c : MonthQuery::dayColumns())
        cols << QStringLiteral("ms.") + c;
    auto p = [positionalDollar](int n) {
        return positionalDollar ? QStringLiteral("$%1").arg(n) : QStringLiteral("?%1").arg(n);
    };
    MonthTexts t;
    t.names = QStringLiteral("select UserName, PersonName from TbPass where UserName = %1 order by IDPass").arg(p(1)).toUtf8();
    t.days = QStringLiteral("select %1 from TimeSheetMasters ms inner join TbStandardTimeDt sd on ms.StandardTimeDtId = "
                            "sd.StandardTimeDtId where ms.PersonalCode = %2 and ms.Year = %3 and ms.Month = %4 "
                            "order by sd.StandardTimeDtId, ms.TimeSheetMsID")
                 .arg(cols.join(QStringLiteral(", ")), p(1), p(2), p(3))
                 .toUtf8();
    t.rows = QStringLiteral("select dt.TimeSheetDtID, dt.TimeSheetMsID, dt.ProjectDetailID, dt.ActivityPartID, "
                            "dt.StartHour, dt.StartMinute, p.SharhProject, p.SahrhFaliat, a.ActivitTitle "
                            "from TimeSheetMasters ms inner join TbStandardTimeDt sd on ms.StandardTimeDtId = "
                            "sd.StandardTimeDtId inner join TimeSheetDetails dt on dt.TimeSheetMsID = ms.TimeSheetMsID "
                            "left join ProjectDetailes p on p.ProjectDetailID = dt.ProjectDetailID "
                            "left join ActivityParts a on a.ActivityPartID = dt.ActivityPartID "
                            "where ms.PersonalCode = %1 and ms.Year = %2 and ms.Month = %3 "
                            "order by dt.TimeSheetMsID, dt.TimeSheetDtID")
                 .arg(p(1), p(2), p(3))
                 .toUtf8();
    t.approval = QStringLiteral("select TaeedKonnade1, TaeedKonnade2 from TaeedTimSheet where PersonCode = %1 "
                                "and Year = %2 and Month = %3")
                     .arg(p(1), p(2), p(3))
                     .toUtf8();
    return t;
}

// An untimed first run warms the caches. A timed run that returns no days ends the program, so a
// wrong filter cannot give a fast but empty figure. It returns the median in ms.
double projectMonth(const MonthFilter &f, int rounds)
{
    MonthQuery::run(f);
    std::vector<double> us;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock_::now();
        const MonthResult r = MonthQuery::run(f);
        us.push_back(usSince(t0));
        if (r.days.isEmpty())
            die(QStringLiteral("the month has no days"));
    }
    return median(us) / 1000;
}

// Uses its own read-only connection and prepares the four statements once. Each round binds, steps
// every row and touches every column of all four. The names statement takes only the person, so
// years and months are bound only for the others.
double sqliteMonthFloor(const QString &file, const MonthFilter &f, int rounds)
{
    sqlite3 *db = nullptr;
    sq(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    const MonthTexts t = monthTexts(false);
    sqlite3_stmt *st[4];
    const QByteArray *texts[4] = {&t.names, &t.days, &t.rows, &t.approval};
    for (int i = 0; i < 4; ++i)
        sq(sqlite3_prepare_v2(db, texts[i]->constData(), -1, &st[i], nullptr), db, "prepare");
    const QByteArray person = f.personCode.toUtf8(), year = f.year.toUtf8(), month = f.month.toUtf8();
    std::vector<double> us;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock_::now();
        for (int s = 0; s < 4; ++s) {
            sqlite3_bind_text(st[s], 1, person.constData(), -1, SQLITE_STATIC);
            if (s > 0) {
                // The approval row keeps numbers, the days keep texts.
                if (s == 3) {
                    sqlite3_bind_int(st[s], 2, f.year.toInt());
                    sqlite3_bind_int(st[s], 3, f.month.toInt());
                } else {
                    sqlite3_bind_text(st[s], 2, year.constData(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(st[s], 3, month.constData(), -1, SQLITE_STATIC);
                }
            }
            // The sum reads each text's length and each number's value, so every column is
            // actually fetched. The result is then thrown away.
            long long sink = 0;
            while (sqlite3_step(st[s]) == SQLITE_ROW) {
                const int n = sqlite3_column_count(st[s]);
                for (int c = 0; c < n; ++c) {
                    if (sqlite3_column_type(st[s], c) == SQLITE_TEXT)
                        sink += sqlite3_column_bytes(st[s], c) + (sqlite3_column_text(st[s], c) ? 1 : 0);
                    else
                        sink += sqlite3_column_int64(st[s], c);
                }
            }
            // SQLITE_STATIC is allowed because person, year and month outlive the loop. The reset
            // readies each statement for the next round.
            sqlite3_reset(st[s]);
            (void)sink;
        }
        us.push_back(usSince(t0));
    }
    for (sqlite3_stmt *s : st)
        sqlite3_finalize(s);
    sqlite3_close(db);
    return median(us) / 1000;
}

// ---------------------------------------------------------------- PostgreSQL

QByteArray conninfo(const StoreLocation &l)
{
    // Builds a libpq keyword string with each value in single quotes. The password comes from
    // Settings when the location has none.
    QString password = l.password.isEmpty() ? Settings::databasePassword() : l.password;
    return QStringLiteral("host='%1' port=%2 dbname='%3' user='%4' password='%5'")
        .arg(l.host)
        .arg(l.port)
        .arg(l.databaseName, l.user, password)
        .toUtf8();
}

PGconn *pgConnect(const StoreLocation &l)
{
    // A connection that does not reach CONNECTION_OK ends the program with libpq's message.
    PGconn *c = PQconnectdb(conninfo(l).constData());
    if (PQstatus(c) != CONNECTION_OK)
        die(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(c))));
    return c;
}

void pgOk(PGconn *c, PGresult *r, const char *what)
{
    // Both command and row results count as success. Anything else ends the program with the
    // connection's error message.
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        die(QStringLiteral("libpq %1: %2").arg(QLatin1String(what), QString::fromUtf8(PQerrorMessage(c))));
}

void pgPrepare(PGconn *c, const char *name, const QByteArray &text)
{
    // With no parameter types given, the server infers each parameter's type from the statement.
    PGresult *r = PQprepare(c, name, text.constData(), 0, nullptr);
    pgOk(c, r, name);
    PQclear(r);
}

// The PostgreSQL counterpart of sqliteMonthFloor, on its own libpq connection. All values are sent
// as text and the server converts them to the column types, so the approval statement needs no
// separate binding. The names statement is given only the first value. Each field's length and
// first byte are read so every value is fetched.
double pgMonthFloor(const StoreLocation &l, const MonthFilter &f, int rounds)
{
    PGconn *c = pgConnect(l);
    const MonthTexts t = monthTexts(true);
    const char *names[4] = {"names", "days", "rows", "approval"};
    const QByteArray *texts[4] = {&t.names, &t.days, &t.rows, &t.approval};
    for (int i = 0; i < 4; ++i)
        pgPrepare(c, names[i], *texts[i]);
    const QByteArray person = f.personCode.toUtf8(), year = f.year.toUtf8(), month = f.month.toUtf8();
    const char *values[3] = {person.constData(), year.constData(), month.constData()};
    std::vector<double> us;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock_::now();
        for (int s = 0; s < 4; ++s) {
            PGresult *r = PQexecPrepared(c, names[s], s == 0 ? 1 : 3, values, nullptr, nullptr, 0);
            pgOk(c, r, names[s]);
            long long sink = 0;
            for (int row = 0; row < PQntuples(r); ++row)
                for (int col = 0; col < PQnfields(r); ++col)
                    sink += PQgetlength(r, row, col) + (PQgetisnull(r, row, col) ? 0 : PQgetvalue(r, row, col)[0]);
            (void)sink;
            PQclear(r);
        }
        us.push_back(usSince(t0));
    }
    PQfinish(c);
    return median(us) / 1000;
}

// The password of a load client's own role.
QString rolePassword(const QString &person) { return QStringLiteral("pw-") + person; }

// One load client, in its own process: connects, says "ready", waits for "go",
// saves its share of days and prints "saved refused failed".
int loadWorker(const QStringList &args)
{
    // --load-worker MODE PERSON FIRST STEP COUNT
    const QString mode = args.value(2), person = args.value(3);
    // Arguments are the program, --load-worker, then mode, person, first, step and count from
    // index 2 on.
    const int first = args.value(4).toInt(), step = args.value(5).toInt(), count = args.value(6).toInt();
    // The URL comes from the environment, which each worker inherits from the parent process.
    const StoreLocation l = StoreLocation::parse(qEnvironmentVariable("DORV_BENCH_PG_URL"));
    Database::configure(l);
    // "roles": the client is a clerk connected as their own role, as the
    // desktop connects, under the server's row policies.
    const bool ownRole = mode == QLatin1String("roles");
    // "roles" connects through PgRoles as the person's own role. Every other mode opens the
    // default connection.
    if (ownRole) {
        if (!PgRoles::connectAs(person, rolePassword(person)))
            die(QStringLiteral("the server refused the role of %1").arg(person));
    } else {
        Database::open();
    }
    // The worker uses dates first, first+step and so on up to first+step*(count-1). The check
    // needs that last index plus one: client 3 of 8 with 50 days uses indexes 3 to 395 and needs
    // 396 dates.
    const QList<CalendarDay> dates = workingDays(first + step * count + 1);
    if (dates.size() < first + step * (count - 1) + 1)
        die(QStringLiteral("the calendar has too few working days"));
    int saved = 0, refused = 0, failed = 0;
    QList<DayRecord> days;
    // The days are built before "ready", so building them is not timed.
    for (int i = 0; i < count; ++i)
        days << BenchData::savedDay(person, dates[first + i * step]);
    // The same fixed "today" as the parent, so the worker's saves see the same date.
    Clock::setToday(QDate(2200, 1, 1));
    const QString today = DayDate::todayJalali();
    if (mode == QLatin1String("project") || ownRole) {
        // A clerk saves as themself without the boss flag, while the project mode saves as p0001
        // with it.
        const SaveUser boss = ownRole ? SaveUser{person, false} : SaveUser{QStringLiteral("p0001"), true};
        auto yes = [](const QString &) { return true; };
        // endl flushes "ready" to the parent, then getline blocks until the parent writes "go", so
        // all workers start together.
        std::string go;
        std::cout << "ready" << std::endl;
        std::getline(std::cin, go);
        for (DayRecord &d : days) {
            const SaveResult r = DaySave::save(d, boss, today, yes);
            (r.ok() ? saved : r.outcome == SaveResult::Refused ? refused : failed)++;
        }
    } else {
        // The same writes under the same locks as the save: the shared
        // store-wide lock and the person's lock, the month's approval, the
        // calendar day, the person's day on the date, the next identifier, the
        // day and its rows in one statement each.
        Database::close();
        // The raw client uses its own libpq connection in place of the project's connection, which
        // was closed just before.
        PGconn *c = pgConnect(l);
        QStringList names;
        columnValues(DayRecord(), &names);
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("$%1").arg(i + 2);
        // Both advisory locks are transaction-scoped, so COMMIT or ROLLBACK releases them without
        // a separate unlock.
        pgPrepare(c, "lock", "select pg_advisory_xact_lock_shared(7401310, 0), "
                             "pg_advisory_xact_lock(7401310, hashtext(lower($1)))");
        pgPrepare(c, "approval", "select TaeedKonnade1 from TaeedTimSheet where PersonCode = $1 and Year = $2::int "
                                 "and Month = $3::int");
        pgPrepare(c, "calendar", "select d.StandardTimeDtId from TbStandardTimeMs m inner join TbStandardTimeDt d on "
                                 "m.StandardIdMs = d.StandardIdMs where m.Fyear = $1::int and d.Month = $2::int "
                                 "and d.Day = $3::int");
        pgPrepare(c, "find", "select min(TimeSheetMsID) from TimeSheetMasters where PersonalCode = $1 and Year = $2 "
                             "and Month = $3 and ToDate = $4");
        // Takes the id from the sequence behind TimeSheetMsID. nextval is not undone by a
        // rollback.
        pgPrepare(c, "nextid", "select nextval(pg_get_serial_sequence('timesheetmasters', 'timesheetmsid'))");
        pgPrepare(c, "version", "insert into DayVersions (TimeSheetMsID, Version) values ($1, 1)");
        pgPrepare(c, "master", QStringLiteral("insert into TimeSheetMasters (TimeSheetMsID, %1) values "
                                              "($1, %2)")
                                   .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                   .toUtf8());
        // The statement holds ten tuples, 50 parameters in all, and exec passes five values per
        // allocation row. A day with ten rows fits it; any other count makes the exec fail, and
        // the day counts as failed.
        QStringList tuples;
        for (int i = 0; i < 10; ++i)
            tuples << QStringLiteral("($%1, $%2, $%3, $%4, $%5)")
                          .arg(i * 5 + 1)
                          .arg(i * 5 + 2)
                          .arg(i * 5 + 3)
                          .arg(i * 5 + 4)
                          .arg(i * 5 + 5);
        pgPrepare(c, "rows", (QStringLiteral("insert into TimeSheetDetails (ActivityPartID, ProjectDetailID, "
                                             "TimeSheetMsID, StartHour, StartMinute) values ") +
                              tuples.join(QStringLiteral(", ")))
                                 .toUtf8());
        // Sends every value as text and returns the first column of the first row, or an empty
        // array when there is no row or the value is null. The result is cleared before a failure
        // is thrown as DbError, so the caller can roll back.
        auto exec = [c](const char *name, const QList<QByteArray> &v) {
            std::vector<const char *> p;
            for (const QByteArray &b : v)
                p.push_back(b.constData());
            PGresult *r = PQexecPrepared(c, name, int(p.size()), p.data(), nullptr, nullptr, 0);
            const ExecStatusType s = PQresultStatus(r);
            const bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
            QByteArray first = ok && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QByteArray(PQgetvalue(r, 0, 0))
                                                                                : QByteArray();
            PQclear(r);
            if (!ok)
                throw DbError(QString::fromUtf8(PQerrorMessage(c)));
            return first;
        };
        // For statements without parameters. A failure ends the process.
        auto simple = [c](const char *text) {
            PGresult *r = PQexec(c, text);
            pgOk(c, r, text);
            PQclear(r);
        };
        std::string go;
        std::cout << "ready" << std::endl;
        std::getline(std::cin, go);
        // An approved month and a missing calendar day throw and count as failed. An existing day
        // for the person on that date rolls back and counts as refused. Only days that pass all
        // checks are inserted and committed.
        for (const DayRecord &d : days) {
            try {
                simple("BEGIN");
                const QByteArray p = d.personCode.toUtf8();
                exec("lock", {p});
                if (!exec("approval", {p, d.year.toUtf8(), d.month.toUtf8()}).isEmpty())
                    throw DbError(QStringLiteral("approved"));
                if (exec("calendar", {d.year.toUtf8(), d.month.toUtf8(), d.day.toUtf8()}).isEmpty())
                    throw DbError(QStringLiteral("no calendar day"));
                // min() always returns one row, which is null when no day exists, and exec turns
                // that null into an empty array.
                if (!exec("find", {p, d.year.toUtf8(), d.month.toUtf8(), d.day.toUtf8()}).isEmpty()) {
                    simple("ROLLBACK");
                    ++refused;
                    continue;
                }
                const QByteArray id = exec("nextid", {});
                exec("master", QList<QByteArray>{id} + columnValues(d, nullptr));
                exec("version", {id});
                QList<QByteArray> rows;
                for (const AllocationRow &r : d.rows)
                    rows << r.activityPartId.toUtf8() << r.projectDetailId.toUtf8() << id << r.hours.toUtf8()
                         << r.minutes.toUtf8();
                exec("rows", rows);
                simple("COMMIT");
                ++saved;
            } catch (const DbError &) {
                simple("ROLLBACK");
                ++failed;
            }
        }
        PQfinish(c);
    }
    // The three counts on one line, separated by spaces, in the order the parent reads them.
    std::cout << saved << ' ' << refused << ' ' << failed << std::endl;
    return 0;
}

// perSecond is the number of saved days per second. lost and doubled are filled from the store
// after the run.
struct LoadResult {
    double perSecond = 0;
    int saved = 0, refused = 0, failed = 0, lost = 0, doubled = 0;
};

// Starts `clients` worker processes and times them from "go" to the last one done.
LoadResult load(const QString &mode, int clients, bool samePerson, int perClient)
{
    // Each call gets a new prefix: "r" for raw, "l" for project and roles.
    const QString prefix = runPrefix(mode == QLatin1String("raw") ? "r" : "l");
    QList<QProcess *> procs;
    for (int k = 0; k < clients; ++k) {
        auto *p = new QProcess;
        // stderr goes straight to the parent's stderr. stdout stays readable for "ready" and the
        // counts.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With samePerson every client saves for the one person named by the prefix; otherwise
        // client k is prefix-k.
        const QString person = samePerson ? prefix : prefix + QStringLiteral("-%1").arg(k);
        // Each client its own user with a login role (made on the
        // administrator's connection, as dorv-admin user add makes it).
        if (mode == QLatin1String("roles") && UserStore::usersNamed(person).isEmpty())
            UserStore::addUser(person, rolePassword(person), person, QString(), false);
        // Clients of one person take dates in turn, so no two of them aim at the same date: with 8
        // clients, client 2 takes dates 2, 10, 18 and so on. Separate persons all start at date 0
        // with step 1.
        const int first = samePerson ? k : 0, step = samePerson ? clients : 1;
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--load-worker"), mode, person, QString::number(first), QString::number(step),
                  QString::number(perClient)});
        procs << p;
    }
    // Waits for every client's "ready" line, up to 120 s per wait.
    for (QProcess *p : procs) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(120000))
                die(QStringLiteral("a load client did not start"));
        if (p->readLine().trimmed() != "ready")
            die(QStringLiteral("a load client failed"));
    }
    // The clock starts only once all clients are ready, so starting processes and building days
    // are not timed.
    const auto t0 = Clock_::now();
    for (QProcess *p : procs)
        p->write("go\n");
    LoadResult r;
    for (QProcess *p : procs) {
        // Each worker gets up to 600 s. Fields it did not print read as 0.
        p->waitForFinished(600000);
        const QList<QByteArray> f = p->readAll().trimmed().split(' ');
        r.saved += f.value(0).toInt();
        r.refused += f.value(1).toInt();
        r.failed += f.value(2).toInt();
    }
    // Seconds from "go" until the last worker's counts are read.
    const double seconds = usSince(t0) / 1e6;
    qDeleteAll(procs);
    r.perSecond = r.saved / seconds;
    const QString like = QStringLiteral("'%1%'").arg(prefix);
    // Counts the days stored for this call's persons. Stored days fewer than those reported saved
    // count as lost; extra stored days plus person-and-date groups with more than one day count as
    // doubled. For example, 400 saved and 398 present give 2 lost.
    const int present = scalar(QStringLiteral("select count(*) from TimeSheetMasters where PersonalCode like %1").arg(like));
    r.lost = std::max(0, r.saved - present);
    r.doubled = std::max(0, present - r.saved) +
                scalar(QStringLiteral("select count(*) from (select PersonalCode from TimeSheetMasters where "
                                      "PersonalCode like %1 group by PersonalCode, Year, Month, ToDate "
                                      "having count(*) > 1) x")
                           .arg(like));
    return r;
}

void postgres(int rounds)
{
    // Without the URL both PostgreSQL parts are skipped with one line, and the SQLite figures
    // still run.
    const QString url = qEnvironmentVariable("DORV_BENCH_PG_URL");
    if (url.isEmpty()) {
        std::printf("month-postgresql, pg-saves-*: skipped (DORV_BENCH_PG_URL is not set)\n");
        return;
    }
    const StoreLocation l = StoreLocation::parse(url);
    Database::configure(l);
    Database::open(true);
    // A store with no day is filled once. Later runs reuse it.
    if (TimesheetStore::lastId() == 0) {
        const int days = qEnvironmentVariableIsSet("DORV_BENCH_PG_DAYS") ? qEnvironmentVariableIntValue("DORV_BENCH_PG_DAYS")
                                                                        : 500000;
        QElapsedTimer t;
        t.start();
        const BenchData::Summary s = BenchData::generate(BenchData::personsFor(days, 10), 10);
        QSqlQuery(Database::connection()).exec(QStringLiteral("ANALYZE"));
        std::printf("generated the PostgreSQL store: %d days, %d rows in %.0f s\n", s.days, s.rows, t.elapsed() / 1e3);
    }
    std::printf("PostgreSQL store %s: %d days\n", qPrintable(l.display()),
                scalar(QStringLiteral("select count(*) from TimeSheetMasters")));
    // Uses the third calendar year, month 7, and the fixed person code p0001.
    const int year = scalar(QStringLiteral("select min(Fyear) from TbStandardTimeMs")) + 2;
    const MonthFilter f = MonthFilter{QStringLiteral("p0001"), QString::number(year), QStringLiteral("7")}.normalized();
    // Project and floor alternate in blocks, so both see the same load.
    std::vector<double> pr, fl;
    // Five blocks of rounds/5 each, with project and floor taking turns. The printed figure is the
    // median of the block medians.
    for (int block = 0; block < 5; ++block) {
        pr.push_back(projectMonth(f, rounds / 5));
        fl.push_back(pgMonthFloor(l, f, rounds / 5));
    }
    line("month-postgresql", median(pr), median(fl), "ms");
    Database::close();

    // The load phase reopens without the true argument. This connection makes the role users and
    // counts lost and doubled days.
    Database::configure(l);
    Database::open();
    for (bool same : {false, true}) {
        for (int clients : {1, 8, 32}) {
            // 400 saves per client for 1 client and 50 for 8. For 32 clients, 400/32 is 12, so the
            // floor of 20 applies.
            const int perClient = std::max(20, 400 / clients);
            const LoadResult p = load(QStringLiteral("project"), clients, same, perClient);
            const LoadResult r = load(QStringLiteral("raw"), clients, same, perClient);
            // Clerks on their own roles are measured only for separate persons, and are compared
            // with the raw floor of the same size.
            const QByteArray name = "pg-saves-" + QByteArray::number(clients) + (same ? "-same-person" : "");
            if (!same) {
                // The same saves by clerks each connected as their own role.
                const LoadResult o = load(QStringLiteral("roles"), clients, false, perClient);
                std::printf("%s-own-roles: project %.0f saves/s, floor %.0f saves/s, ratio %.2f (%d saved, %d lost, "
                            "%d doubled, %d refused, %d failed)\n",
                            name.constData(), o.perSecond, r.perSecond, r.perSecond > 0 ? o.perSecond / r.perSecond : 0.0,
                            o.saved, o.lost, o.doubled, o.refused, o.failed);
            }
            std::printf("%s: project %.0f saves/s, floor %.0f saves/s, ratio %.2f (project: %d saved, %d lost, "
                        "%d doubled, %d refused, %d failed; raw: %d saved, %d lost, %d doubled, %d refused, %d failed)\n",
                        name.constData(), p.perSecond, r.perSecond, r.perSecond > 0 ? p.perSecond / r.perSecond : 0.0,
                        p.saved, p.lost, p.doubled, p.refused, p.failed, r.saved, r.lost, r.doubled, r.refused,
                        r.failed);
            std::fflush(stdout);
        }
    }
    Database::close();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Worker mode is checked before option parsing, so the worker's plain arguments are never read
    // as options.
    if (args.value(1) == QLatin1String("--load-worker"))
        return loadWorker(args);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("store"), QStringLiteral("SQLite store to use or fill."), QStringLiteral("path")});
    options.addOption({QStringLiteral("days"), QStringLiteral("Days of a store to generate (about)."),
                       QStringLiteral("n"), QStringLiteral("500000")});
    options.addOption({QStringLiteral("rounds"), QStringLiteral("Repetitions per figure."), QStringLiteral("n"),
                       QStringLiteral("200")});
    options.addOption({QStringLiteral("only"), QStringLiteral("sqlite or postgresql"), QStringLiteral("part")});
    options.process(app);
    const int rounds = options.value(QStringLiteral("rounds")).toInt();
    const QString only = options.value(QStringLiteral("only"));
    try {
        if (only != QLatin1String("postgresql")) {
            // The default file sits beside the program and is named from the --days text, so
            // --days 500000 gives bench-speed-500000.db.
            const QString file = options.isSet(QStringLiteral("store"))
                                     ? options.value(QStringLiteral("store"))
                                     : QCoreApplication::applicationDirPath() +
                                           QStringLiteral("/bench-speed-%1.db").arg(options.value(QStringLiteral("days")));
            StoreLocation where;
            where.file = file;
            Database::configure(where);
            Database::open(true);
            // Only an empty store is filled. A store left from an earlier run is measured as it
            // is.
            if (TimesheetStore::lastId() == 0) {
                BenchData::Options o;
                o.progress = true;
                QElapsedTimer t;
                t.start();
                const BenchData::Summary s =
                    BenchData::generate(BenchData::personsFor(options.value(QStringLiteral("days")).toInt(), 10), 10, o);
                QSqlQuery(Database::connection()).exec(QStringLiteral("ANALYZE"));
                std::printf("generated %d persons x %d years: %d days, %d rows in %.1f s\n", s.persons, s.years, s.days,
                            s.rows, t.elapsed() / 1000.0);
            }
            std::printf("SQLite store %s: %d days, %d allocation rows\n", qPrintable(QFileInfo(file).absoluteFilePath()),
                        scalar(QStringLiteral("select count(*) from TimeSheetMasters")),
                        scalar(QStringLiteral("select count(*) from TimeSheetDetails")));
            std::fflush(stdout);
            sqliteSaves(file, rounds);
            // The same month as the PostgreSQL part: third calendar year, month 7, person p0001.
            const int year = scalar(QStringLiteral("select min(Fyear) from TbStandardTimeMs")) + 2;
            const MonthFilter f =
                MonthFilter{QStringLiteral("p0001"), QString::number(year), QStringLiteral("7")}.normalized();
            std::vector<double> pr, fl;
            for (int block = 0; block < 5; ++block) {
                pr.push_back(projectMonth(f, rounds / 5));
                fl.push_back(sqliteMonthFloor(file, f, rounds / 5));
            }
            line("month-sqlite", median(pr), median(fl), "ms");
            Database::close();
        }
        // Any --only value other than sqlite, empty included, runs the PostgreSQL part.
        if (only != QLatin1String("sqlite"))
            postgres(rounds);
    } catch (const DbError &e) {
        // A DbError from either part ends the program with exit code 1.
        die(e.message());
    }
    return 0;
}
