#include "timesheetstore.h"
#include "data/database.h"
#include "data/dayfields.h"
#include "data/schema.h"
#include "data/statement.h"
#include "data/writelock.h"
#include "timesheet/daysearch.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QHash>
#include <QSqlRecord>
#include <QVariant>

namespace {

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
// The allocation rows of a day with the names of their project and title.
const QString kDayRows = QStringLiteral(
    "select d.TimeSheetDtID, d.ProjectDetailID, d.ActivityPartID, d.StartHour, d.StartMinute,\n"
    " p.SharhProject, a.ActivitTitle\n"
    "from TimeSheetDetails d\n"
    " left join ProjectDetailes p on p.ProjectDetailID = d.ProjectDetailID\n"
    " left join ActivityParts a on a.ActivityPartID = d.ActivityPartID\n"
    "where d.TimeSheetMsID = :TimeSheetMsID\n"
    "order by d.TimeSheetDtID");

int scalarInt(Statement &q)
{
    const QVariant v = q.scalar();
    return v.isNull() ? 0 : v.toInt();
}

QByteArray versionText(const QVariant &v) { return QByteArray::number(v.isNull() ? 0 : v.toLongLong()); }

// "m.TimeSheetMsID, m.PersonalCode, ..., " : every column of a day, for the read.
const QString &dayColumnList()
{
    static const QString list = [] {
        QString out;
        for (const DayFields::Field &f : DayFields::all())
            out += QStringLiteral("m.") + f.name() + QStringLiteral(", ");
        return out;
    }();
    return list;
}

// A stored day's `columns` and its version (DayVersion; null before the first
// save counted one). No row when no day has the identifier.
Statement withVersion(int id, const QString &columns)
{
    Statement q(QStringLiteral("select %1v.Version as DayVersion from TimeSheetMasters m\n"
                               " left join DayVersions v on v.TimeSheetMsID = m.TimeSheetMsID\n"
                               "where m.TimeSheetMsID = :TimeSheetMsID")
                    .arg(columns));
    q.bind(QStringLiteral("TimeSheetMsID"), id).exec();
    return q;
}

// One stored column into the record, as the form shows it.
void readField(DayRecord &d, const DayFields::Field &f, const QVariant &v)
{
    if (f.isFlag()) {
        d.setFlagRaw(f.flag, v.toBool());
        return;
    }
    if (f.isAmount()) {
        // Arrival and the departure minutes show a null as an empty box.
        const bool emptyForNull = f.amount == DayAmount::Arrival || (f.amount == DayAmount::Departure && f.minutes);
        (f.minutes ? d.amount(f.amount).minutes : d.amount(f.amount).hours) = text(v, emptyForNull);
        return;
    }
    switch (f.part) {
    case DayPart::Id: d.id = v.toInt(); break;
    case DayPart::Person: d.personCode = v.toString(); break;
    case DayPart::Year: d.year = v.toString(); break;
    case DayPart::Month: d.month = v.toString(); break;
    case DayPart::Day: d.day = v.toString(); break;
    case DayPart::StandardDay: d.standardIdMs = v.toInt(); break;
    case DayPart::StandardTimeDay: d.standardTimeDtId = v.toInt(); break;
    case DayPart::Recorder: d.recorderCode = v.toString(); break;
    case DayPart::Remarks: d.remarks = v.toString(); break;
    case DayPart::WorkDay: // always stored false; the day does not hold it
    case DayPart::None: break;
    }
}

// The value a save writes into a column, checked as a whole number for amounts.
QVariant fieldValue(const DayRecord &day, const DayFields::Field &f)
{
    if (f.isFlag())
        return day.flag(f.flag);
    if (f.isAmount())
        return wholeNumber(f.minutes ? day.amount(f.amount).minutes : day.amount(f.amount).hours, f.name());
    switch (f.part) {
    case DayPart::Id: return day.id;
    case DayPart::Person: return day.personCode;
    case DayPart::Year: return day.year;
    case DayPart::Month: return day.month;
    case DayPart::Day: return day.day;
    case DayPart::WorkDay: return false;
    case DayPart::StandardDay: return day.standardIdMs;
    case DayPart::StandardTimeDay: return day.standardTimeDtId;
    case DayPart::Recorder: return day.recorderCode;
    case DayPart::Remarks: return day.remarks;
    case DayPart::None: break;
    }
    throw DbError(QStringLiteral("No value for column %1").arg(f.name()));
}

// A name and a project type by identifier from ProjectDetailes or ActivityParts.
bool nameAndKind(const QString &statement, const QString &key, int id, QString *name, int *kindProjectId)
{
    Statement q(statement);
    q.bind(key, id).exec();
    if (!q.next())
        return false;
    if (name)
        *name = q.value(0).toString();
    if (kindProjectId)
        *kindProjectId = q.value(1).toInt();
    return true;
}
} // namespace

bool TimesheetStore::isCommuteTitle(const QString &activityPartId)
{
    bool ok = false;
    const int id = activityPartId.toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("Not an allocation title identifier: %1").arg(activityPartId));
    return commuteTitles({id}).contains(id);
}

QSet<int> TimesheetStore::commuteTitles(const QList<int> &ids)
{
    QSet<int> out;
    if (ids.isEmpty())
        return out;
    // One text per number of titles, each prepared once.
    QStringList marks;
    for (qsizetype i = 0; i < ids.size(); ++i)
        marks << QStringLiteral(":A%1").arg(i);
    Statement q(QStringLiteral("select ActivityPartID from ActivityParts\n"
                               "where ActivityPartID in (%1) and IsAyabZahab = :Yes")
                    .arg(marks.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < ids.size(); ++i)
        q.bind(QStringLiteral("A%1").arg(i), ids[i]);
    q.bind(QStringLiteral("Yes"), true).exec();
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

std::optional<StoredDay> TimesheetStore::readDay(int id)
{
    // QryIndex
    StoredDay out;
    DayRecord &d = out.record;
    {
        Statement q = withVersion(id, dayColumnList());
        if (!q.next())
            return std::nullopt;
        for (const DayFields::Field &f : DayFields::all())
            readField(d, f, q.value(f.name()));
        d.storedVersion = versionText(q.value(QStringLiteral("DayVersion")));
    }

    // qryIndexDt with the names of the project and the title.
    Statement r(kDayRows);
    r.bind(QStringLiteral("TimeSheetMsID"), id).exec();
    while (r.next()) {
        AllocationRow row;
        row.projectDetailId = text(r.value(1), true);
        row.activityPartId = text(r.value(2), true);
        row.hours = text(r.value(3), true);
        row.minutes = text(r.value(4), true);
        row.projectName = r.value(5).toString();
        row.title = r.value(6).toString();
        d.rows << row;
    }
    out.personName = personName(d.personCode);
    out.recorderName = personName(d.recorderCode);
    return out;
}

bool TimesheetStore::dayExists(int id)
{
    // qryDayHavSabege
    Statement q(QStringLiteral("select TimeSheetMsID from TimeSheetMasters where TimeSheetMsID = :TimeSheetMsID"));
    q.bind(QStringLiteral("TimeSheetMsID"), id).exec();
    return q.next();
}

QByteArray TimesheetStore::dayVersion(int id)
{
    Statement q = withVersion(id, QString());
    return q.next() ? versionText(q.value(QStringLiteral("DayVersion"))) : QByteArray();
}

bool TimesheetStore::storedMonth(int id, QString *personCode, QString *year, QString *month)
{
    Statement q(QStringLiteral("select PersonalCode, Year, Month from TimeSheetMasters\n"
                               "where TimeSheetMsID = :TimeSheetMsID"));
    q.bind(QStringLiteral("TimeSheetMsID"), id).exec();
    if (!q.next())
        return false;
    *personCode = q.value(0).toString();
    *year = q.value(1).toString();
    *month = q.value(2).toString();
    return true;
}

int TimesheetStore::nextIdentifier()
{
    // QryMaxNo (on PostgreSQL the sequence's next value when it is ahead).
    Statement q(SqlDialect::current().expectedDayIdStatement());
    q.exec();
    const int n = scalarInt(q);
    return n <= 0 ? 1 : n;
}

int TimesheetStore::newDayId()
{
    const SqlDialect &dialect = SqlDialect::current();
    if (!dialect.isPostgres()) {
        // The file's write lock is held: the largest stays the largest until commit.
        Statement q(QStringLiteral("select coalesce(max(TimeSheetMsID), 0) + 1 from TimeSheetMasters"));
        q.exec();
        return scalarInt(q);
    }
    for (int attempt = 0;; ++attempt) {
        Statement q(dialect.nextDayIdStatement());
        q.exec();
        const int id = scalarInt(q);
        if (!dayExists(id))
            return id;
        if (attempt >= 3)
            throw DbError(QStringLiteral("No free day identifier after %1 tries").arg(attempt + 1));
        // Days written with their own identifiers (a copy, a fixture) left the
        // sequence behind: move it past them, never back.
        Statement sync(QStringLiteral(
            "select setval(pg_get_serial_sequence('timesheetmasters', 'timesheetmsid'),"
            " greatest((select coalesce(max(TimeSheetMsID), 0) from TimeSheetMasters),"
            " coalesce(pg_sequence_last_value(pg_get_serial_sequence('timesheetmasters', 'timesheetmsid')::regclass),"
            " 0), 1))"));
        sync.exec();
    }
}

int TimesheetStore::lastId()
{
    Statement q(QStringLiteral("select max(TimeSheetMsID) from TimeSheetMasters"));
    q.exec();
    return scalarInt(q);
}

int TimesheetStore::firstId()
{
    Statement q(QStringLiteral("select min(TimeSheetMsID) from TimeSheetMasters"));
    q.exec();
    return scalarInt(q);
}

int TimesheetStore::previousId(int id)
{
    Statement q(QStringLiteral("select max(TimeSheetMsID) from TimeSheetMasters where TimeSheetMsID < :TimeSheetMsID"));
    q.bind(QStringLiteral("TimeSheetMsID"), id).exec();
    return scalarInt(q);
}

int TimesheetStore::nextId(int id)
{
    Statement q(QStringLiteral("select min(TimeSheetMsID) from TimeSheetMasters where TimeSheetMsID > :TimeSheetMsID"));
    q.bind(QStringLiteral("TimeSheetMsID"), id).exec();
    return scalarInt(q);
}

bool TimesheetStore::lastStoredDate(int *year, int *month, int *day)
{
    // qryMaxDate
    Statement q(QStringLiteral("select TimeSheetMsID, Year, Month, ToDate from TimeSheetMasters\n"
                               "order by TimeSheetMsID desc limit 1"));
    q.exec();
    if (!q.next())
        return false;
    *year = fieldNumber(q.value(1).toString());
    *month = fieldNumber(q.value(2).toString());
    *day = fieldNumber(q.value(3).toString());
    return true;
}

QString TimesheetStore::paddedDate(const QString &year, const QString &month, const QString &day)
{
    return DayFields::paddedDate(year + QLatin1Char('/') + month + QLatin1Char('/') + day);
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
            date = padded.insert(joined, DayFields::paddedDate(joined));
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
    Statement q(QStringLiteral("select TaeedKonnade1, TaeedKonnade2, Year from TaeedTimSheet\n"
                               "where PersonCode = :PersonCode and Year = :Year and Month = :Month"));
    q.bind(QStringLiteral("PersonCode"), personCode)
        .bind(QStringLiteral("Year"), fieldNumber(year))
        .bind(QStringLiteral("Month"), fieldNumber(month))
        .exec();
    return q.next() && !q.value(0).toString().isEmpty();
}

int TimesheetStore::findDay(const QString &personCode, const QString &year, const QString &month, const QString &day)
{
    Statement q(QStringLiteral("select min(TimeSheetMsID) from TimeSheetMasters\n"
                               "where PersonalCode = :PersonalCode and Year = :Year\n"
                               " and Month = :Month and ToDate = :ToDate"));
    q.bind(QStringLiteral("PersonalCode"), personCode)
        .bind(QStringLiteral("Year"), year)
        .bind(QStringLiteral("Month"), month)
        .bind(QStringLiteral("ToDate"), day)
        .exec();
    return scalarInt(q);
}

QString TimesheetStore::personName(const QString &userName)
{
    if (userName.isEmpty())
        return QString();
    Statement q(QStringLiteral("select PersonName from TbPass where UserName = :UserName"));
    q.bind(QStringLiteral("UserName"), userName).exec();
    return q.next() ? q.value(0).toString() : QString();
}

bool TimesheetStore::userExists(const QString &userName)
{
    Statement q(QStringLiteral("select IDPass from TbPass where UserName = :UserName"));
    q.bind(QStringLiteral("UserName"), userName).exec();
    return q.next();
}

bool TimesheetStore::isSupervisor(const QString &userName)
{
    Statement q(QStringLiteral("select ISSarparast from TbPass where UserName = :UserName"));
    q.bind(QStringLiteral("UserName"), userName).exec();
    return q.next() && q.value(0).toBool();
}

bool TimesheetStore::project(int projectDetailId, QString *name, int *kindProjectId)
{
    return nameAndKind(QStringLiteral("select SharhProject, KindProjectID from ProjectDetailes\n"
                                      "where ProjectDetailID = :ProjectDetailID"),
                       QStringLiteral("ProjectDetailID"), projectDetailId, name, kindProjectId);
}

bool TimesheetStore::activityPart(int activityPartId, QString *title, int *kindProjectId)
{
    return nameAndKind(QStringLiteral("select ActivitTitle, KindProjectID from ActivityParts\n"
                                      "where ActivityPartID = :ActivityPartID"),
                       QStringLiteral("ActivityPartID"), activityPartId, title, kindProjectId);
}

void TimesheetStore::lockDaysForWrite() { WriteLock::timesheet(); }

void TimesheetStore::lockDayForSave(const QString &personCode, int storedId)
{
    if (!SqlDialect::current().isPostgres()) {
        WriteLock::timesheet();
        return;
    }
    // The person the day is saved for and the one it is stored under (a
    // supervisor may move a day to another person): both months are checked
    // and both persons' one-day-per-date may change.
    QStringList persons{personCode};
    QString stored, year, month;
    if (storedId != 0 && storedMonth(storedId, &stored, &year, &month))
        persons << stored;
    WriteLock::persons(persons);
    // Moved to yet another person between the read and the lock: take that one too.
    if (storedId != 0 && storedMonth(storedId, &stored, &year, &month) && !persons.contains(stored))
        WriteLock::persons({stored});
}

void TimesheetStore::deleteDay(int id, bool keepVersion)
{
    deleteRows(id);
    // Before the day: on a server a clerk's version row is writable only
    // while its day is there.
    if (!keepVersion) {
        Statement v(QStringLiteral("delete from DayVersions where TimeSheetMsID = :TimeSheetMsID"));
        v.bind(QStringLiteral("TimeSheetMsID"), id).exec();
    }
    Statement q(QStringLiteral("delete from TimeSheetMasters where TimeSheetMsID = :TimeSheetMsID"));
    q.bind(QStringLiteral("TimeSheetMsID"), id).exec();
}

void TimesheetStore::deleteRows(int id)
{
    Statement q(QStringLiteral("delete from TimeSheetDetails where TimeSheetMsID = :TimeSheetMsID"));
    q.bind(QStringLiteral("TimeSheetMsID"), id).exec();
}

void TimesheetStore::insertDay(const DayRecord &day)
{
    static const QString statement = [] {
        QStringList columns, params;
        for (const DayFields::Field &f : DayFields::all()) {
            columns << f.name();
            params << QLatin1Char(':') + f.name();
        }
        return QStringLiteral("insert into TimeSheetMasters (%1) values (%2)")
            .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    }();
    Statement q(statement);
    for (const DayFields::Field &f : DayFields::all()) {
        const QVariant v = fieldValue(day, f);
        // Both stores would keep what the column's type cannot hold; refuse it
        // the same way on each, as a store with the declared types does.
        if (f.type == Schema::ColumnType::Byte && (v.toInt() < 0 || v.toInt() > 255))
            throw DbError(QStringLiteral("%1 must lie between 0 and 255, not %2").arg(f.name()).arg(v.toInt()));
        if (f.type == Schema::ColumnType::Text && v.toString().size() > f.length)
            throw DbError(QStringLiteral("%1 is longer than %2 characters").arg(f.name()).arg(f.length));
        q.bind(f.name(), v);
    }
    q.exec();
}

QByteArray TimesheetStore::bumpVersion(int id, const QByteArray &expectedVersion)
{
    // Compared and bumped in one statement; a day without a row is at 0.
    static const QString any = QStringLiteral(
        "insert into DayVersions (TimeSheetMsID, Version) values (:TimeSheetMsID, 1)\n"
        "on conflict (TimeSheetMsID) do update set Version = DayVersions.Version + 1");
    static const QString compared = any + QStringLiteral("\n where DayVersions.Version = :Expected");
    static const QString returning = QStringLiteral("\nreturning Version");
    const bool compare = !expectedVersion.isEmpty();
    Statement q(compare ? compared + returning : any + returning);
    q.bind(QStringLiteral("TimeSheetMsID"), id);
    // A version loaded as 0 finds no row and inserts the first one.
    if (compare)
        q.bind(QStringLiteral("Expected"), expectedVersion.toLongLong());
    q.exec();
    if (!q.next())
        return QByteArray();
    const QByteArray version = versionText(q.value(0));
    // A day loaded at a version above 0 whose row was gone meets a fresh row at 1.
    if (compare && version == QByteArrayLiteral("1") && expectedVersion.toLongLong() != 0)
        return QByteArray();
    return version;
}

void TimesheetStore::insertRows(int dayId, const QList<AllocationRow> &rows)
{
    // Several rows per statement, bound by position: one round trip for a
    // day's rows, and no lookup of parameter names (which grows with their
    // number) per value. Full chunks share one prepared text.
    constexpr qsizetype chunk = 25;
    for (qsizetype from = 0; from < rows.size(); from += chunk) {
        const qsizetype n = std::min(chunk, rows.size() - from);
        QStringList tuples;
        for (qsizetype i = 0; i < n; ++i)
            tuples << QStringLiteral("(?, ?, ?, ?, ?)");
        Statement q(QStringLiteral("insert into TimeSheetDetails (ActivityPartID, ProjectDetailID, "
                                   "TimeSheetMsID, StartHour, StartMinute) values ") +
                    tuples.join(QStringLiteral(", ")));
        int at = 0;
        for (qsizetype i = from; i < from + n; ++i) {
            const AllocationRow &r = rows[i];
            q.bindAt(at++, nullableNumber(r.activityPartId, QStringLiteral("ActivityPartID")));
            q.bindAt(at++, nullableNumber(r.projectDetailId, QStringLiteral("ProjectDetailID")));
            q.bindAt(at++, dayId);
            q.bindAt(at++, nullableNumber(r.hours, QStringLiteral("StartHour")));
            q.bindAt(at++, nullableNumber(r.minutes, QStringLiteral("StartMinute")));
        }
        q.exec();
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
    return DaySearch::list();
}
