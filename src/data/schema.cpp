#include "schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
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
          integer("StandardHour"), integer("StandardMinute"), boolean("IsHoliday")}},
        {QStringLiteral("TimeSheetMasters"),
         {key("TimeSheetMsID"), text("PersonalCode", 20), text("Year", 4), text("Month", 2), text("ToDate", 2),
          integer("StartHour"), integer("StartMinute"), integer("EndHour"), integer("EndMinute"),
          integer("LunchTime"), integer("LunchTimeMinute"), boolean("Kari"), boolean("MEstehghaghi"),
          boolean("MEstelagi"), boolean("MBeHoghoogh"), boolean("MSaati"), byte("MsHour"), byte("MsMinute"),
          byte("AmoozeshTime"), integer("AmoozeshTimeMinute"), integer("KarkardHour"), integer("KarkardMinute"),
          integer("GabelTakhsisHour"), integer("GabelTakhsisMinute"), integer("StandardHour"),
          integer("StandardMinute"), integer("EzafekarHour"), integer("EzafeKarMinute"), integer("KasriKarHour"),
          integer("KasriKarMinute"), integer("AyabZahabHour"), integer("AyabZahabMinute"), integer("StandardIdMs"),
          integer("StandardTimeDtId"), text("SabtPersonalCode", 255), boolean("MamoriatRoozane"),
          boolean("HolidayKari"), memo("Tozihat"), boolean("Gheibat"), boolean("eatLunch"), boolean("eatDinner"),
          integer("HourgheirTakhsis"), integer("MinutegheirTakhsis"), integer("MorakhasiBeinVaghtHour"),
          integer("MorakhasiBeinVaghtMinute"), boolean("MorakhasiBeinVaght"), integer("MorakhasiAkharVaghtHour"),
          integer("MorakhasiAkharVaghtMinute"), boolean("MorakhasiAkharVaght"), integer("EdariHour"),
          integer("EdariMinute"), boolean("AyabZahab")}},
        {QStringLiteral("TimeSheetDetails"),
         {key("TimeSheetDtID"), integer("TimeSheetMsID"), smallint("ProjectDetailID"), integer("ActivityPartID"),
          integer("StartHour"), integer("StartMinute")}},
        {QStringLiteral("TaeedTimSheet"),
         {integer("Year"), integer("Month"), text("PersonCode", 255), text("TaeedKonnade1", 255),
          text("TaeedKonnade2", 255)}},
    };
}

// Indexes for the lookups the forms make.
const QStringList kIndexes = {
    QStringLiteral("CREATE INDEX IX_TbPass_UserName ON TbPass (UserName)"),
    QStringLiteral("CREATE INDEX IX_TimeSheetMasters_Person ON TimeSheetMasters (PersonalCode, Year, Month, ToDate)"),
    QStringLiteral("CREATE INDEX IX_TimeSheetDetails_Ms ON TimeSheetDetails (TimeSheetMsID, TimeSheetDtID)"),
    QStringLiteral("CREATE INDEX IX_TbStandardTimeMs_Fyear ON TbStandardTimeMs (Fyear)"),
    QStringLiteral("CREATE INDEX IX_TbStandardTimeDt_Day ON TbStandardTimeDt (StandardIdMs, Month, Day)"),
    QStringLiteral("CREATE INDEX IX_TaeedTimSheet_Person ON TaeedTimSheet (PersonCode, Year, Month)"),
    QStringLiteral("CREATE INDEX IX_ActivityParts_Kind ON ActivityParts (KindProjectID, CorporationId)"),
    QStringLiteral("CREATE INDEX IX_ProjectDetailes_Kind ON ProjectDetailes (KindProjectID)"),
};

const QString kVersionTable = QStringLiteral("DorvSchemaVersion");

void execRaw(const QString &text)
{
    QSqlQuery q(Database::connection());
    if (!q.exec(text))
        throw DbError(QStringLiteral("%1\n[%2]").arg(q.lastError().text(), text));
}

bool tableExists(const QString &name)
{
    const QStringList existing = Database::connection().tables(QSql::Tables);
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

// Upgrade steps: step N brings a database from version N-1 to N.
using Step = std::function<void(Dialect)>;
QList<Step> steps()
{
    return {
        [](Dialect d) {
            for (const Table &t : tables())
                if (!tableExists(t.name))
                    execRaw(createTableSql(t, d));
            for (const QString &ix : kIndexes)
                execRaw(ix);
        },
        // One approval row per person, year and month, enforced by the store so two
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
            execRaw(QStringLiteral("CREATE UNIQUE INDEX UX_TaeedTimSheet_Month ON TaeedTimSheet (PersonCode, Year, Month)"));
        },
    };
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

void ensure()
{
    const Dialect d = Database::dialect();
    int version = 0;
    if (tableExists(kVersionTable)) {
        QSqlQuery q(Database::connection());
        if (!q.exec(QStringLiteral("SELECT MAX(Version) FROM %1").arg(kVersionTable)))
            throw DbError(q.lastError().text());
        if (q.next())
            version = q.value(0).toInt();
    } else if (tableExists(QStringLiteral("TbPass"))) {
        version = 1; // tables made outside the system
    }
    const QList<Step> all = steps();
    if (version >= all.size() && tableExists(kVersionTable))
        return;
    Transaction tx;
    if (!tableExists(kVersionTable))
        execRaw(QStringLiteral("CREATE TABLE %1 (Version integer NOT NULL)").arg(kVersionTable));
    for (int i = version; i < all.size(); ++i)
        all[i](d);
    execRaw(QStringLiteral("DELETE FROM %1").arg(kVersionTable));
    execRaw(QStringLiteral("INSERT INTO %1 (Version) VALUES (%2)").arg(kVersionTable).arg(all.size()));
    tx.commit();
}
} // namespace Schema
