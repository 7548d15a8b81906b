#include "schema.h"
#include "dayfields.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace Schema {
namespace {
Column key(const char *n) { return {QString::fromLatin1(n), ColumnType::AutoKey}; }
Column integer(const char *n) { return {QString::fromLatin1(n), ColumnType::Integer}; }
Column smallint(const char *n) { return {QString::fromLatin1(n), ColumnType::SmallInt}; }
Column byte(const char *n) { return {QString::fromLatin1(n), ColumnType::Byte}; }
Column text(const char *n, int len) { return {QString::fromLatin1(n), ColumnType::Text, len}; }
Column memo(const char *n) { return {QString::fromLatin1(n), ColumnType::Memo}; }
Column boolean(const char *n) { return {QString::fromLatin1(n), ColumnType::Boolean}; }

QList<Table> buildTables()
{
    return {
        {QStringLiteral("TbPass"),
         // Pass is wide enough for a salted hash (see passwordhash.h).
         {key("IDPass"), text("UserName", 50), text("Pass", 255), text("PersonName", 255), text("PersonalID", 255),
          boolean("ISSarparast")}},
        {QStringLiteral("KindProjects"),
         {key("KindProjectID"), integer("KindProjectCode"), text("KindProjectTitle", 255), integer("CoID")}},
        {QStringLiteral("ProjectDetailes"),
         {key("ProjectDetailID"), integer("CostCenterCodeId"), text("SahrhFaliat", 255), integer("ProjectID"),
          integer("KindProjectID"), text("ActiveDate", 255), integer("CoID"), text("EndDate", 255), integer("DTID"),
          text("SharhProject", 255)}},
        {QStringLiteral("ActivityParts"),
         {key("ActivityPartID"), integer("KindProjectID"), text("ActivitTitle", 255), integer("CorporationId"),
          boolean("IsAyabZahab")}},
        {QStringLiteral("TbStandardTimeMs"),
         {key("StandardIdMs"), integer("FirstDayOfYear"), integer("Fyear"), boolean("YearIsKabise"),
          integer("StandardHour"), integer("StandardMinute"), integer("StandardHourNimeTaetil"),
          integer("StandardMinuteNimeTaetil"), integer("DayOfNimeTaeetil"), boolean("TbIsComplted")}},
        {QStringLiteral("TbStandardTimeDt"),
         {key("StandardTimeDtId"), integer("StandardIdMs"), integer("Month"), integer("Day"),
          integer("StandardHour"), integer("StandardMinute"), boolean("IsHoliday"),
          // The holiday's name as the office's holiday list gives it, and whether
          // its date is still to be confirmed (lunar holidays are announced late).
          text("HolidayTitle", 255), boolean("IsTentative")}},
        {QStringLiteral("TimeSheetMasters"),
         DayFields::columns()},
        {QStringLiteral("TimeSheetDetails"),
         {key("TimeSheetDtID"), integer("TimeSheetMsID"), smallint("ProjectDetailID"), integer("ActivityPartID"),
          integer("StartHour"), integer("StartMinute")}},
        {QStringLiteral("TaeedTimSheet"),
         {integer("Year"), integer("Month"), text("PersonCode", 255), text("TaeedKonnade1", 255),
          text("TaeedKonnade2", 255)}},
        // Every change of an approval: who gave or withdrew which one, when
        // (UTC, ISO 8601) and why. Written with the approval, never changed.
        {QStringLiteral("TaeedHistory"),
         {key("TaeedHistoryID"), text("PersonCode", 255), integer("Year"), integer("Month"), text("TaeedLevel", 20),
          text("TaeedAction", 20), text("ByUser", 255), text("AtUtc", 30), memo("Reason")}},
    };
}

// Indexes for the lookups the forms make.
const QStringList kIndexes = {
    QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TbPass_UserName ON TbPass (UserName)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TimeSheetMasters_Person ON TimeSheetMasters (PersonalCode, Year, Month, ToDate)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TimeSheetDetails_Ms ON TimeSheetDetails (TimeSheetMsID, TimeSheetDtID)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TbStandardTimeMs_Fyear ON TbStandardTimeMs (Fyear)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TbStandardTimeDt_Day ON TbStandardTimeDt (StandardIdMs, Month, Day)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TaeedTimSheet_Person ON TaeedTimSheet (PersonCode, Year, Month)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS IX_ActivityParts_Kind ON ActivityParts (KindProjectID, CorporationId)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS IX_ProjectDetailes_Kind ON ProjectDetailes (KindProjectID)"),
};

// The version row marks a store as this system's database; every check of what
// a store is rests on it and on the tables below, never on the number of steps.
const QString kVersionTable = QStringLiteral("DorvSchemaVersion");

// The tables an older program kept, without a version row. A store that has all
// of them is adopted by initialize() and brought up through every step.
const QStringList kOriginalTables = {
    QStringLiteral("TbPass"),           QStringLiteral("KindProjects"),     QStringLiteral("ProjectDetailes"),
    QStringLiteral("ActivityParts"),    QStringLiteral("TbStandardTimeMs"), QStringLiteral("TbStandardTimeDt"),
    QStringLiteral("TimeSheetMasters"), QStringLiteral("TimeSheetDetails"), QStringLiteral("TaeedTimSheet"),
};

void execRaw(const QString &text)
{
    QSqlQuery q(Database::connection());
    if (!q.exec(text))
        throw Database::error(q.lastError(), text);
}

SecurityInstaller securityInstaller = nullptr;

void installSecurity()
{
    // A program without the accounts layer must not upgrade a server store
    // to step 9 without its walls.
    if (!securityInstaller)
        throw DbError(QStringLiteral("This program cannot install the database server's roles and row policies; "
                                     "upgrade the store with dorv-admin init."));
    securityInstaller();
}

// The store's own tables, without SQLite's internal ones.
QStringList existingTables()
{
    QStringList out;
    for (const QString &t : Database::connection().tables(QSql::Tables))
        if (!t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            out << t;
    return out;
}

bool tableExists(const QString &name)
{
    const QStringList existing = existingTables();
    for (const QString &t : existing)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString createTableSql(const Table &t, Dialect dialect)
{
    QStringList cols;
    for (const Column &c : t.columns)
        cols << c.name + QLatin1Char(' ') + columnSql(c, dialect);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
}

// "person yyyy/mm/dd: identifiers 4, 9" for every person and date stored more than once.
QStringList listDuplicateDays()
{
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT m.PersonalCode, m.Year, m.Month, m.ToDate, m.TimeSheetMsID "
                               "FROM TimeSheetMasters m INNER JOIN ("
                               "SELECT PersonalCode, Year, Month, ToDate FROM TimeSheetMasters "
                               "GROUP BY PersonalCode, Year, Month, ToDate HAVING COUNT(*) > 1) d "
                               "ON d.PersonalCode = m.PersonalCode AND d.Year = m.Year AND d.Month = m.Month "
                               "AND d.ToDate = m.ToDate "
                               "ORDER BY m.PersonalCode, m.Year, m.Month, m.ToDate, m.TimeSheetMsID")))
        throw Database::error(q.lastError());
    QStringList out;
    QString current;
    QStringList ids;
    auto flush = [&] {
        if (!current.isEmpty())
            out << QStringLiteral("%1: identifiers %2").arg(current, ids.join(QStringLiteral(", ")));
    };
    while (q.next()) {
        const QString key = QStringLiteral("%1 %2/%3/%4")
                                .arg(q.value(0).toString(), q.value(1).toString(),
                                     q.value(2).toString().rightJustified(2, QLatin1Char('0')),
                                     q.value(3).toString().rightJustified(2, QLatin1Char('0')));
        if (key != current) {
            flush();
            current = key;
            ids.clear();
        }
        ids << q.value(4).toString();
    }
    flush();
    return out;
}

// Upgrade steps: step N brings a database from version N-1 to N. Each runs in
// the one transaction of the upgrade; a step that finds data it cannot upgrade
// throws a DbError that says what to mend, and nothing is changed. New steps are
// appended at the end.
using Step = std::function<void(Dialect)>;
QList<Step> steps()
{
    return {
        // 1: the tables (whatever of them is missing) and the lookup indexes.
        [](Dialect d) {
            for (const Table &t : tables())
                if (!tableExists(t.name))
                    execRaw(createTableSql(t, d));
            for (const QString &ix : kIndexes)
                execRaw(ix);
        },
        // 2: accounts. Pass holds a salted digest (an older program's stores kept
        // 20 characters), and user names are unique without regard to Latin case,
        // enforced by the store so that parallel additions cannot make two.
        [](Dialect d) {
            if (d == Dialect::PostgreSQL)
                execRaw(QStringLiteral("ALTER TABLE TbPass ALTER COLUMN Pass TYPE varchar(255)"));
            QSqlQuery dup(Database::connection());
            if (!dup.exec(QStringLiteral("SELECT lower(UserName), COUNT(*) FROM TbPass WHERE UserName IS NOT NULL "
                                         "GROUP BY lower(UserName) HAVING COUNT(*) > 1 ORDER BY lower(UserName)")))
                throw Database::error(dup.lastError());
            QStringList found;
            while (dup.next())
                found << QStringLiteral("%1 (%2 rows)").arg(dup.value(0).toString(), dup.value(1).toString());
            dup.finish();
            if (!found.isEmpty())
                throw DbError(QStringLiteral("The database cannot be upgraded: TbPass holds more than one row for "
                                             "these user names (Latin capitals and small letters count as the "
                                             "same); rename or remove the extra rows and open it again:\n") +
                              found.join(QLatin1Char('\n')));
            execRaw(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS UX_TbPass_UserName ON TbPass (lower(UserName))"));
        },
        // 3: the standard-time calendar is unique where its lookups assume it: one
        // header per year, one day per header, month and day, enforced by the
        // store so that concurrent generators cannot write a year twice. Existing
        // duplicates are named so that they can be mended first.
        [](Dialect) {
            QStringList found;
            {
                QSqlQuery q(Database::connection());
                if (!q.exec(QStringLiteral("SELECT Fyear, COUNT(*) FROM TbStandardTimeMs WHERE Fyear IS NOT NULL "
                                           "GROUP BY Fyear HAVING COUNT(*) > 1 ORDER BY Fyear")))
                    throw DbError(q.lastError().text());
                while (q.next())
                    found << QStringLiteral("TbStandardTimeMs: year %1 (%2 headers)")
                                 .arg(q.value(0).toString(), q.value(1).toString());
                if (!q.exec(QStringLiteral("SELECT StandardIdMs, Month, Day, COUNT(*) FROM TbStandardTimeDt "
                                           "WHERE StandardIdMs IS NOT NULL AND Month IS NOT NULL AND Day IS NOT NULL "
                                           "GROUP BY StandardIdMs, Month, Day HAVING COUNT(*) > 1 "
                                           "ORDER BY StandardIdMs, Month, Day")))
                    throw DbError(q.lastError().text());
                while (q.next())
                    found << QStringLiteral("TbStandardTimeDt: StandardIdMs %1, month %2, day %3 (%4 rows)")
                                 .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString());
            }
            if (!found.isEmpty())
                throw DbError(QStringLiteral("The database cannot be upgraded: the standard-time calendar holds "
                                             "these more than once; remove the extra rows and open it again:\n")
                              + found.join(QLatin1Char('\n')));
            execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_TbStandardTimeMs_Fyear"));
            execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_TbStandardTimeDt_Day"));
            execRaw(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS UX_TbStandardTimeMs_Fyear ON TbStandardTimeMs (Fyear)"));
            execRaw(QStringLiteral(
                "CREATE UNIQUE INDEX IF NOT EXISTS UX_TbStandardTimeDt_Day ON TbStandardTimeDt (StandardIdMs, Month, Day)"));
        },
        // 4: one approval row per person, year and month, enforced by the store so two
        // supervisors ticking at once cannot create two. Duplicates already stored
        // are named so the office can merge them; nothing is changed until then.
        [](Dialect) {
            QSqlQuery dup(Database::connection());
            if (!dup.exec(QStringLiteral("SELECT PersonCode, Year, Month, COUNT(*) FROM TaeedTimSheet "
                                         "WHERE PersonCode IS NOT NULL AND Year IS NOT NULL AND Month IS NOT NULL "
                                         "GROUP BY PersonCode, Year, Month HAVING COUNT(*) > 1 "
                                         "ORDER BY PersonCode, Year, Month")))
                throw DbError(dup.lastError().text());
            QStringList found;
            while (dup.next())
                found << QStringLiteral("%1 %2/%3 (%4 rows)")
                             .arg(dup.value(0).toString(), dup.value(1).toString(), dup.value(2).toString(),
                                  dup.value(3).toString());
            dup.finish();
            if (!found.isEmpty())
                throw DbError(QStringLiteral("The database cannot be upgraded: TaeedTimSheet holds more than one "
                                             "approval row for these person codes and months; keep one row of "
                                             "each and open it again:\n") +
                              found.join(QLatin1Char('\n')));
            execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_TaeedTimSheet_Person"));
            execRaw(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS UX_TaeedTimSheet_Month ON TaeedTimSheet (PersonCode, Year, Month)"));
        },
        // 5: one day per person and date, enforced by the store: a second day of
        // a date is counted twice by every report. Duplicates already stored are
        // named (and listed by 'dorv-admin days duplicates') so the office can
        // delete the extra days; nothing is changed until then.
        [](Dialect) {
            const QStringList found = listDuplicateDays();
            if (!found.isEmpty())
                throw DbError(QStringLiteral("The database cannot be upgraded: TimeSheetMasters holds more than one "
                                             "day for these persons and dates; delete the extra days "
                                             "('dorv-admin days duplicates' lists them, 'dorv-admin days delete' "
                                             "removes one) and open it again:\n") +
                              found.join(QLatin1Char('\n')));
            execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_TimeSheetMasters_Person"));
            execRaw(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS UX_TimeSheetMasters_Day ON TimeSheetMasters "
                                   "(PersonalCode, Year, Month, ToDate)"));
        },
        // 6: the approval history, and the month's days found without a person
        // (the month status of the whole office).
        [](Dialect d) {
            if (!tableExists(QStringLiteral("TaeedHistory")))
                execRaw(createTableSql(table(QStringLiteral("TaeedHistory")), d));
            execRaw(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TaeedHistory_Month ON TaeedHistory "
                                   "(Year, Month, PersonCode)"));
            execRaw(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TimeSheetMasters_Month ON TimeSheetMasters "
                                   "(Year, Month)"));
        },
        // 7: calendar days carry the holiday's title and a tentative mark. A store
        // made by step 1 of this program already has them.
        [](Dialect d) {
            QSqlQuery probe(Database::connection());
            if (!probe.exec(QStringLiteral("SELECT * FROM TbStandardTimeDt WHERE 1 = 0")))
                throw Database::error(probe.lastError());
            const QSqlRecord existing = probe.record();
            probe.finish();
            for (const Column &c : table(QStringLiteral("TbStandardTimeDt")).columns)
                if (!existing.contains(c.name))
                    execRaw(QStringLiteral("ALTER TABLE TbStandardTimeDt ADD COLUMN %1 %2").arg(c.name, columnSql(c, d)));
        },
        // 8: every day has a version number that each save bumps in the
        // statement that compares it, so a save compares a number instead of
        // reading the whole day back. Kept beside the day, keyed by it (the
        // day's own columns stay as the office's tools know them); a day
        // without a row is at version 0. On PostgreSQL new days take their
        // identifiers from the key's sequence, moved past the stored ones.
        [](Dialect d) {
            execRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS DayVersions (TimeSheetMsID integer PRIMARY KEY, "
                                   "Version integer NOT NULL)"));
            if (d == Dialect::PostgreSQL)
                execRaw(QStringLiteral(
                    "SELECT setval(pg_get_serial_sequence('timesheetmasters', 'timesheetmsid'), "
                    "COALESCE((SELECT MAX(TimeSheetMsID) FROM TimeSheetMasters), 0) + 1, false)"));
        },
        // 9: on a PostgreSQL store the server enforces who reads and writes
        // what: group roles, grants, row policies, and a login role for every
        // user (accounts/pgroles.h). Needs a role that may create roles. On
        // SQLite the file's permissions are the gate; nothing changes.
        [](Dialect d) {
            if (d == Dialect::PostgreSQL)
                installSecurity();
        },
    };
}

int storedVersion()
{
    QSqlQuery q(Database::connection());
    if (!q.exec(QStringLiteral("SELECT MAX(Version) FROM %1").arg(kVersionTable)))
        throw Database::error(q.lastError());
    return q.next() ? q.value(0).toInt() : 0;
}

// What a store holds, read without writing anything.
enum class Kind { Empty, Ours, Unversioned, Foreign };
struct Inspection {
    Kind kind = Kind::Empty;
    int version = 0; // Ours only
    QStringList tables;
};

Inspection inspect()
{
    Inspection in;
    in.tables = existingTables();
    auto has = [&](const QString &name) {
        for (const QString &t : in.tables)
            if (t.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (has(kVersionTable)) {
        in.kind = Kind::Ours;
        in.version = storedVersion();
    } else if (in.tables.isEmpty()) {
        in.kind = Kind::Empty;
    } else {
        in.kind = std::all_of(kOriginalTables.cbegin(), kOriginalTables.cend(), has) ? Kind::Unversioned
                                                                                       : Kind::Foreign;
    }
    return in;
}

QString storeName() { return Database::location().display(); }

DbError newerError(int version)
{
    return DbError(QStringLiteral("The database %1 was written by a newer version of this program (schema version "
                                  "%2; this program knows up to %3). Use the newer program.")
                       .arg(storeName())
                       .arg(version)
                       .arg(currentVersion()));
}

DbError foreignError(const Inspection &in)
{
    return DbError(QStringLiteral("The database %1 holds tables of another program (%2) and not this system's; "
                                  "'dorv-admin init' changes only an empty database or one with all of this "
                                  "system's tables.")
                       .arg(storeName(), in.tables.mid(0, 5).join(QStringLiteral(", "))));
}

// Runs the steps above the stored version in one transaction. Several programs
// may upgrade at once: the transaction holds the write lock (SQLite) or an
// advisory lock (PostgreSQL), and the store is inspected again inside it.
void upgrade(bool mayCreate)
{
    const Dialect d = Database::dialect();
    Transaction tx;
    if (d == Dialect::PostgreSQL)
        execRaw(QStringLiteral("SELECT pg_advisory_xact_lock(7401309)"));
    const Inspection in = inspect();
    int from = 0;
    switch (in.kind) {
    case Kind::Ours:
        from = in.version;
        break;
    case Kind::Empty:
    case Kind::Unversioned:
        if (!mayCreate)
            return; // check() refuses it
        execRaw(QStringLiteral("CREATE TABLE %1 (Version integer NOT NULL)").arg(kVersionTable));
        break;
    case Kind::Foreign:
        throw foreignError(in);
    }
    const QList<Step> all = steps();
    if (from > all.size())
        throw newerError(from);
    if (from == all.size())
        return;
    for (qsizetype i = from; i < all.size(); ++i)
        all[i](d);
    execRaw(QStringLiteral("DELETE FROM %1").arg(kVersionTable));
    execRaw(QStringLiteral("INSERT INTO %1 (Version) VALUES (%2)").arg(kVersionTable).arg(all.size()));
    tx.commit();
}
} // namespace

const QList<Table> &tables()
{
    static const QList<Table> all = buildTables();
    return all;
}

const Table &table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name == name)
            return t;
    throw DbError(QStringLiteral("Unknown table %1").arg(name));
}

int currentVersion() { return int(steps().size()); }

QStringList duplicateDays() { return listDuplicateDays(); }

QString versionTableName() { return kVersionTable; }

QString roleTableName() { return QStringLiteral("DorvRoles"); }
void setSecurityInstaller(SecurityInstaller install) { securityInstaller = install; }
QString dayVersionsTableName() { return QStringLiteral("DayVersions"); }

QString columnSql(const Column &c, Dialect d)
{
    const bool pg = d == Dialect::PostgreSQL;
    switch (c.type) {
    case ColumnType::AutoKey:
        // Both accept an explicit value in the key column.
        return pg ? QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                  : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnType::Integer:
        return pg ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case ColumnType::SmallInt:
    case ColumnType::Byte:
        return pg ? QStringLiteral("smallint") : QStringLiteral("INTEGER");
    case ColumnType::Text:
        return pg ? QStringLiteral("varchar(%1)").arg(c.length) : QStringLiteral("TEXT");
    case ColumnType::Memo:
        return pg ? QStringLiteral("text") : QStringLiteral("TEXT");
    case ColumnType::Boolean:
        return pg ? QStringLiteral("boolean DEFAULT false") : QStringLiteral("INTEGER DEFAULT 0");
    }
    return {};
}

void check()
{
    const Inspection in = inspect();
    switch (in.kind) {
    case Kind::Ours:
        if (in.version > currentVersion())
            throw newerError(in.version);
        if (in.version < currentVersion())
            upgrade(false);
        return;
    case Kind::Empty:
        throw DbError(QStringLiteral("The database %1 holds none of this system's tables. Run 'dorv-admin init' "
                                     "to create them.")
                          .arg(storeName()));
    case Kind::Unversioned:
        throw DbError(QStringLiteral("The database %1 was made by an older program and has not been taken over "
                                     "yet. Run 'dorv-admin init' to upgrade it.")
                          .arg(storeName()));
    case Kind::Foreign:
        break;
    }
    throw DbError(QStringLiteral("The database %1 is not a database of this system. Name the right store, or run "
                                 "'dorv-admin init' to create a new one.")
                      .arg(storeName()));
}

void checkWithoutUpgrade()
{
    const Inspection in = inspect();
    if (in.kind == Kind::Ours && in.version <= currentVersion())
        return;
    check(); // refuses as it says
}

void initialize()
{
    const Inspection in = inspect();
    if (in.kind == Kind::Foreign)
        throw foreignError(in);
    if (in.kind == Kind::Ours && in.version > currentVersion())
        throw newerError(in.version);
    upgrade(true);
    if (Database::dialect() == Dialect::SQLite) {
        // WAL lets readers go on while one process writes; the mode is kept in the
        // file, so it is set here once (after the schema is ours) and not on every open.
        QSqlQuery q(Database::connection());
        if (!q.exec(QStringLiteral("PRAGMA journal_mode")))
            throw Database::error(q.lastError());
        const bool wal = q.next() && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
        q.finish(); // an unfinished statement holds a read transaction, in which the mode cannot change
        if (!wal)
            execRaw(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
}
} // namespace Schema
