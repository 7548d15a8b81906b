// Figures for the timesheet core on a large store: the save of a day with 10
// allocation rows (durable commit) against the raw SQLite floor of the same
// writes, loading a day, previous/next, the date suggestion and what the form
// does on opening. Run by hand:
//   bench_timesheet [--file STORE.db] [--days N] [--years Y] [--rounds R] [--synchronous N]
// A --file that already holds days is reused as it stands; otherwise the
// generator fills it (a temporary file when none is named).
#include "generator.h"

#include "calendar/clock.h"
#include "data/database.h"
#include "data/schema.h"
#include "timesheet/daydate.h"
#include "timesheet/daylifecycle.h"
#include "timesheet/daysave.h"
#include "timesheet/timesheetstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {
using Clock_ = std::chrono::steady_clock;

// Three figures in microseconds, read from a sorted sample.
struct Stats {
    double median = 0, p95 = 0, max = 0;
};

// The vector is sorted by value, then the median is taken at index size/2 and p95 at size*95/100,
// capped at the last index. With 200 samples that gives us[100], us[190] and us[199]. It needs at
// least one sample.
Stats stats(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 95 / 100)], us.back()};
}

// Calls op with round numbers 0..rounds-1 and times each call alone on the steady clock, then
// reduces the times as stats does. An exception thrown by op leaves before any figure is made.
Stats measure(int rounds, const std::function<void(int)> &op)
{
    std::vector<double> us;
    us.reserve(size_t(rounds));
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock_::now();
        op(i);
        us.push_back(std::chrono::duration<double, std::micro>(Clock_::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 95 / 100)], us.back()};
}

void print(const char *what, const Stats &s)
{
    // The label is padded to 52 columns so all figures line up, and the flush makes each line show
    // at once when output is piped.
    std::printf("%-52s median %9.1f us   p95 %9.1f us   max %9.1f us\n", what, s.median, s.p95, s.max);
    std::fflush(stdout);
}

// OK, DONE and ROW all count as success, because a step returns DONE or ROW. Any other code prints
// SQLite's message and ends the process at once, without passing through main's DbError handler.
void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite3 %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

int TestDbCount(const QString &table)
{
    // The table name is spliced into the SQL text, so it is only given literal names. It returns 0
    // when no row comes back.
    QSqlQuery q = Database::run(QStringLiteral("select count(*) from %1").arg(table));
    return q.next() ? q.value(0).toInt() : 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("file"), QStringLiteral("SQLite store to use or fill."), QStringLiteral("path")});
    options.addOption({QStringLiteral("days"), QStringLiteral("Days to generate (about)."), QStringLiteral("n"),
                       QStringLiteral("500000")});
    options.addOption({QStringLiteral("years"), QStringLiteral("Years to spread them over."), QStringLiteral("n"),
                       QStringLiteral("10")});
    options.addOption({QStringLiteral("rounds"), QStringLiteral("Repetitions per figure."), QStringLiteral("n"),
                       QStringLiteral("200")});
    options.addOption({QStringLiteral("synchronous"),
                       QStringLiteral("Override PRAGMA synchronous on both connections (0 = OFF, to see the cost "
                                      "above the disk's flush; the targets are for the default, durable mode)."),
                       QStringLiteral("n")});
    options.process(app);
    // rounds sets the number of samples per figure, the number of free dates collected and the
    // number of days prepared for saving.
    const int rounds = options.value(QStringLiteral("rounds")).toInt();

    try {
        // The temporary directory lives to the end of the try block, so a default bench.db is
        // removed on exit. When --file is given, the directory is not used.
        QTemporaryDir dir;
        const QString file = options.isSet(QStringLiteral("file")) ? options.value(QStringLiteral("file"))
                                                                   : dir.filePath(QStringLiteral("bench.db"));
        StoreLocation where;
        where.dialect = Dialect::SQLite;
        where.file = file;
        Database::configure(where);
        Database::open(true);
        // An id of 0 is taken as an empty store. A store that already has days is used as it
        // stands, so --days and --years only matter when filling.
        if (TimesheetStore::lastId() == 0) {
            const int years = options.value(QStringLiteral("years")).toInt();
            const int persons = BenchData::personsFor(options.value(QStringLiteral("days")).toInt(), years);
            BenchData::Options o;
            o.progress = true;
            QElapsedTimer t;
            t.start();
            const BenchData::Summary s = BenchData::generate(persons, years, o);
            std::printf("generated %d persons x %d years: %d days, %d rows in %.1f s\n", s.persons, s.years, s.days,
                        s.rows, t.elapsed() / 1000.0);
        }
        const int days = TestDbCount(QStringLiteral("TimeSheetMasters"));
        const int rows = TestDbCount(QStringLiteral("TimeSheetDetails"));
        // The override is set on the Qt connection here. The value is then read back and given to
        // the raw connection below, so both run in the same mode.
        if (options.isSet(QStringLiteral("synchronous")))
            Database::run(QStringLiteral("PRAGMA synchronous=%1").arg(options.value(QStringLiteral("synchronous")).toInt()));
        QSqlQuery sync = Database::run(QStringLiteral("PRAGMA synchronous"));
        const int synchronous = sync.next() ? sync.value(0).toInt() : -1;
        sync = QSqlQuery();
        QSqlQuery mode = Database::run(QStringLiteral("PRAGMA journal_mode"));
        const QString journal = mode.next() ? mode.value(0).toString() : QString();
        mode = QSqlQuery();
        std::printf("store %s: %d days, %d allocation rows; journal %s, synchronous %d (2 = FULL: fsync per commit)\n",
                    qPrintable(file), days, rows, qPrintable(journal), synchronous);

        // Dates to save new days on: the working days of the year after the last stored one.
        int ly = 0, lm = 0, ld = 0;
        TimesheetStore::lastStoredDate(&ly, &lm, &ld);
        QList<CalendarDay> free;
        // (a rerun on the same file saves into the last year again: the save
        // does not refuse a second day of a person and date)
        for (int year : {ly + 1, ly})
            for (int m = 1; m <= 12 && free.size() < rounds; ++m)
                for (int d = 1; d <= (m <= 6 ? 31 : 30) && free.size() < rounds; ++d) {
                    // The scan gives every month 31 or 30 days. Dates the calendar lacks come back
                    // not found and are skipped. Year ly+1 is scanned before ly, and the scan
                    // stops once rounds dates are found.
                    const CalendarDay c = DayDate::lookup(year, m, d);
                    // A zero standard hour marks a holiday, so only the 8- and 4-hour days are
                    // kept.
                    if (c.found && c.standardHour != 0)
                        free << c;
                }
        if (free.isEmpty())
            throw DbError(QStringLiteral("the store has no calendar year after its last day"));
        // Today is pinned to a fixed date, so todayJalali and every save below see the same today
        // on each run.
        Clock::setToday(QDate(2200, 1, 1));
        const QString today = DayDate::todayJalali();
        const SaveUser boss{QStringLiteral("p0001"), true};
        // A callback for the save that answers true to any string it is given.
        auto yes = [](const QString &) { return true; };
        // The fixed seed makes the random ids loaded below the same on every run.
        QRandomGenerator rnd(7);
        // This is read before any save, so random loads draw only from ids that the store already
        // held.
        const int last = TimesheetStore::lastId();

        // The core save of a new day with ten rows, durable commit.
        int person = 0;
        // Persons cycle p0001..p0050 through person++ % 50 + 1: round 0 is p0001 and round 50 is
        // p0001 again. Dates cycle through free[i % size].
        QList<DayRecord> toSave;
        for (int i = 0; i < rounds; ++i)
            toSave << BenchData::savedDay(QStringLiteral("p%1").arg(1 + (person++ % 50), 4, 10, QLatin1Char('0')),
                               free[i % free.size()]);
        // The raw floor: the same writes through the sqlite3 C API, prepared
        // once, in one immediate transaction per day, same synchronous mode.
        sqlite3 *raw = nullptr;
        // A second connection to the same file. It is opened without the create flag, so the file
        // must already exist.
        check(sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), raw, "open");
        // Waits up to 5000 ms when the Qt connection holds a lock, instead of failing at once with
        // busy.
        sqlite3_busy_timeout(raw, 5000);
        check(sqlite3_exec(raw, QStringLiteral("PRAGMA synchronous=%1").arg(synchronous).toUtf8().constData(),
                           nullptr, nullptr, nullptr),
              raw, "pragma");
        const QList<Schema::Column> columns = Schema::table(QStringLiteral("TimeSheetMasters")).columns;
        QStringList names, marks;
        for (const Schema::Column &c : columns) {
            // Year and Month are written in double quotes as identifiers in this raw SQL. The
            // other columns are written bare.
            names << (c.name == QLatin1String("Year") || c.name == QLatin1String("Month") ? QLatin1Char('"') + c.name +
                                                                                              QLatin1Char('"')
                                                                                        : c.name);
            marks << QStringLiteral("?");
        }
        sqlite3_stmt *begin = nullptr, *commit = nullptr, *maxId = nullptr, *master = nullptr, *detail = nullptr;
        check(sqlite3_prepare_v2(raw, "BEGIN IMMEDIATE", -1, &begin, nullptr), raw, "prepare");
        check(sqlite3_prepare_v2(raw, "COMMIT", -1, &commit, nullptr), raw, "prepare");
        // The new id is max+1, read inside the immediate transaction, so no other writer can take
        // that id between this select and the insert.
        check(sqlite3_prepare_v2(raw, "SELECT max(TimeSheetMsID)+1 FROM TimeSheetMasters", -1, &maxId, nullptr), raw,
              "prepare");
        check(sqlite3_prepare_v2(raw,
                                 QStringLiteral("INSERT INTO TimeSheetMasters (%1) VALUES (%2)")
                                     .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                     .toUtf8()
                                     .constData(),
                                 -1, &master, nullptr),
              raw, "prepare");
        check(sqlite3_prepare_v2(raw,
                                 "INSERT INTO TimeSheetDetails (ActivityPartID, ProjectDetailID, TimeSheetMsID, "
                                 "StartHour, StartMinute) VALUES (?, ?, ?, ?, ?)",
                                 -1, &detail, nullptr),
              raw, "prepare");
        // Each statement is reset after its step so it can run again in the next round. The old
        // bindings are replaced on the next use.
        auto step = [raw](sqlite3_stmt *st) {
            check(sqlite3_step(st), raw, "step");
            sqlite3_reset(st);
        };
        // Every raw write is stored under p0002, whatever person the core save used for the same
        // round.
        const QByteArray person1 = QByteArrayLiteral("p0002");
        // One raw day runs BEGIN IMMEDIATE, the id query, the master insert, one detail insert per
        // row, then COMMIT.
        auto rawSave = [&](int i) {
            const DayRecord &d = toSave[i];
            step(begin);
            check(sqlite3_step(maxId), raw, "max");
            const int id = sqlite3_column_int(maxId, 0);
            sqlite3_reset(maxId);
            // Master columns are bound by name in schema order. Parameter c+1 is used because
            // SQLite numbers parameters from 1.
            for (int c = 0; c < columns.size(); ++c) {
                const QString &name = columns[c].name;
                DayFlag f;
                DayAmount a;
                bool minutes = false;
                if (name == QLatin1String("TimeSheetMsID"))
                    sqlite3_bind_int(master, c + 1, id);
                else if (name == QLatin1String("PersonalCode") || name == QLatin1String("SabtPersonalCode"))
                    sqlite3_bind_text(master, c + 1, person1.constData(), -1, SQLITE_STATIC);
                else if (name == QLatin1String("Year") || name == QLatin1String("Month") ||
                         name == QLatin1String("ToDate")) {
                    const QString &v = name == QLatin1String("Year") ? d.year : name == QLatin1String("Month") ? d.month : d.day;
                    // SQLITE_TRANSIENT makes SQLite copy the text, because the UTF-8 buffer is a
                    // temporary that is gone once this statement ends.
                    sqlite3_bind_text(master, c + 1, v.toUtf8().constData(), -1, SQLITE_TRANSIENT);
                } else if (name == QLatin1String("StandardIdMs"))
                    sqlite3_bind_int(master, c + 1, d.standardIdMs);
                else if (name == QLatin1String("StandardTimeDtId"))
                    sqlite3_bind_int(master, c + 1, d.standardTimeDtId);
                else if (name == QLatin1String("Tozihat"))
                    sqlite3_bind_text(master, c + 1, "", -1, SQLITE_STATIC);
                else if (DayNames::flagByColumn(name, &f))
                    sqlite3_bind_int(master, c + 1, d.flag(f) ? 1 : 0);
                else if (DayNames::amountByColumn(name, &a, &minutes))
                    sqlite3_bind_int(master, c + 1, (minutes ? d.amount(a).minutes : d.amount(a).hours).toInt());
                else
                    sqlite3_bind_int(master, c + 1, 0);
            }
            step(master);
            for (const AllocationRow &r : d.rows) {
                sqlite3_bind_int(detail, 1, r.activityPartId.toInt());
                sqlite3_bind_int(detail, 2, r.projectDetailId.toInt());
                sqlite3_bind_int(detail, 3, id);
                sqlite3_bind_int(detail, 4, r.hours.toInt());
                sqlite3_bind_int(detail, 5, r.minutes.toInt());
                step(detail);
            }
            step(commit);
        };
        // Core and raw alternate, so both see the same load on a shared machine.
        std::vector<double> coreUs, rawUs;
        // Each round times one core save and then one raw save, so slow moments on the machine
        // fall on both series alike.
        for (int i = 0; i < rounds; ++i) {
            auto t0 = Clock_::now();
            const SaveResult r = DaySave::save(toSave[i], boss, today, yes);
            coreUs.push_back(std::chrono::duration<double, std::micro>(Clock_::now() - t0).count());
            if (!r.ok())
                throw DbError(QStringLiteral("save failed: ") + r.messages.join(QLatin1Char(' ')) + r.detail);
            t0 = Clock_::now();
            rawSave(i);
            rawUs.push_back(std::chrono::duration<double, std::micro>(Clock_::now() - t0).count());
        }
        const Stats insert = stats(coreUs), floor = stats(rawUs);
        print("save a new day, 10 rows (core)", insert);
        print("raw sqlite3 floor: same new day, 10 rows", floor);
        // Divides core time by raw time: a 4000 us core median against a 2000 us floor prints
        // 2.00.
        std::printf("%-52s %.2f (median), %.2f (p95)\n", "ratio core save / raw floor", insert.median / floor.median,
                    insert.p95 / floor.p95);
        // Rewriting a stored day (delete and write again).
        const Stats update = measure(rounds, [&](int i) {
            const SaveResult r = DaySave::save(toSave[i], boss, today, yes);
            if (!r.ok() || r.inserted)
                throw DbError(QStringLiteral("rewrite failed"));
        });
        print("save a stored day again, 10 rows (core)", update);

        // The prepared statements are finalized before the connection is closed, because
        // sqlite3_close refuses to close while statements are still open.
        for (sqlite3_stmt *st : {begin, commit, maxId, master, detail})
            sqlite3_finalize(st);
        sqlite3_close(raw);

        const Stats load = measure(rounds, [&](int) {
            // bounded(last) gives 0..last-1, so ids run from 1 to last, which all existed before
            // the saves.
            if (!DayLifecycle::load(1 + int(rnd.bounded(last))))
                throw DbError(QStringLiteral("load found no day"));
        });
        print("load a day (day, rows, names, load-order rules)", load);
        const Stats previous = measure(rounds, [&](int) {
            // Neither this result nor the next one is checked, because the neighbour of the first
            // or last id may not exist.
            DayLifecycle::load(DayLifecycle::previousId(1 + int(rnd.bounded(last))));
        });
        print("previous: find the identifier and load the day", previous);
        const Stats next = measure(rounds, [&](int) {
            DayLifecycle::load(DayLifecycle::nextId(1 + int(rnd.bounded(last))));
        });
        print("next: find the identifier and load the day", next);
        const Stats suggest = measure(rounds, [&](int) { DayDate::suggest(); });
        print("date suggestion", suggest);
        const Stats fresh = measure(rounds, [&](int) { DayLifecycle::startNew(QStringLiteral("p0003"), true); });
        print("new day with suggestion (expected id, name, date)", fresh);
        const Stats open = measure(rounds, [&](int) {
            DayDate::todayJalali();
            DayLifecycle::load(DayLifecycle::openingId());
        });
        print("opening: today, largest identifier, load it", open);
        // Only three rounds are run because this reads every day. The median of three samples is
        // the middle one.
        const Stats list = measure(3, [&](int) { TimesheetStore::dayList(); });
        print("search list of every day (F3), for reference", list);
    } catch (const DbError &e) {
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
