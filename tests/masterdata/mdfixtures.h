/*
 * Each add helper inserts one row and returns its key by reading the table's largest key
 * afterwards, so it assumes the newest row holds the largest key. refuseDaysOfMonth leaves a
 * trigger named md_refuse in place until acceptAllDays drops it, so the two are called in that
 * order. rawExec ends the test process on any failed statement.
 */
#pragma once
// Small fixtures of the master-data tests: rows put in "from outside", a store
// failure on demand, and table snapshots to prove that nothing was written.

#include "data/database.h"
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace MdFixture {

// A null coId is bound as a null of integer type, not as an empty QVariant, so the CoID column
// gets an SQL NULL with a known type.
inline int addKind(int code, const QString &title, const QVariant &coId)
{
    Database::run(QStringLiteral("insert into KindProjects (KindProjectCode, KindProjectTitle, CoID) "
                                 "values (:Code, :Title, :CoID)"),
                  {{QStringLiteral("Code"), code},
                   {QStringLiteral("Title"), title},
                   {QStringLiteral("CoID"), coId.isNull() ? QVariant(QMetaType::fromType<int>()) : coId}});
    // The key read back is the largest one, so this is right only while no other row is inserted
    // in between.
    return TestDb::scalar(QStringLiteral("select max(KindProjectID) from KindProjects")).toInt();
}

inline int addTitle(int kindProjectId, const QString &title, int corporationId, bool commute = false)
{
    Database::run(QStringLiteral("insert into ActivityParts (KindProjectID, ActivitTitle, CorporationId, IsAyabZahab) "
                                 "values (:Kind, :Title, :Co, :Flag)"),
                  {{QStringLiteral("Kind"), kindProjectId},
                   {QStringLiteral("Title"), title},
                   {QStringLiteral("Co"), corporationId},
                   {QStringLiteral("Flag"), commute}});
    return TestDb::scalar(QStringLiteral("select max(ActivityPartID) from ActivityParts")).toInt();
}

// Cost center 10 and CoID 1 are fixed, and a null kind becomes an integer-typed null as in
// addKind.
inline int addProject(const QString &title, const QVariant &kindProjectId)
{
    Database::run(QStringLiteral("insert into ProjectDetailes (CostCenterCodeId, SahrhFaliat, KindProjectID, CoID) "
                                 "values (10, :Title, :Kind, 1)"),
                  {{QStringLiteral("Title"), title},
                   {QStringLiteral("Kind"), kindProjectId.isNull() ? QVariant(QMetaType::fromType<int>())
                                                                   : kindProjectId}});
    return TestDb::scalar(QStringLiteral("select max(ProjectDetailID) from ProjectDetailes")).toInt();
}

// The text runs exactly as given, with no bound values, which the trigger statements below need.
inline void rawExec(const QString &statement)
{
    QSqlQuery q(Database::connection());
    if (!q.exec(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
}

// From now on the store refuses every day row of this month.
inline void refuseDaysOfMonth(int month)
{
    // SQLite takes the condition in the trigger's WHEN clause, while the other dialect needs a
    // trigger function and then a trigger that calls it. The month is written into the text, so
    // month 7 gives "NEW.Month = 7".
    if (Database::dialect() == Dialect::SQLite) {
        rawExec(QStringLiteral("CREATE TRIGGER md_refuse BEFORE INSERT ON TbStandardTimeDt WHEN NEW.Month = %1 "
                               "BEGIN SELECT RAISE(ABORT, 'day refused'); END")
                    .arg(month));
    } else {
        rawExec(QStringLiteral("CREATE FUNCTION md_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF NEW.month = %1 THEN RAISE EXCEPTION 'day refused'; END IF; RETURN NEW; END $$")
                    .arg(month));
        rawExec(QStringLiteral("CREATE TRIGGER md_refuse BEFORE INSERT ON tbstandardtimedt "
                               "FOR EACH ROW EXECUTE FUNCTION md_refuse()"));
    }
}

inline void acceptAllDays()
{
    // The name md_refuse must match the one refuseDaysOfMonth created, and the non-SQLite form
    // must also name the table.
    rawExec(Database::dialect() == Dialect::SQLite ? QStringLiteral("DROP TRIGGER md_refuse")
                                                   : QStringLiteral("DROP TRIGGER md_refuse ON tbstandardtimedt"));
}

// Every row of a table as text, in key order, to compare before and after.
inline QStringList snapshot(const QString &table, const QString &key)
{
    // The table and key names are pasted into the text, so they must be plain column and table
    // names.
    QSqlQuery q = Database::run(QStringLiteral("select * from %1 order by %2").arg(table, key));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

inline QStringList snapshotAll()
{
    QStringList all;
    const QList<QPair<QString, QString>> tables = {
        {QStringLiteral("KindProjects"), QStringLiteral("KindProjectID")},
        {QStringLiteral("ProjectDetailes"), QStringLiteral("ProjectDetailID")},
        {QStringLiteral("ActivityParts"), QStringLiteral("ActivityPartID")},
        {QStringLiteral("TbStandardTimeMs"), QStringLiteral("StandardIdMs")},
        {QStringLiteral("TbStandardTimeDt"), QStringLiteral("StandardTimeDtId")}};
    for (const auto &t : tables)
        all << t.first << snapshot(t.first, t.second);
    return all;
}

inline int dayCount(int standardIdMs)
{
    return TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeDt where StandardIdMs = :Id"),
                          {{QStringLiteral("Id"), standardIdMs}})
        .toInt();
}
} // namespace MdFixture
