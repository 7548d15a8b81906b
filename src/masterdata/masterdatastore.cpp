/*
 * Runs the master-data statements through Database::run and turns result rows into QVariantLists
 * in the column order of each table's schema, with values normalised by column type. Calendar
 * writes that must not duplicate a year or a day check and write inside one Transaction. On a
 * DbError they check again once no transaction is open, so a concurrent writer that won through
 * the unique index is reported as 0 or false rather than as an error. Deletes take the timesheet
 * write lock inside their transaction, count the timesheet days that refer to the row, and delete
 * only when that count is zero. createDemoStandardYear chains the header insert, day generation
 * and holiday marks under one Transaction.
 */
#include "masterdatastore.h"

#include "data/database.h"
#include "data/writelock.h"
#include "data/schema.h"

#include <QSqlRecord>

namespace MasterDataStore {
namespace {
using Values = QList<QPair<QString, QVariant>>;

// The schema's column names in declaration order; each *Fields() list is built from this once and
// fixes the position of every value in the rows read for that table.
QStringList columnNames(const QString &table)
{
    QStringList names;
    for (const Schema::Column &c : Schema::table(table).columns)
        names << c.name;
    return names;
}

// Values as the forms compare them: integers as int, flags as bool, whichever
// store returned them.
QVariant normalise(const QVariant &v, Schema::ColumnType type)
{
    // A null stays an invalid QVariant rather than becoming 0 or false, so a form can tell an
    // empty cell from a stored zero.
    if (v.isNull())
        return {};
    // Only Boolean, Text and Memo are named; every other column type is read as int, so a store
    // that returns "12" as text for an integer column still gives 12.
    switch (type) {
    case Schema::ColumnType::Boolean:
        return v.toBool();
    case Schema::ColumnType::Text:
    case Schema::ColumnType::Memo:
        return v.toString();
    default:
        return v.toInt();
    }
}

QList<QVariantList> readRows(QSqlQuery &q, const QString &table, const QStringList &fields)
{
    // Each requested field takes its type from the schema by a case-insensitive name match; a
    // field the schema lacks is treated as Text.
    const Schema::Table &t = Schema::table(table);
    QList<Schema::ColumnType> types;
    for (const QString &f : fields) {
        Schema::ColumnType type = Schema::ColumnType::Text;
        // There is no break, so if two schema columns matched the same name, the later one would
        // set the type.
        for (const Schema::Column &c : t.columns)
            if (c.name.compare(f, Qt::CaseInsensitive) == 0)
                type = c.type;
        types << type;
    }
    const QSqlRecord rec = q.record();
    // Result positions are resolved once from the record, not per row; a field missing from the
    // result gets -1.
    QList<int> at;
    for (const QString &f : fields)
        at << rec.indexOf(f); // case-insensitive
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row << (at[i] < 0 ? QVariant() : normalise(q.value(at[i]), types[i]));
        rows << row;
    }
    return rows;
}

// A null becomes a null of type int, so the bound parameter still carries an integer type for the
// driver; any other value is converted with toInt, which gives 0 for text that is not a number.
QVariant nullableInt(const QVariant &v) { return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toInt()); }

// The numeric columns stay null when the map lacks them or holds a null. The two flags,
// YearIsKabise and TbIsComplted, go through toBool, so a missing flag is written as false.
Values headerValues(const QVariantMap &h)
{
    auto number = [&](const char *name) {
        return qMakePair(QString::fromLatin1(name), nullableInt(h.value(QString::fromLatin1(name))));
    };
    return {number("FirstDayOfYear"),
            number("Fyear"),
            {QStringLiteral("YearIsKabise"), h.value(QStringLiteral("YearIsKabise")).toBool()},
            number("StandardHour"),
            number("StandardMinute"),
            number("StandardHourNimeTaetil"),
            number("StandardMinuteNimeTaetil"),
            number("DayOfNimeTaeetil"),
            {QStringLiteral("TbIsComplted"), h.value(QStringLiteral("TbIsComplted")).toBool()}};
}

// The key the store gave the row just inserted on the shared connection.
int insertedKey(const QSqlQuery &q, const QString &table, const QString &key)
{
    // The driver's last insert id is used when it reports one. Otherwise the largest key in the
    // table is read back; if that query yields no row, the result is 0.
    const QVariant id = q.lastInsertId();
    if (id.isValid() && !id.isNull())
        return id.toInt();
    QSqlQuery max = Database::run(QStringLiteral("select max(%1) from %2").arg(key, table));
    return max.next() ? max.value(0).toInt() : 0;
}
} // namespace

// ---------------------------------------------------------------- project types and projects

const QStringList &kindProjectFields()
{
    // Function-local static: the list is built on the first call and the same list is returned
    // afterwards.
    static const QStringList f = columnNames(QStringLiteral("KindProjects"));
    return f;
}

QList<QVariantList> qryKindProject()
{
    // The explicit column list does not fix the row layout; readRows still picks values by name in
    // kindProjectFields() order.
    QSqlQuery q = Database::run(QStringLiteral("SELECT KindProjectID\n"
                                               "      ,KindProjectCode\n"
                                               "      ,KindProjectTitle\n"
                                               "      ,CoID\n"
                                               "  FROM KindProjects\n"
                                               " order by KindProjectID"));
    return readRows(q, QStringLiteral("KindProjects"), kindProjectFields());
}

QHash<int, QString> kindProjectTitles()
{
    // Columns are found by name in the result record. When two rows share a KindProjectID, the
    // later row's title replaces the earlier one in the hash.
    QSqlQuery q = Database::run(QStringLiteral("select * from KindProjects"));
    QHash<int, QString> titles;
    const QSqlRecord rec = q.record();
    const int id = rec.indexOf(QStringLiteral("KindProjectID"));
    const int title = rec.indexOf(QStringLiteral("KindProjectTitle"));
    while (q.next())
        titles.insert(q.value(id).toInt(), q.value(title).toString());
    return titles;
}

const QStringList &projectFields()
{
    static const QStringList f = columnNames(QStringLiteral("ProjectDetailes"));
    return f;
}

QList<QVariantList> tbProjectDetailes()
{
    QSqlQuery q = Database::run(QStringLiteral("select * from ProjectDetailes order by ProjectDetailID"));
    return readRows(q, QStringLiteral("ProjectDetailes"), projectFields());
}

// ---------------------------------------------------------------- allocation titles

const QStringList &activityPartFields()
{
    static const QStringList f = columnNames(QStringLiteral("ActivityParts"));
    return f;
}

QList<QVariantList> QryActivityParts(const QVariant &coId, const QVariant &kindProjectId)
{
    // A null company or type is bound as a typed null, and an SQL comparison with null is never
    // true, so such a call returns no rows.
    QSqlQuery q = Database::run(QStringLiteral("SELECT  *\n"
                                               "  FROM ActivityParts\n"
                                               "WHERE     (CorporationId = :CoID)  and  KindProjectID = :KindProjectID\n"
                                               " order by ActivityPartID"),
                                {{QStringLiteral("CoID"), nullableInt(coId)},
                                 {QStringLiteral("KindProjectID"), nullableInt(kindProjectId)}});
    return readRows(q, QStringLiteral("ActivityParts"), activityPartFields());
}

void updateActivityPartFlag(int activityPartId, bool isAyabZahab)
{
    QSqlQuery q = Database::run(
        QStringLiteral("update ActivityParts set IsAyabZahab = :IsAyabZahab where ActivityPartID = :ActivityPartID"),
        {{QStringLiteral("IsAyabZahab"), isAyabZahab}, {QStringLiteral("ActivityPartID"), activityPartId}});
    // A zero row count means no ActivityPartID matched; the DbError message carries the key.
    if (q.numRowsAffected() == 0)
        throw DbError(QStringLiteral("عنوان تخصيص با کد %1 در پايگاه داده پيدا نشد").arg(activityPartId));
}

// ---------------------------------------------------------------- standard working-time calendar

const QStringList &standardHeaderFields()
{
    static const QStringList f = columnNames(QStringLiteral("TbStandardTimeMs"));
    return f;
}

QList<QVariantList> tbStandardTimeMs()
{
    QSqlQuery q = Database::run(QStringLiteral("select * from TbStandardTimeMs order by StandardIdMs"));
    return readRows(q, QStringLiteral("TbStandardTimeMs"), standardHeaderFields());
}

int insertStandardHeader(const QVariantMap &header)
{
    QSqlQuery q = Database::run(
        QStringLiteral("insert into TbStandardTimeMs (FirstDayOfYear, Fyear, YearIsKabise, StandardHour, "
                       "StandardMinute, StandardHourNimeTaetil, StandardMinuteNimeTaetil, DayOfNimeTaeetil, "
                       "TbIsComplted) values (:FirstDayOfYear, :Fyear, :YearIsKabise, :StandardHour, "
                       ":StandardMinute, :StandardHourNimeTaetil, :StandardMinuteNimeTaetil, :DayOfNimeTaeetil, "
                       ":TbIsComplted)"),
        headerValues(header));
    // The new key comes from the driver's insert id, or from the table's maximum StandardIdMs when
    // the driver gives none.
    return insertedKey(q, QStringLiteral("TbStandardTimeMs"), QStringLiteral("StandardIdMs"));
}

void updateStandardHeader(int standardIdMs, const QVariantMap &header)
{
    // The key is appended as one more named parameter after the header's own values, for the where
    // clause.
    Values values = headerValues(header);
    values.append({QStringLiteral("StandardIdMs"), standardIdMs});
    Database::run(QStringLiteral("update TbStandardTimeMs set FirstDayOfYear = :FirstDayOfYear, Fyear = :Fyear, "
                                 "YearIsKabise = :YearIsKabise, StandardHour = :StandardHour, "
                                 "StandardMinute = :StandardMinute, StandardHourNimeTaetil = :StandardHourNimeTaetil, "
                                 "StandardMinuteNimeTaetil = :StandardMinuteNimeTaetil, "
                                 "DayOfNimeTaeetil = :DayOfNimeTaeetil, TbIsComplted = :TbIsComplted "
                                 "where StandardIdMs = :StandardIdMs"),
                  values);
}

namespace {
// Timesheet days that refer to a calendar year, directly or through one of its days.
int timesheetDaysOfYear(int standardIdMs)
{
    // Counts timesheet rows tied to the header itself plus those tied to any of its day rows. The
    // one :StandardIdMs binding serves both uses in the statement.
    QSqlQuery q = Database::run(QStringLiteral("select count(*) from TimeSheetMasters where StandardIdMs = :StandardIdMs "
                                               "or StandardTimeDtId in (select StandardTimeDtId from TbStandardTimeDt "
                                               "where StandardIdMs = :StandardIdMs)"),
                                {{QStringLiteral("StandardIdMs"), standardIdMs}});
    return q.next() ? q.value(0).toInt() : 0;
}

int timesheetDaysOfDay(int standardTimeDtId)
{
    QSqlQuery q = Database::run(
        QStringLiteral("select count(*) from TimeSheetMasters where StandardTimeDtId = :StandardTimeDtId"),
        {{QStringLiteral("StandardTimeDtId"), standardTimeDtId}});
    return q.next() ? q.value(0).toInt() : 0;
}

void checkHeaderTimes(const QVariantMap &header)
{
    // The time check runs before any transaction is opened; a non-empty error text becomes the
    // DbError message.
    if (const QString error = StandardHeader::fromRecord(header).timeError(); !error.isEmpty())
        throw DbError(error);
}
} // namespace

// Order matters: the lock is taken first, then referencing days are counted, then rows are
// deleted, all under one transaction. *referencingDays is written on success too, where it is 0.
bool deleteStandardHeader(int standardIdMs, int *referencingDays)
{
    // The days belong to their year: none is left behind without it. A year
    // that recorded days refer to stays, or they would drop out of the report.
    Transaction tx;
    // A save in flight may be writing a day of this year: wait for it.
    WriteLock::timesheet();
    const int used = timesheetDaysOfYear(standardIdMs);
    if (referencingDays)
        *referencingDays = used;
    // Returning here skips commit, and no delete statement has run.
    if (used > 0)
        return false;
    const Values key = {{QStringLiteral("StandardIdMs"), standardIdMs}};
    // Day rows go first, so a day row never outlives its header.
    Database::run(QStringLiteral("delete from TbStandardTimeDt where StandardIdMs = :StandardIdMs"), key);
    Database::run(QStringLiteral("delete from TbStandardTimeMs where StandardIdMs = :StandardIdMs"), key);
    tx.commit();
    return true;
}

int insertStandardYear(const QVariantMap &header)
{
    checkHeaderTimes(header);
    // A missing Fyear reads as 0 and is checked as year 0.
    const int fyear = header.value(QStringLiteral("Fyear")).toInt();
    // After a DbError the year is checked again only once no transaction is open. If the year now
    // exists, another save won and 0 is returned; otherwise the error is rethrown.
    try {
        Transaction tx;
        // Returning before commit leaves nothing written.
        if (standardYearExists(fyear, 0))
            return 0;
        const int key = insertStandardHeader(header);
        tx.commit();
        return key;
    } catch (const DbError &) {
        // A concurrent save of the same year wins through the unique index.
        if (!Database::inTransaction() && standardYearExists(fyear, 0))
            return 0;
        throw;
    }
}

bool updateStandardYear(int standardIdMs, const QVariantMap &header)
{
    checkHeaderTimes(header);
    const int fyear = header.value(QStringLiteral("Fyear")).toInt();
    try {
        Transaction tx;
        // The edited header's own key is excluded. For example, saving key 5 with the year it
        // already holds finds no clash, while saving it with a year held by key 7 returns false.
        if (standardYearExists(fyear, standardIdMs))
            return false;
        updateStandardHeader(standardIdMs, header);
        tx.commit();
        return true;
    } catch (const DbError &) {
        if (!Database::inTransaction() && standardYearExists(fyear, standardIdMs))
            return false;
        throw;
    }
}

bool standardYearExists(int fyear, int exceptKey)
{
    // Insert callers pass 0 as exceptKey; limit 1 because the mere existence of a row answers the
    // question.
    QSqlQuery q = Database::run(QStringLiteral("select StandardIdMs from TbStandardTimeMs "
                                               "where Fyear = :Fyear and StandardIdMs <> :StandardIdMs limit 1"),
                                {{QStringLiteral("Fyear"), fyear}, {QStringLiteral("StandardIdMs"), exceptKey}});
    return q.next();
}

bool QryHaveDetayl(int standardIdMs)
{
    // Any single day row makes the result true.
    QSqlQuery q = Database::run(QStringLiteral("select StandardTimeDtId from TbStandardTimeDt \n"
                                               "where StandardIdMs = :StandardIdMs"),
                                {{QStringLiteral("StandardIdMs"), standardIdMs}});
    return q.next();
}

const QStringList &standardDayFields()
{
    static const QStringList f = columnNames(QStringLiteral("TbStandardTimeDt"));
    return f;
}

QList<QVariantList> tbStandardTimeDt(int standardIdMs)
{
    QSqlQuery q = Database::run(QStringLiteral("select * from TbStandardTimeDt where StandardIdMs = :StandardIdMs "
                                               "order by StandardTimeDtId"),
                                {{QStringLiteral("StandardIdMs"), standardIdMs}});
    return readRows(q, QStringLiteral("TbStandardTimeDt"), standardDayFields());
}

namespace {
// Shared by insertStandardDay and by the statement createStandardDays prepares once and
// re-executes for every day.
const QString kInsertDay = QStringLiteral(
    "insert into TbStandardTimeDt (StandardIdMs, Month, Day, StandardHour, StandardMinute, IsHoliday) "
    "values (:StandardIdMs, :Month, :Day, :StandardHour, :StandardMinute, :IsHoliday)");

Values dayValues(const QVariantMap &d)
{
    auto number = [&](const char *name) {
        return qMakePair(QString::fromLatin1(name), nullableInt(d.value(QString::fromLatin1(name))));
    };
    // IsHoliday goes through toBool, so a day map without it is written as a working day.
    return {number("StandardIdMs"), number("Month"), number("Day"), number("StandardHour"), number("StandardMinute"),
            {QStringLiteral("IsHoliday"), d.value(QStringLiteral("IsHoliday")).toBool()}};
}
} // namespace

int insertStandardDay(const QVariantMap &day)
{
    QSqlQuery q = Database::run(kInsertDay, dayValues(day));
    return insertedKey(q, QStringLiteral("TbStandardTimeDt"), QStringLiteral("StandardTimeDtId"));
}

int addStandardDay(const QVariantMap &day)
{
    // A missing header, month or day reads as 0 for the duplicate check.
    const int header = day.value(QStringLiteral("StandardIdMs")).toInt();
    const int month = day.value(QStringLiteral("Month")).toInt();
    const int d = day.value(QStringLiteral("Day")).toInt();
    try {
        Transaction tx;
        // A duplicate date returns 0 before commit, with nothing inserted.
        if (standardDayExists(header, month, d, 0))
            return 0;
        const int key = insertStandardDay(day);
        tx.commit();
        return key;
    } catch (const DbError &) {
        if (!Database::inTransaction() && standardDayExists(header, month, d, 0))
            return 0;
        throw;
    }
}

void updateStandardDay(int standardTimeDtId, const QVariantMap &day)
{
    Values values = dayValues(day);
    values.append({QStringLiteral("StandardTimeDtId"), standardTimeDtId});
    Database::run(QStringLiteral("update TbStandardTimeDt set StandardIdMs = :StandardIdMs, Month = :Month, "
                                 "Day = :Day, StandardHour = :StandardHour, StandardMinute = :StandardMinute, "
                                 "IsHoliday = :IsHoliday where StandardTimeDtId = :StandardTimeDtId"),
                  values);
}

// Follows the same lock, count, delete order as deleteStandardHeader, but counts only timesheet
// rows tied to this one day.
bool deleteStandardDay(int standardTimeDtId, int *referencingDays)
{
    Transaction tx;
    WriteLock::timesheet();
    const int used = timesheetDaysOfDay(standardTimeDtId);
    if (referencingDays)
        *referencingDays = used;
    if (used > 0)
        return false;
    Database::run(QStringLiteral("delete from TbStandardTimeDt where StandardTimeDtId = :StandardTimeDtId"),
                  {{QStringLiteral("StandardTimeDtId"), standardTimeDtId}});
    tx.commit();
    return true;
}

bool standardDayExists(int standardIdMs, int month, int day, int exceptKey)
{
    QSqlQuery q = Database::run(QStringLiteral("select StandardTimeDtId from TbStandardTimeDt "
                                               "where StandardIdMs = :StandardIdMs and Month = :Month "
                                               "and Day = :Day and StandardTimeDtId <> :StandardTimeDtId limit 1"),
                                {{QStringLiteral("StandardIdMs"), standardIdMs},
                                 {QStringLiteral("Month"), month},
                                 {QStringLiteral("Day"), day},
                                 {QStringLiteral("StandardTimeDtId"), exceptKey}});
    return q.next();
}

bool createStandardDays(int standardIdMs, const StandardHeader &header)
{
    // An invalid time is refused before any statement is prepared or any transaction is opened.
    if (const QString error = header.timeError(); !error.isEmpty())
        throw DbError(error);
    // One transaction: a failure part-way leaves no half year behind, which the
    // "days already exist" check would otherwise refuse to complete for ever.
    // Prepared before the transaction so that a rollback comes before the
    // statement is freed (PostgreSQL frees nothing in an aborted transaction).
    QSqlQuery insert = Database::prepare(kInsertDay);
    try {
        Transaction tx;
        // Writing the header row first takes the store's write lock (SQLite) or
        // the row's lock (PostgreSQL) before the check, so generators of one
        // year run one after the other and the later one finds the days.
        QSqlQuery lock = Database::run(QStringLiteral("update TbStandardTimeMs set TbIsComplted = TbIsComplted "
                                                      "where StandardIdMs = :StandardIdMs"),
                                       {{QStringLiteral("StandardIdMs"), standardIdMs}});
        // No affected row means the header key does not exist. The throw lands in the catch below,
        // finds no day rows for that key, and is rethrown.
        if (lock.numRowsAffected() == 0)
            throw DbError(QStringLiteral("سال استاندارد با کد %1 در پايگاه داده پيدا نشد").arg(standardIdMs));
        // Checked only after the header row is locked, so a second generator waiting on that lock
        // sees the first one's days here and returns false.
        if (QryHaveDetayl(standardIdMs))
            return false;
        // The six parameters are re-bound on the one prepared statement for every generated day. A
        // DbError from any insert reaches the catch before tx.commit runs.
        for (const StandardDay &d : GenerateStandardDays(header)) {
            insert.bindValue(QStringLiteral(":StandardIdMs"), standardIdMs);
            insert.bindValue(QStringLiteral(":Month"), d.Month);
            insert.bindValue(QStringLiteral(":Day"), d.Day);
            insert.bindValue(QStringLiteral(":StandardHour"), d.StandardHour);
            insert.bindValue(QStringLiteral(":StandardMinute"), d.StandardMinute);
            insert.bindValue(QStringLiteral(":IsHoliday"), d.IsHoliday);
            Database::exec(insert);
        }
        tx.commit();
        return true;
    } catch (const DbError &) {
        // Should another generator still have come first (the unique index
        // refused this one), its year stands and this one adds nothing.
        if (!Database::inTransaction() && QryHaveDetayl(standardIdMs))
            return false;
        throw;
    }
}

bool markStandardHoliday(int standardIdMs, int month, int day)
{
    // Only the time and the holiday flag change. Matching is by header, month and day, and a
    // holiday title is not written here.
    QSqlQuery q = Database::run(QStringLiteral("update TbStandardTimeDt set StandardHour = 0, StandardMinute = 0, "
                                               "IsHoliday = True where StandardIdMs = :StandardIdMs "
                                               "and Month = :Month and Day = :Day"),
                                {{QStringLiteral("StandardIdMs"), standardIdMs},
                                 {QStringLiteral("Month"), month},
                                 {QStringLiteral("Day"), day}});
    // A false result means no row has that header, month and day.
    return q.numRowsAffected() > 0;
}

} // namespace MasterDataStore

int createDemoStandardYear(int jalaliYear, int firstDayOfYear, bool leapYear)
{
    using namespace MasterDataStore;
    // The year and weekday checks come before the transaction, so a bad argument throws before
    // anything is opened.
    if (jalaliYear < 1 || jalaliYear > 9999)
        throw DbError(QStringLiteral("Invalid standard-time year %1").arg(jalaliYear));
    if (firstDayOfYear < StandardWeekday::Saturday || firstDayOfYear > StandardWeekday::Friday)
        throw DbError(QStringLiteral("Invalid first weekday %1 (Saturday 1 .. Friday 7)").arg(firstDayOfYear));
    Transaction tx;
    // Unlike insertStandardYear, an existing year is an error here rather than a 0 result.
    if (standardYearExists(jalaliYear, 0))
        throw DbError(QStringLiteral("The standard-time year %1 already exists").arg(jalaliYear));
    // Working days are 8:00, the half holiday is Thursday at 4:00, and the year is marked complete
    // at once.
    const QVariantMap header = {
        {QStringLiteral("FirstDayOfYear"), firstDayOfYear},
        {QStringLiteral("Fyear"), jalaliYear},
        {QStringLiteral("YearIsKabise"), leapYear},
        {QStringLiteral("StandardHour"), 8},
        {QStringLiteral("StandardMinute"), 0},
        {QStringLiteral("StandardHourNimeTaetil"), 4},
        {QStringLiteral("StandardMinuteNimeTaetil"), 0},
        {QStringLiteral("DayOfNimeTaeetil"), StandardWeekday::Thursday},
        {QStringLiteral("TbIsComplted"), true},
    };
    const int key = insertStandardHeader(header);
    // The return value is not checked; the header was inserted in this same transaction, so it has
    // no day rows yet.
    createStandardDays(key, StandardHeader::fromRecord(header));
    // The fixed solar public holidays, marked as an administrator would by hand.
    static const QList<QPair<int, int>> holidays = {{1, 1}, {1, 2}, {1, 3}, {1, 4},   {1, 12},
                                                    {1, 13}, {3, 14}, {3, 15}, {11, 22}, {12, 29}};
    // A false result from markStandardHoliday, meaning the date is not among the generated days,
    // is not checked.
    for (const auto &h : holidays)
        markStandardHoliday(key, h.first, h.second);
    // Header, days and holiday marks are committed together here.
    tx.commit();
    return key;
}
