#include "timesheetstore.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/writelock.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QHash>
#include <QSqlRecord>
#include <QVariant>

namespace {
using Values = QList<QPair<QString, QVariant>>;

QVariant intValue(int v) { return QVariant(v); }

int scalarInt(QSqlQuery &q)
{
    if (!q.next() || q.value(0).isNull())
        return 0;
    return q.value(0).toInt();
}

QString text(const QVariant &v, bool emptyForNull)
{
    if (v.isNull())
        return emptyForNull ? QString() : QStringLiteral("0");
    return v.toString();
}

// A text as the integer a column takes; an empty text is 0.
int wholeNumber(const QString &t, const QString &column)
{
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("%1 is not a whole number: %2").arg(column, t));
    return v;
}

QVariant nullableNumber(const QString &t, const QString &column)
{
    if (t.isEmpty())
        return QVariant(QMetaType::fromType<int>());
    return wholeNumber(t, column);
}

// A date field text as the number the calendar and the approvals keep; -1 when
// it is not one, which matches no row.
int fieldNumber(const QString &t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : -1;
}
// Feeds one value into a day's digest: nulls and texts kept apart.
void addToVersion(QCryptographicHash &h, const QVariant &v)
{
    h.addData(v.isNull() ? QByteArrayView("\x01N") : QByteArrayView("\x01V"));
    h.addData(v.toString().toUtf8());
}

const QString kVersionDetails = QStringLiteral(
    "select d.TimeSheetDtID, d.ProjectDetailID, d.ActivityPartID, d.StartHour, d.StartMinute,\n"
    " p.SharhProject, a.ActivitTitle\n"
    "from TimeSheetDetails d\n"
    " left join ProjectDetailes p on p.ProjectDetailID = d.ProjectDetailID\n"
    " left join ActivityParts a on a.ActivityPartID = d.ActivityPartID\n"
    "where d.TimeSheetMsID = :TimeSheetMsID\n"
    "order by d.TimeSheetDtID");
} // namespace

bool TimesheetStore::isCommuteTitle(const QString &activityPartId)
{
    bool ok = false;
    const int id = activityPartId.toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("Not an allocation title identifier: %1").arg(activityPartId));
    QSqlQuery q = Database::run(QStringLiteral("SELECT ActivityPartID, IsAyabZahab\n"
                                               "FROM ActivityParts\n"
                                               "where  ActivityPartID= :ActivityPartID and IsAyabZahab =  True"),
                                {{QStringLiteral("ActivityPartID"), id}});
    return q.next();
}

QSet<int> TimesheetStore::commuteTitles(const QList<int> &ids)
{
    QSet<int> out;
    if (ids.isEmpty())
        return out;
    QStringList marks;
    QList<QPair<QString, QVariant>> values;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        marks << QStringLiteral(":A%1").arg(i);
        values.append({QStringLiteral("A%1").arg(i), ids[i]});
    }
    QSqlQuery q = Database::run(QStringLiteral("SELECT ActivityPartID FROM ActivityParts\n"
                                               "where ActivityPartID in (%1) and IsAyabZahab = True")
                                    .arg(marks.join(QStringLiteral(", "))),
                                values);
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

std::optional<StoredDay> TimesheetStore::readDay(int id)
{
    // QryIndex
    QSqlQuery q = Database::run(QStringLiteral("select  * from\nTimeSheetMasters\nwhere  TimeSheetMsID   = :TimeSheetMsID"),
                                {{QStringLiteral("TimeSheetMsID"), id}});
    if (!q.next())
        return std::nullopt;
    StoredDay out;
    DayRecord &d = out.record;
    d.id = q.value(QStringLiteral("TimeSheetMsID")).toInt();
    d.personCode = q.value(QStringLiteral("PersonalCode")).toString();
    d.year = q.value(QStringLiteral("Year")).toString();
    d.month = q.value(QStringLiteral("Month")).toString();
    d.day = q.value(QStringLiteral("ToDate")).toString();
    d.standardIdMs = q.value(QStringLiteral("StandardIdMs")).toInt();
    d.standardTimeDtId = q.value(QStringLiteral("StandardTimeDtId")).toInt();
    d.recorderCode = q.value(QStringLiteral("SabtPersonalCode")).toString();
    d.remarks = q.value(QStringLiteral("Tozihat")).toString();
    for (DayAmount a : DayNames::allAmounts()) {
        for (bool minutes : {false, true}) {
            // Arrival and the departure minutes show a null as an empty box.
            const bool emptyForNull = a == DayAmount::Arrival || (a == DayAmount::Departure && minutes);
            const QString t = text(q.value(DayNames::amountColumn(a, minutes)), emptyForNull);
            (minutes ? d.amount(a).minutes : d.amount(a).hours) = t;
        }
    }
    for (DayFlag f : DayNames::allFlags())
        d.setFlagRaw(f, q.value(DayNames::flagColumn(f)).toBool());
    QCryptographicHash version(QCryptographicHash::Sha1);
    const QSqlRecord columns = q.record();
    for (int i = 0; i < columns.count(); ++i)
        addToVersion(version, q.value(i));
    q.finish();

    // qryIndexDt with the names of the project and the title.
    QSqlQuery r = Database::run(kVersionDetails, {{QStringLiteral("TimeSheetMsID"), id}});
    while (r.next()) {
        for (int i = 0; i < 5; ++i)
            addToVersion(version, r.value(i));
        AllocationRow row;
        row.projectDetailId = text(r.value(1), true);
        row.activityPartId = text(r.value(2), true);
        row.hours = text(r.value(3), true);
        row.minutes = text(r.value(4), true);
        row.projectName = r.value(5).toString();
        row.title = r.value(6).toString();
        d.rows << row;
    }
    d.storedVersion = version.result();
    out.personName = personName(d.personCode);
    out.recorderName = personName(d.recorderCode);
    return out;
}

bool TimesheetStore::dayExists(int id)
{
    // qryDayHavSabege
    QSqlQuery q = Database::run(QStringLiteral("SELECT TimeSheetMsID\nFROM TimeSheetMasters\n"
                                               "where TimeSheetMsID = :TimeSheetMsID"),
                                {{QStringLiteral("TimeSheetMsID"), id}});
    return q.next();
}

QByteArray TimesheetStore::dayVersion(int id)
{
    // The same values, in the same order, as readDay() digests.
    QSqlQuery q = Database::run(QStringLiteral("select  * from\nTimeSheetMasters\nwhere  TimeSheetMsID   = :TimeSheetMsID"),
                                {{QStringLiteral("TimeSheetMsID"), id}});
    if (!q.next())
        return QByteArray();
    QCryptographicHash version(QCryptographicHash::Sha1);
    const QSqlRecord columns = q.record();
    for (int i = 0; i < columns.count(); ++i)
        addToVersion(version, q.value(i));
    q.finish();
    QSqlQuery r = Database::run(kVersionDetails, {{QStringLiteral("TimeSheetMsID"), id}});
    while (r.next())
        for (int i = 0; i < 5; ++i)
            addToVersion(version, r.value(i));
    return version.result();
}

bool TimesheetStore::storedMonth(int id, QString *personCode, QString *year, QString *month)
{
    QSqlQuery q = Database::run(QStringLiteral("select PersonalCode, Year, Month from TimeSheetMasters\n"
                                               "where TimeSheetMsID = :TimeSheetMsID"),
                                {{QStringLiteral("TimeSheetMsID"), id}});
    if (!q.next())
        return false;
    *personCode = q.value(0).toString();
    *year = q.value(1).toString();
    *month = q.value(2).toString();
    return true;
}

int TimesheetStore::nextIdentifier()
{
    // QryMaxNo
    QSqlQuery q = Database::run(QStringLiteral("SELECT Max(TimeSheetMsID)+1 AS num\nFROM TimeSheetMasters"));
    const int n = scalarInt(q);
    return n <= 0 ? 1 : n;
}

int TimesheetStore::lastId()
{
    QSqlQuery q = Database::run(QStringLiteral("SELECT max(TimeSheetMsID) FROM TimeSheetMasters"));
    return scalarInt(q);
}

int TimesheetStore::firstId()
{
    QSqlQuery q = Database::run(QStringLiteral("SELECT min(TimeSheetMsID) FROM TimeSheetMasters"));
    return scalarInt(q);
}

int TimesheetStore::previousId(int id)
{
    QSqlQuery q = Database::run(
        QStringLiteral("SELECT Max(TimeSheetMsID) FROM TimeSheetMasters Where TimeSheetMsID < :TimeSheetMsID"),
        {{QStringLiteral("TimeSheetMsID"), id}});
    return scalarInt(q);
}

int TimesheetStore::nextId(int id)
{
    QSqlQuery q = Database::run(
        QStringLiteral("SELECT min(TimeSheetMsID) FROM TimeSheetMasters Where TimeSheetMsID > :TimeSheetMsID"),
        {{QStringLiteral("TimeSheetMsID"), id}});
    return scalarInt(q);
}

bool TimesheetStore::lastStoredDate(int *year, int *month, int *day)
{
    // qryMaxDate
    QSqlQuery q = Database::run(QStringLiteral("select  top 1 TimeSheetMsID,  Year ,Month , ToDate  from \n"
                                               "TimeSheetMasters \norder by TimeSheetMsID  desc"));
    if (!q.next())
        return false;
    *year = fieldNumber(q.value(1).toString());
    *month = fieldNumber(q.value(2).toString());
    *day = fieldNumber(q.value(3).toString());
    return true;
}

QString TimesheetStore::paddedDate(const QString &year, const QString &month, const QString &day)
{
    return paddedDate(year + QLatin1Char('/') + month + QLatin1Char('/') + day);
}

QString TimesheetStore::paddedDate(const QString &d)
{
    auto at = [&d](int pos) { return pos <= d.size() && d.at(pos - 1) == QLatin1Char('/'); };
    if (at(5) && at(7) && d.size() == 8)
        return d.left(5) + QLatin1Char('0') + d.mid(5, 2) + QLatin1Char('0') + d.mid(7, 1);
    if (at(5) && at(8) && d.size() == 9)
        return d.left(8) + QLatin1Char('0') + d.mid(8, 1);
    if (at(5) && at(7) && d.size() == 9)
        return d.left(5) + QLatin1Char('0') + d.mid(5, 4);
    return d;
}

namespace {
// qryIndexKoli as the search list reads it: each day's identifier, its
// person's name and its padded date, in identifier order. The names are read
// once, not per day.
template <class F>
void forEachListedDay(F &&f)
{
    QHash<QString, QVariant> names;
    {
        QSqlQuery u = Database::run(QStringLiteral("select UserName, PersonName from TbPass order by IDPass desc"));
        while (u.next()) // the first row of a name wins
            names.insert(u.value(0).toString(), QVariant(u.value(1).toString()));
    }
    const QVariant unknown = QVariant(QString());
    // The date as one text, joined by the store: fewer values to carry per
    // day. Days share their dates, so each padded date is made once.
    QHash<QString, QString> padded;
    QSqlQuery q = Database::prepare(
        QStringLiteral("select TimeSheetMsID, PersonalCode,\n"
                       " coalesce(Year, '') || '/' || coalesce(Month, '') || '/' || coalesce(ToDate, '')\n"
                       "from TimeSheetMasters\norder by TimeSheetMsID"));
    q.setForwardOnly(true);
    Database::exec(q);
    while (q.next()) {
        const QString joined = q.value(2).toString();
        auto date = padded.constFind(joined);
        if (date == padded.constEnd())
            date = padded.insert(joined, TimesheetStore::paddedDate(joined));
        f(q.value(0).toInt(), names.value(q.value(1).toString(), unknown), *date);
    }
}
} // namespace

QList<DayListEntry> TimesheetStore::dayList()
{
    QList<DayListEntry> out;
    forEachListedDay([&out](int id, const QVariant &name, const QString &padded) {
        DayListEntry e;
        e.id = id;
        e.personName = name.toString();
        e.paddedDate = padded;
        out << e;
    });
    return out;
}

bool TimesheetStore::monthApprovedBySupervisor(const QString &personCode, const QString &year, const QString &month)
{
    // qryTaeedKonnadeHaveSabege; the first row found decides.
    QSqlQuery q = Database::run(QStringLiteral("select   TaeedKonnade1,TaeedKonnade2 , year\n"
                                               "from TaeedTimSheet where PersonCode = :PersonCode \n"
                                               "and Year= :Year and Month  = :Month  "),
                                {{QStringLiteral("PersonCode"), personCode},
                                 {QStringLiteral("Year"), fieldNumber(year)},
                                 {QStringLiteral("Month"), fieldNumber(month)}});
    return q.next() && !q.value(0).toString().isEmpty();
}

int TimesheetStore::findDay(const QString &personCode, const QString &year, const QString &month, const QString &day)
{
    QSqlQuery q = Database::run(QStringLiteral("select min(TimeSheetMsID) from TimeSheetMasters\n"
                                               "where PersonalCode = :PersonalCode and Year = :Year\n"
                                               " and Month = :Month and ToDate = :ToDate"),
                                {{QStringLiteral("PersonalCode"), personCode},
                                 {QStringLiteral("Year"), year},
                                 {QStringLiteral("Month"), month},
                                 {QStringLiteral("ToDate"), day}});
    return scalarInt(q);
}

QString TimesheetStore::personName(const QString &userName)
{
    if (userName.isEmpty())
        return QString();
    QSqlQuery q = Database::run(QStringLiteral("select PersonName from TbPass where UserName = :UserName"),
                                {{QStringLiteral("UserName"), userName}});
    return q.next() ? q.value(0).toString() : QString();
}

bool TimesheetStore::userExists(const QString &userName)
{
    QSqlQuery q = Database::run(QStringLiteral("select IDPass from TbPass where UserName = :UserName"),
                                {{QStringLiteral("UserName"), userName}});
    return q.next();
}

bool TimesheetStore::isSupervisor(const QString &userName)
{
    QSqlQuery q = Database::run(QStringLiteral("select ISSarparast from TbPass where UserName = :UserName"),
                                {{QStringLiteral("UserName"), userName}});
    return q.next() && q.value(0).toBool();
}

bool TimesheetStore::project(int projectDetailId, QString *name, int *kindProjectId)
{
    QSqlQuery q = Database::run(QStringLiteral("select SharhProject, KindProjectID from ProjectDetailes\n"
                                               "where ProjectDetailID = :ProjectDetailID"),
                                {{QStringLiteral("ProjectDetailID"), projectDetailId}});
    if (!q.next())
        return false;
    if (name)
        *name = q.value(0).toString();
    if (kindProjectId)
        *kindProjectId = q.value(1).toInt();
    return true;
}

bool TimesheetStore::activityPart(int activityPartId, QString *title, int *kindProjectId)
{
    QSqlQuery q = Database::run(QStringLiteral("select ActivitTitle, KindProjectID from ActivityParts\n"
                                               "where ActivityPartID = :ActivityPartID"),
                                {{QStringLiteral("ActivityPartID"), activityPartId}});
    if (!q.next())
        return false;
    if (title)
        *title = q.value(0).toString();
    if (kindProjectId)
        *kindProjectId = q.value(1).toInt();
    return true;
}

void TimesheetStore::lockDaysForWrite() { WriteLock::timesheet(); }

void TimesheetStore::deleteDay(int id)
{
    Database::run(QStringLiteral("delete  from\nTimeSheetDetails\nwhere  TimeSheetMsID   = :TimeSheetMsID"),
                  {{QStringLiteral("TimeSheetMsID"), id}});
    Database::run(QStringLiteral("delete from   TimeSheetMasters\nwhere TimeSheetMsID = :TimeSheetMsID"),
                  {{QStringLiteral("TimeSheetMsID"), id}});
}

void TimesheetStore::insertDay(const DayRecord &day)
{
    static QString statement;
    static QStringList columns;
    if (statement.isEmpty()) {
        QStringList params;
        for (const Schema::Column &c : Schema::table(QStringLiteral("TimeSheetMasters")).columns) {
            columns << c.name;
            params << QLatin1Char(':') + c.name;
        }
        QStringList quoted = columns;
        for (QString &c : quoted)
            if (c == QLatin1String("Year") || c == QLatin1String("Month"))
                c = QLatin1Char('[') + c + QLatin1Char(']');
        statement = QStringLiteral("insert into TimeSheetMasters (%1) values (%2)")
                        .arg(quoted.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    }
    const Schema::Table &table = Schema::table(QStringLiteral("TimeSheetMasters"));
    QSqlQuery q = Database::prepare(statement);
    for (const QString &c : columns) {
        QVariant v;
        DayFlag flag;
        DayAmount amount;
        bool minutes = false;
        if (c == QLatin1String("TimeSheetMsID"))
            v = day.id;
        else if (c == QLatin1String("PersonalCode"))
            v = day.personCode;
        else if (c == QLatin1String("Year"))
            v = day.year;
        else if (c == QLatin1String("Month"))
            v = day.month;
        else if (c == QLatin1String("ToDate"))
            v = day.day;
        else if (c == QLatin1String("Kari"))
            v = false;
        else if (c == QLatin1String("StandardIdMs"))
            v = day.standardIdMs;
        else if (c == QLatin1String("StandardTimeDtId"))
            v = day.standardTimeDtId;
        else if (c == QLatin1String("SabtPersonalCode"))
            v = day.recorderCode;
        else if (c == QLatin1String("Tozihat"))
            v = day.remarks;
        else if (DayNames::flagByColumn(c, &flag))
            v = day.flag(flag);
        else if (DayNames::amountByColumn(c, &amount, &minutes))
            v = wholeNumber(minutes ? day.amount(amount).minutes : day.amount(amount).hours, c);
        else
            throw DbError(QStringLiteral("No value for column %1").arg(c));
        // Both stores would keep what the column's type cannot hold; refuse it
        // the same way on each, as a store with the declared types does.
        const Schema::Column &col = table.columns.at(columns.indexOf(c));
        if (col.type == Schema::ColumnType::Byte && (v.toInt() < 0 || v.toInt() > 255))
            throw DbError(QStringLiteral("%1 must lie between 0 and 255, not %2").arg(c).arg(v.toInt()));
        if (col.type == Schema::ColumnType::Text && v.toString().size() > col.length)
            throw DbError(QStringLiteral("%1 is longer than %2 characters").arg(c).arg(col.length));
        q.bindValue(QLatin1Char(':') + c, v);
    }
    Database::exec(q);
}

void TimesheetStore::insertRow(int dayId, const AllocationRow &row)
{
    Database::run(QStringLiteral("insert into TimeSheetDetails (ActivityPartID, ProjectDetailID, TimeSheetMsID, "
                                 "StartHour, StartMinute)\n"
                                 "values (:ActivityPartID, :ProjectDetailID, :TimeSheetMsID, :StartHour, :StartMinute)"),
                  {{QStringLiteral("ActivityPartID"), nullableNumber(row.activityPartId, QStringLiteral("ActivityPartID"))},
                   {QStringLiteral("ProjectDetailID"),
                    nullableNumber(row.projectDetailId, QStringLiteral("ProjectDetailID"))},
                   {QStringLiteral("TimeSheetMsID"), dayId},
                   {QStringLiteral("StartHour"), nullableNumber(row.hours, QStringLiteral("StartHour"))},
                   {QStringLiteral("StartMinute"), nullableNumber(row.minutes, QStringLiteral("StartMinute"))}});
}

void TimesheetStore::insertRows(int dayId, const QList<AllocationRow> &rows)
{
    if (rows.isEmpty())
        return;
    // One prepared statement executed per row: a statement with a parameter
    // set per row grows quadratic in the store's parameter lookup.
    QSqlQuery q = Database::prepare(QStringLiteral("insert into TimeSheetDetails (ActivityPartID, ProjectDetailID, "
                                                   "TimeSheetMsID, StartHour, StartMinute)\n"
                                                   "values (:ActivityPartID, :ProjectDetailID, :TimeSheetMsID, "
                                                   ":StartHour, :StartMinute)"));
    for (const AllocationRow &r : rows) {
        q.bindValue(QStringLiteral(":ActivityPartID"), nullableNumber(r.activityPartId, QStringLiteral("ActivityPartID")));
        q.bindValue(QStringLiteral(":ProjectDetailID"),
                    nullableNumber(r.projectDetailId, QStringLiteral("ProjectDetailID")));
        q.bindValue(QStringLiteral(":TimeSheetMsID"), dayId);
        q.bindValue(QStringLiteral(":StartHour"), nullableNumber(r.hours, QStringLiteral("StartHour")));
        q.bindValue(QStringLiteral(":StartMinute"), nullableNumber(r.minutes, QStringLiteral("StartMinute")));
        Database::exec(q);
    }
}

PersistentQuery TimesheetStore::QrySearchUser()
{
    PersistentQuery q(QStringLiteral("SELECT TbPass.IDPass, TbPass.UserName, TbPass.PersonalID, TbPass.PersonName\n"
                                     "FROM TbPass"));
    q.addField({QStringLiteral("UserName"), QStringLiteral("نام کاربري"), 20});
    q.addField({QStringLiteral("PersonName"), QStringLiteral("نام پرسنلي"), 30});
    q.addField({QStringLiteral("PersonalID"), QString(), 15});
    q.addField({QStringLiteral("IDPass"), QString(), 10, false});
    return q;
}

PersistentQuery TimesheetStore::QrySelectProject()
{
    PersistentQuery q(QStringLiteral(
        "SELECT ProjectDetailes.SahrhFaliat, KindProjects.KindProjectTitle, ProjectDetailes.ProjectDetailID, "
        "ProjectDetailes.KindProjectID\n ,ProjectDetailes.SharhProject\n"
        "FROM ProjectDetailes INNER JOIN KindProjects ON ProjectDetailes.KindProjectID = KindProjects.KindProjectID"));
    q.addField({QStringLiteral("SharhProject"), QStringLiteral("نام پروژه"), 50});
    q.addField({QStringLiteral("KindProjectTitle"), QStringLiteral("نوع پروژه"), 30});
    q.addField({QStringLiteral("SahrhFaliat"), QString(), 10, false});
    q.addField({QStringLiteral("ProjectDetailID"), QString(), 10, false});
    q.addField({QStringLiteral("KindProjectID"), QString(), 10, false});
    return q;
}

int TimesheetStore::QryFindKindProject(int projectDetailId)
{
    QSqlQuery q = Database::run(QStringLiteral("SELECT KindProjectID, ProjectDetailID\nFROM ProjectDetailes\n"
                                               "where  ProjectDetailID = :ProjectDetailID "),
                                {{QStringLiteral("ProjectDetailID"), projectDetailId}});
    return q.next() ? q.value(0).toInt() : 0;
}

PersistentQuery TimesheetStore::QrySearchActivityPart(int kindProjectId)
{
    PersistentQuery q(QStringLiteral("SELECT ActivitTitle, ActivityPartID, KindProjectID, CorporationId\n"
                                     "FROM ActivityParts\nwhere KindProjectID = :KindProjectID"),
                      {{QStringLiteral("KindProjectID"), kindProjectId}});
    q.addField({QStringLiteral("ActivitTitle"), QStringLiteral("شرح تخصيص"), 50});
    q.addField({QStringLiteral("ActivityPartID"), QString(), 10, false});
    q.addField({QStringLiteral("KindProjectID"), QString(), 10, false});
    q.addField({QStringLiteral("CorporationId"), QString(), 10, false});
    return q;
}

PersistentQuery TimesheetStore::qryIndexKoli()
{
    // The list holds only what it shows and the key, in the order of its
    // fields, so the rows go to the dialog as they are read.
    PersistentQuery q([] {
        PersistentQuery::Result r;
        r.columns = QStringList{QStringLiteral("PersonName"), QStringLiteral("PaddedDate"),
                                QStringLiteral("TimeSheetMsID")};
        forEachListedDay([&r](int id, const QVariant &name, const QString &padded) {
            r.rows << QVariantList{name, padded, id};
        });
        return r;
    });
    q.addField({QStringLiteral("PersonName"), QStringLiteral("پرسنلي"), 30});
    q.addField({QStringLiteral("PaddedDate"), QStringLiteral("تاريخ"), 12});
    q.addField({QStringLiteral("TimeSheetMsID"), QString(), 10, false});
    return q;
}
