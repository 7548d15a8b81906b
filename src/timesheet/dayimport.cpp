#include "dayimport.h"
#include "common/outsidetext.h"
#include "common/persiantext.h"
#include "data/database.h"
#include "timesheet/daydate.h"
#include "timesheet/daysave.h"
#include "timesheet/timesheetstore.h"

#include <QHash>
#include <QSqlQuery>

namespace {
using A = DayAmount;
using F = DayFlag;

const QList<A> kEnteredAmounts = {A::Arrival,        A::NonAllocatable, A::Training,  A::Administrative, A::Lunch,
                                  A::LeaveStart,     A::LeaveWithin,    A::LeaveEnd};
const QList<A> kComputedAmounts = {A::Standard, A::Allocatable, A::CommuteTime, A::Worked, A::Overtime, A::Shortfall};
// Holiday work is never read from a file: it comes from the calendar.
const QList<F> kImportFlags = {F::DailyLeave, F::Mission,  F::UnpaidLeave, F::SickLeave, F::Absence,  F::Lunch,
                               F::Dinner,     F::LeaveStart, F::LeaveWithin, F::LeaveEnd, F::Commute};

const QString kPerson = QStringLiteral("PersonalCode");
const QString kDate = QStringLiteral("Date");
const QString kRemarks = QStringLiteral("Tozihat");
const QString kAllocations = QStringLiteral("Allocations");

QStringList amountColumns(const QList<A> &amounts)
{
    QStringList out;
    for (A a : amounts)
        out << DayNames::amountColumn(a, false) << DayNames::amountColumn(a, true);
    return out;
}

QStringList exportOnlyColumns()
{
    return QStringList{QStringLiteral("TimeSheetMsID"), QStringLiteral("SabtPersonalCode"),
                       DayNames::flagColumn(F::HolidayWork), QStringLiteral("StandardIdMs"),
                       QStringLiteral("StandardTimeDtId")} +
           amountColumns({A::Departure}) + amountColumns(kComputedAmounts);
}

QString zeroIsEmpty(const QString &t) { return t == QLatin1String("0") ? QString() : t; }

// Names and codes from the file are quoted up to this length in messages.
constexpr qsizetype kQuotedName = 40;
// No amount the day computation accepts is longer (ten digits and a sign); a
// longer one is refused here, where its message can quote its start alone.
constexpr qsizetype kLongestAmount = 20;

// A notice of the save that comes before its refusal or result: a warning of
// the import, never the reason a row was refused.
bool isNotice(const QString &message) { return message == DaySave::leaveDayText(); }

struct RowRefused {
    QString message;
};

class RowImporter {
public:
    RowImporter(const QHash<QString, QString> &fields, const SaveUser &user, bool replace, QStringList &warnings,
                int line)
        : m_fields(fields), m_user(user), m_replace(replace), m_warnings(warnings), m_line(line)
    {
    }

    // Returns the save's outcome; throws RowRefused.
    SaveResult run()
    {
        DayRecord day;
        day.personCode = field(kPerson);
        day.recorderCode = m_user.userName;
        if (day.personCode.isEmpty())
            throw RowRefused{QStringLiteral("PersonalCode is empty")};
        if (!TimesheetStore::userExists(day.personCode))
            throw RowRefused{
                QStringLiteral("unknown person '%1'").arg(OutsideText::quoted(day.personCode, kQuotedName))};

        // The calendar day of the date, as a chosen date.
        QString refusal;
        const QString date = PersianText::toLatinDigits(field(kDate));
        if (date.isEmpty())
            throw RowRefused{QStringLiteral("Date is empty")};
        // A spreadsheet drops the leading zeros: 1394/6/1 is 1394/06/01.
        const QStringList parts = date.split(QLatin1Char('/'));
        bool oky = false, okm = false, okd = false;
        const int y = parts.value(0).toInt(&oky), m = parts.value(1).toInt(&okm), d = parts.value(2).toInt(&okd);
        if (parts.size() != 3 || !oky || !okm || !okd || y < 1000 || y > 9999 || m < 1 || m > 99 || d < 1 || d > 99)
            throw RowRefused{
                QStringLiteral("Date must be a Jalali date yyyy/mm/dd, not '%1'").arg(OutsideText::quoted(date))};
        const QString padded = QStringLiteral("%1/%2/%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10,
                                                                                                      QLatin1Char('0'));
        if (!DayDate::choose(day, padded, nullptr, &refusal))
            throw RowRefused{QStringLiteral("%1 (%2)").arg(refusal, OutsideText::quoted(date))};

        // The entered amounts as typed.
        for (A a : kEnteredAmounts) {
            day.amount(a) = {field(DayNames::amountColumn(a, false)), field(DayNames::amountColumn(a, true))};
            checkLength(DayNames::amountColumn(a, false), day.amount(a).hours);
            checkLength(DayNames::amountColumn(a, true), day.amount(a).minutes);
        }
        const DayRecord given = day;

        // The flags in load order, each running its rule; holiday work stays
        // as the calendar made it.
        std::array<bool, kDayFlagCount> flags{};
        for (F f : kImportFlags)
            flags[size_t(f)] = flag(f);
        flags[size_t(F::HolidayWork)] = day.flag(F::HolidayWork);
        for (F f : DayFlagRules::loadOrder())
            DayFlagRules::set(day, f, flags[size_t(f)]);

        // An hourly-leave amount counts only with its flag.
        for (F f : {F::LeaveStart, F::LeaveWithin, F::LeaveEnd}) {
            A a;
            DayNames::hourlyLeaveAmount(f, &a);
            const AmountText &t = given.amount(a);
            if (!flags[size_t(f)] && (!zeroIsEmpty(t.hours).isEmpty() || !zeroIsEmpty(t.minutes).isEmpty()))
                throw RowRefused{QStringLiteral("%1/%2 given but %3 is not set")
                                     .arg(DayNames::amountColumn(a, false), DayNames::amountColumn(a, true),
                                          DayNames::flagColumn(f))};
        }
        for (F f : kImportFlags)
            if (flags[size_t(f)] && !day.flag(f))
                warn(QStringLiteral("%1 was cleared by the rules of the other flags").arg(DayNames::flagColumn(f)));
        for (A a : kEnteredAmounts)
            for (bool m : {false, true}) {
                const QString before = m ? given.amount(a).minutes : given.amount(a).hours;
                const QString after = m ? day.amount(a).minutes : day.amount(a).hours;
                if (!zeroIsEmpty(before).isEmpty() && after.isEmpty())
                    warn(QStringLiteral("%1 was emptied by the flags' rules").arg(DayNames::amountColumn(a, m)));
            }

        day.remarks = m_fields.value(kRemarks);
        day.rows = allocations();

        const int existing = TimesheetStore::findDay(day.personCode, day.year, day.month, day.day);
        if (existing != 0) {
            if (!m_replace)
                throw RowRefused{QStringLiteral("a day of %1 on %2 is already stored (identifier %3); "
                                                "use --replace to rewrite it")
                                     .arg(day.personCode, day.dateText())
                                     .arg(existing)};
            day.id = existing;
        }
        return DaySave::save(day, m_user, DayDate::todayJalali(), [](const QString &) { return true; });
    }

private:
    QString field(const QString &column) const { return trimControl(m_fields.value(column)); }

    bool flag(F f) const
    {
        // A Persian keyboard types the 1 of a ticked flag as a Persian digit.
        const QString t = PersianText::toLatinDigits(field(DayNames::flagColumn(f)));
        if (t.isEmpty() || t == QLatin1String("0"))
            return false;
        if (t == QLatin1String("1"))
            return true;
        throw RowRefused{QStringLiteral("%1 must be 1, 0 or empty, not '%2'")
                             .arg(DayNames::flagColumn(f), OutsideText::quoted(t))};
    }

    static void checkLength(const QString &what, const QString &amount)
    {
        if (amount.size() > kLongestAmount)
            throw RowRefused{QStringLiteral("%1 is not a whole number: '%2'").arg(what, OutsideText::quoted(amount))};
    }

    void warn(const QString &text) { m_warnings << QStringLiteral("line %1: warning: %2").arg(m_line).arg(text); }

    QList<AllocationRow> allocations() const
    {
        QList<AllocationRow> rows;
        const QString text = PersianText::toLatinDigits(field(kAllocations));
        for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString part = trimControl(item);
            if (part.isEmpty())
                continue;
            const QStringList p = part.split(QLatin1Char('/'));
            if (p.size() != 4)
                throw RowRefused{QStringLiteral("allocation '%1' is not ProjectDetailID/ActivityPartID/hours/minutes")
                                     .arg(OutsideText::quoted(part, kQuotedName))};
            bool okp = false, oka = false;
            const int projectId = p[0].trimmed().toInt(&okp);
            const int titleId = p[1].trimmed().toInt(&oka);
            if (!okp || !oka)
                throw RowRefused{QStringLiteral("allocation '%1': the project and title must be identifiers")
                                     .arg(OutsideText::quoted(part, kQuotedName))};
            AllocationRow row;
            int projectKind = 0, titleKind = 0;
            if (!TimesheetStore::project(projectId, &row.projectName, &projectKind))
                throw RowRefused{QStringLiteral("unknown project %1").arg(projectId)};
            // Title 0 is what the form stores for a row whose title was never
            // picked; it is counted nowhere, and an export carries it.
            if (titleId != 0) {
                if (!TimesheetStore::activityPart(titleId, &row.title, &titleKind))
                    throw RowRefused{QStringLiteral("unknown allocation title %1").arg(titleId)};
                if (titleKind != projectKind)
                    throw RowRefused{QStringLiteral("allocation title %1 is not of the type of project %2")
                                         .arg(titleId)
                                         .arg(projectId)};
            }
            row.projectDetailId = QString::number(projectId);
            row.activityPartId = QString::number(titleId);
            row.hours = trimControl(p[2]);
            row.minutes = trimControl(p[3]);
            checkLength(QStringLiteral("allocation hours"), row.hours);
            checkLength(QStringLiteral("allocation minutes"), row.minutes);
            rows << row;
        }
        return rows;
    }

    const QHash<QString, QString> &m_fields;
    const SaveUser &m_user;
    bool m_replace;
    QStringList &m_warnings;
    int m_line;
};
} // namespace

QStringList DayTable::importColumns()
{
    QStringList cols{kPerson, kDate};
    cols += amountColumns(kEnteredAmounts);
    for (F f : kImportFlags)
        cols << DayNames::flagColumn(f);
    cols << kRemarks << kAllocations;
    return cols;
}

QStringList DayTable::exportColumns() { return importColumns() + exportOnlyColumns(); }

DayImportResult DayTable::importRows(const QStringList &header, const QList<DayTableRow> &rows, const QString &asUser,
                                     bool replace, const Progress &progress)
{
    DayImportResult result;
    // The header: known columns, each once, the two required ones present.
    const QStringList known = exportColumns();
    QStringList columns;
    for (const QString &name : header) {
        const QString n = trimControl(name);
        QString match;
        for (const QString &k : known)
            if (k.compare(n, Qt::CaseInsensitive) == 0)
                match = k;
        if (match.isEmpty())
            result.errors << QStringLiteral("line 1: unknown column '%1'").arg(OutsideText::quoted(n, kQuotedName));
        else if (columns.contains(match))
            result.errors << QStringLiteral("line 1: column %1 is named twice").arg(match);
        columns << match;
    }
    for (const QString &required : {kPerson, kDate})
        if (!columns.contains(required))
            result.errors << QStringLiteral("line 1: the column %1 is required").arg(required);
    if (!TimesheetStore::userExists(asUser))
        result.errors << QStringLiteral("unknown user '%1' (--as)").arg(asUser);
    if (!result.ok())
        return result;

    const SaveUser user{asUser, TimesheetStore::isSupervisor(asUser)};
    int stored = 0;
    Transaction tx;
    // Before any read of the transaction: on SQLite a read snapshot could not
    // be turned into a write later while another process writes.
    TimesheetStore::lockDaysForWrite();
    qint64 done = 0;
    for (const DayTableRow &row : rows) {
        if (progress)
            progress(done++, rows.size());
        bool blank = true;
        for (const QString &f : row.fields)
            blank = blank && trimControl(f).isEmpty();
        if (blank)
            continue;
        const QString at = QStringLiteral("line %1: ").arg(row.line);
        // Too few fields is a file cut off (or a row cut short) as surely as too
        // many is a row that does not belong: a day without its last columns
        // would be stored without its allocations.
        if (row.fields.size() != columns.size()) {
            result.errors << at + QStringLiteral("%1 fields, the header names %2").arg(row.fields.size()).arg(columns.size());
            continue;
        }
        // A cell the export guarded for spreadsheets reads as it was stored.
        QHash<QString, QString> fields;
        for (qsizetype i = 0; i < row.fields.size(); ++i)
            fields.insert(columns[i], OutsideText::unguardCell(row.fields[i]));
        try {
            const SaveResult r = RowImporter(fields, user, replace, result.warnings, row.line).run();
            // The save's messages in order: notices first (warnings here), then
            // a refusal's reason before the generic failure text, or the result.
            QStringList said;
            for (const QString &m : r.messages) {
                if (isNotice(m))
                    result.warnings << at + QStringLiteral("warning: ") + m;
                else if (m != DaySave::savedText())
                    said << m;
            }
            if (r.outcome == SaveResult::Saved) {
                ++stored;
                for (const QString &m : std::as_const(said))
                    result.warnings << at + QStringLiteral("warning: ") + m;
            } else if (r.outcome == SaveResult::Refused) {
                result.errors << at + said.value(0, DaySave::genericFailureText());
            } else {
                result.errors << at + said.join(QLatin1Char(' ')) +
                                     (r.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(r.detail));
                // The store refused a write: on PostgreSQL the transaction is
                // over, and nothing of the file is stored anyway.
                if (Database::dialect() == Dialect::PostgreSQL)
                    break;
            }
        } catch (const RowRefused &e) {
            result.errors << at + e.message;
        }
    }
    if (result.ok()) {
        tx.commit();
        result.stored = stored;
    }
    return result;
}

QList<QStringList> DayTable::exportRows(const DayExportFilter &filter, const Progress &progress)
{
    QString statement = QStringLiteral("select TimeSheetMsID from TimeSheetMasters where 1 = 1");
    QList<QPair<QString, QVariant>> values;
    if (!filter.person.isEmpty()) {
        statement += QStringLiteral(" and PersonalCode = :PersonalCode");
        values.append({QStringLiteral("PersonalCode"), filter.person});
    }
    if (filter.year != 0) {
        statement += QStringLiteral(" and Year = :Year");
        values.append({QStringLiteral("Year"), QString::number(filter.year)});
    }
    if (filter.month != 0) {
        statement += QStringLiteral(" and Month = :Month");
        values.append({QStringLiteral("Month"), QString::number(filter.month)});
    }
    statement += QStringLiteral(" order by TimeSheetMsID");
    QList<int> ids;
    {
        QSqlQuery q = Database::run(statement, values);
        while (q.next())
            ids << q.value(0).toInt();
    }
    const QStringList columns = exportColumns();
    QList<QStringList> out;
    qint64 done = 0;
    for (int id : std::as_const(ids)) {
        if (progress)
            progress(done++, ids.size());
        const std::optional<StoredDay> s = TimesheetStore::readDay(id);
        if (!s)
            continue;
        const DayRecord &d = s->record;
        QStringList allocations;
        for (const AllocationRow &r : d.rows)
            allocations << QStringList{r.projectDetailId, r.activityPartId, r.hours, r.minutes}.join(QLatin1Char('/'));
        QStringList row;
        for (const QString &c : columns) {
            DayFlag f;
            DayAmount a;
            bool minutes = false;
            if (c == kPerson)
                row << d.personCode;
            else if (c == kDate)
                row << TimesheetStore::paddedDate(d.year, d.month, d.day);
            else if (c == kRemarks)
                row << d.remarks;
            else if (c == kAllocations)
                row << allocations.join(QLatin1Char(';'));
            else if (c == QLatin1String("TimeSheetMsID"))
                row << QString::number(d.id);
            else if (c == QLatin1String("SabtPersonalCode"))
                row << d.recorderCode;
            else if (c == QLatin1String("StandardIdMs"))
                row << QString::number(d.standardIdMs);
            else if (c == QLatin1String("StandardTimeDtId"))
                row << QString::number(d.standardTimeDtId);
            else if (DayNames::flagByColumn(c, &f))
                row << (d.flag(f) ? QStringLiteral("1") : QStringLiteral("0"));
            else if (DayNames::amountByColumn(c, &a, &minutes))
                row << (minutes ? d.amount(a).minutes : d.amount(a).hours);
            else
                row << QString();
        }
        // A remark typed as "=HYPERLINK(...)" must not run as a formula when the
        // file is opened in a spreadsheet. The number columns stay numbers
        // (a negative one too); only what is not a number there is guarded.
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QString &c = columns[i];
            const bool text =
                c == kPerson || c == kRemarks || c == kAllocations || c == QLatin1String("SabtPersonalCode");
            bool number = false;
            row[i].toLongLong(&number);
            if (text || !number)
                row[i] = OutsideText::guardCell(row[i]);
        }
        out << row;
    }
    return out;
}
