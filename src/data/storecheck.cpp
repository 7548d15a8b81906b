/*
 * Checks a store through a separate connection of its own and gathers a Report of passed checks
 * and findings. run opens that connection, closes it however it ends, and works in a fixed order.
 * It runs SQLite's own integrity check, then looks for the version row and the schema's tables,
 * and stops early when either is missing because the later queries need those tables. It then
 * looks for orphaned allocation rows, days with no calendar day, and duplicate days. Each check
 * feeds a Collector scoped to its own block, and the Collector's destructor writes that check's
 * single passed line or finding.
 */
#include "storecheck.h"
#include "schema.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace StoreCheck {
namespace {
// The check opens and closes its connection under this name, apart from the shared one.
const QString kConnection = QStringLiteral("dorv-check");

// Runs a read at once; a failure throws DbError with the driver's text and then the statement in
// brackets on a new line.
QSqlQuery select(QSqlDatabase db, const QString &text)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(text))
        throw DbError(QStringLiteral("%1\n[%2]").arg(q.lastError().text().trimmed(), text));
    return q;
}

// Case is ignored because a store may report table names in a different case than the schema
// declares them.
bool hasTable(const QStringList &tables, const QString &name)
{
    for (const QString &t : tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Collects the places of one kind of fault, listing the first `limit`.
class Collector {
public:
    // limit bounds how many places are listed, not how many faults are counted.
    Collector(Report &report, QString what, QString sound, int limit)
        : m_report(report), m_what(std::move(what)), m_sound(std::move(sound)), m_limit(limit) {}
    void add(const QString &where)
    {
        if (m_count++ < m_limit)
            m_places << where;
    }
    // Writes to the report when the check's scope closes. With no fault the sound text goes to
    // passed; otherwise one finding is added whose title carries the count. For example, 7 faults
    // with limit 5 list five places followed by "; and 2 more".
    ~Collector()
    {
        if (m_count == 0) {
            m_report.passed << m_sound;
            return;
        }
        QString where = m_places.join(QStringLiteral("; "));
        if (m_count > m_limit)
            where += QStringLiteral("; and %1 more").arg(m_count - m_limit);
        m_report.findings << Finding{QStringLiteral("%1 (%2)").arg(m_what).arg(m_count), where};
    }

private:
    Report &m_report;
    QString m_what, m_sound;
    int m_limit;
    int m_count = 0;
    QStringList m_places;
};

// A stored date part as a number; the tables keep them as text.
int number(const QVariant &v, bool *ok)
{
    return v.toString().trimmed().toInt(ok);
}
} // namespace

Report run(const StoreLocation &store, int limit)
{
    Report report;
    // Declared before db, so on a return or a thrown DbError it is destroyed after db and closes
    // the connection once nothing here still holds it.
    struct Closer {
        ~Closer() { Database::closeAdditional(kConnection); }
    } closer;
    QSqlDatabase db = Database::openAdditional(kConnection, store);

    if (store.dialect == Dialect::SQLite) {
        Collector c(report, QStringLiteral("SQLite integrity check failed"), QStringLiteral("SQLite integrity: ok"),
                    limit);
        QSqlQuery q = select(db, QStringLiteral("PRAGMA integrity_check"));
        while (q.next())
            if (q.value(0).toString() != QLatin1String("ok"))
                c.add(q.value(0).toString());
    }

    const QStringList tables = db.tables(QSql::Tables);
    if (!hasTable(tables, Schema::versionTableName())) {
        report.findings << Finding{QStringLiteral("not this system's database: no schema version"),
                                   store.display()};
        return report;
    }
    {
        QSqlQuery q = select(db, QStringLiteral("SELECT MAX(Version) FROM %1").arg(Schema::versionTableName()));
        // An empty version table gives a null maximum, which is read as 0.
        report.schemaVersion = q.next() ? q.value(0).toInt() : 0;
    }
    if (report.schemaVersion == Schema::currentVersion())
        report.passed << QStringLiteral("schema version %1").arg(report.schemaVersion);
    else
        report.findings << Finding{
            QStringLiteral("schema version %1, this program's is %2").arg(report.schemaVersion).arg(Schema::currentVersion()),
            report.schemaVersion < Schema::currentVersion() ? QStringLiteral("run 'dorv-admin init' to upgrade it")
                                                            : QStringLiteral("written by a newer program")};
    QStringList missing;
    for (const Schema::Table &t : Schema::tables())
        if (!hasTable(tables, t.name))
            missing << t.name;
    // The checks below query these tables, so a store lacking any of them is not checked further.
    if (!missing.isEmpty()) {
        report.findings << Finding{QStringLiteral("tables missing"), missing.join(QStringLiteral(", "))};
        return report;
    }

    {
        Collector c(report, QStringLiteral("allocation rows without their day"),
                    QStringLiteral("every allocation row has its day"), limit);
        // The left join keeps details whose TimeSheetMsID matches no day; a null key is listed as
        // "empty".
        QSqlQuery q = select(db, QStringLiteral(
                                     "SELECT d.TimeSheetDtID, d.TimeSheetMsID FROM TimeSheetDetails d "
                                     "LEFT JOIN TimeSheetMasters m ON m.TimeSheetMsID = d.TimeSheetMsID "
                                     "WHERE m.TimeSheetMsID IS NULL ORDER BY d.TimeSheetDtID"));
        while (q.next())
            c.add(QStringLiteral("TimeSheetDetails.TimeSheetDtID %1 (TimeSheetMsID %2)")
                      .arg(q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("empty") : q.value(1).toString()));
    }

    {
        // The calendar is small (a few hundred rows a year); the days are
        // matched against it here, which also catches dates that are not numbers.
        QSet<qint64> calendar;
        QSqlQuery cal = select(db, QStringLiteral("SELECT ms.Fyear, dt.Month, dt.Day FROM TbStandardTimeDt dt "
                                                  "INNER JOIN TbStandardTimeMs ms ON ms.StandardIdMs = dt.StandardIdMs"));
        // Each calendar date becomes one number, year*10000 + month*100 + day, so 2024, 3, 7 gives
        // 20240307.
        while (cal.next())
            calendar.insert(cal.value(0).toLongLong() * 10000 + cal.value(1).toLongLong() * 100 + cal.value(2).toLongLong());
        Collector c(report, QStringLiteral("days without a calendar day"),
                    QStringLiteral("every day has its calendar day"), limit);
        QSqlQuery q = select(db, QStringLiteral("SELECT TimeSheetMsID, PersonalCode, Year, Month, ToDate "
                                                "FROM TimeSheetMasters ORDER BY TimeSheetMsID"));
        while (q.next()) {
            bool y = false, m = false, d = false;
            const qint64 key = qint64(number(q.value(2), &y)) * 10000 + number(q.value(3), &m) * 100 +
                               number(q.value(4), &d);
            // A date part that does not parse as a number fails the check even when the key it
            // yields happens to exist in the calendar.
            if (!(y && m && d) || !calendar.contains(key))
                c.add(QStringLiteral("TimeSheetMasters.TimeSheetMsID %1 (%2, %3/%4/%5)")
                          .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()));
        }
    }

    {
        Collector c(report, QStringLiteral("duplicate days"), QStringLiteral("one day per person and date"), limit);
        // Grouping by person and date makes each listed place one group with its row count, not
        // one entry per duplicate row.
        QSqlQuery q = select(db, QStringLiteral("SELECT PersonalCode, Year, Month, ToDate, COUNT(*) FROM TimeSheetMasters "
                                                "GROUP BY PersonalCode, Year, Month, ToDate HAVING COUNT(*) > 1 "
                                                "ORDER BY PersonalCode, Year, Month, ToDate"));
        while (q.next())
            c.add(QStringLiteral("TimeSheetMasters: %1 on %2/%3/%4 (%5 rows)")
                      .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString()));
    }
    return report;
}
} // namespace StoreCheck
