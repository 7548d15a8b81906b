/*
 * Answers and changes where each person stands in a calendar month. status reads the calendar
 * month, every known person, each recorded day with its allocated time summed in the same query,
 * and the stored approvals, then merges them into one line per person through an index from login
 * name to place in the list. approve and reopen check the month and the persons before opening a
 * transaction, take the timesheet write lock, then read the approval state before writing through
 * ReportStore. history reads back the rows recordChange writes, and the remaining functions turn
 * levels, actions and totals into text.
 */
#include "monthclose.h"
#include "data/dayfields.h"
#include "common/persiantext.h"
#include "data/database.h"
#include "data/statement.h"
#include "data/writelock.h"
#include "report/reportstore.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {
using Values = QList<QPair<QString, QVariant>>;

// Hours and minutes as one count of minutes, widened to 64 bits before the multiply; a null value
// counts as 0. For example 7 and 30 give 450.
qint64 minutes(const QVariant &hours, const QVariant &mins) { return qint64(hours.toInt()) * 60 + mins.toInt(); }

// Zero-padded so that, with Latin digits, the texts sort as the dates do: 1405, 3, 9 gives
// "1405/03/09", which compares below "1405/03/10".
QString dateText(int year, int month, int day)
{
    return QStringLiteral("%1/%2/%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// found tells whether the calendar has any row for the month, holidays included, so a month made
// only of holidays still counts as present.
struct CalendarMonth {
    bool found = false;
    QList<int> workingDays; // not holidays, in order
};

// Reads the month's days from the standard-time calendar of the year; the query's order by Day
// keeps workingDays ascending.
CalendarMonth calendarMonth(int year, int month)
{
    CalendarMonth out;
    Statement q = Statement::run(QStringLiteral("select d.Day, d.IsHoliday from TbStandardTimeDt d "
                                          "inner join TbStandardTimeMs m on m.StandardIdMs = d.StandardIdMs "
                                          "where m.Fyear = :Year and d.Month = :Month order by d.Day"),
                           {{QStringLiteral("Year"), year}, {QStringLiteral("Month"), month}});
    while (q.next()) {
        out.found = true;
        if (!q.value(1).toBool())
            out.workingDays << q.value(0).toInt();
    }
    return out;
}

QHash<QString, QString> personNames()
{
    QHash<QString, QString> out;
    Statement q = Statement::run(QStringLiteral("select UserName, PersonName from TbPass order by IDPass desc"), {});
    while (q.next()) // the first row of a name wins
        out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Every distinct non-null login in TbPass, sorted; it fixes the order of the status lines and is
// the list approve and reopen check persons against.
QStringList knownPersons()
{
    QStringList out;
    Statement q = Statement::run(QStringLiteral("select distinct UserName from TbPass where UserName is not null "
                                          "order by UserName"),
                           {});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The month range is tested first, so a month outside 1 to 12 throws without a calendar query.
void requireMonth(int year, int month)
{
    if (month < 1 || month > 12 || !MonthClose::calendarHasMonth(year, month))
        throw MonthCloseError(QStringLiteral("the standard-time calendar has no month %1/%2").arg(year).arg(month));
}
} // namespace

namespace MonthClose {
QString levelName(ApprovalLevel level)
{
    return level == ApprovalLevel::Supervisor ? QStringLiteral("supervisor") : QStringLiteral("manager");
}

// An unknown name returns false and leaves *level as it was.
bool levelFromName(const QString &name, ApprovalLevel *level)
{
    if (name == QLatin1String("supervisor"))
        *level = ApprovalLevel::Supervisor;
    else if (name == QLatin1String("manager"))
        *level = ApprovalLevel::Manager;
    else
        return false;
    return true;
}

QString levelCaption(ApprovalLevel level)
{
    return level == ApprovalLevel::Supervisor ? QStringLiteral("سرپرست") : QStringLiteral("مدير");
}

QString actionCaption(bool approved) { return approved ? QStringLiteral("تاييد") : QStringLiteral("بازگشايي"); }

bool calendarHasMonth(int year, int month) { return calendarMonth(year, month).found; }

QList<PersonMonthStatus> status(int year, int month, const QString &today)
{
    const CalendarMonth cal = calendarMonth(year, month);
    // The same test as requireMonth, made on the calendar already read, so the month is not
    // queried twice.
    if (month < 1 || month > 12 || !cal.found)
        throw MonthCloseError(QStringLiteral("the standard-time calendar has no month %1/%2").arg(year).arg(month));
    // Days up to today count as missing; a future month has none yet.
    const QString todayText = PersianText::toLatinDigits(today);
    // Only working days on or before today are due: with today 1405/03/15, month 3's working days
    // up to the 15th are due, a past month has all of them and a future one none. The comparison
    // is between texts, which is why both sides have Latin digits and padded parts.
    QList<int> due;
    for (int d : cal.workingDays)
        if (dateText(year, month, d) <= todayText)
            due << d;

    const QHash<QString, QString> names = personNames();
    QList<PersonMonthStatus> out;
    // Login name to the person's index in out, so each row read later finds its line with one
    // lookup.
    QHash<QString, qsizetype> at;
    for (const QString &p : knownPersons()) {
        PersonMonthStatus s;
        s.person = p;
        s.name = names.value(p);
        at.insert(p, out.size());
        out << s;
    }
    // Year and month are bound as text for the day query, as numbers for the calendar and approval
    // queries.
    const Values key = {{QStringLiteral("Year"), QString::number(year)},
                        {QStringLiteral("Month"), QString::number(month)}};

    // Each day of the month with its allocated time, in one pass. Commute rows
    // count as commute time, not as allocatable time (as the save computes it),
    // so a day is unbalanced when its rows no longer add up to what is stored:
    // written by an older program or outside it, or a title's commute flag
    // changed since. A row whose title is unknown counts as allocated.
    // By the person's place in `out`: one lookup of the person per day.
    QList<QSet<int>> recorded(out.size());
    QList<QList<QPair<int, QString>>> unbalanced(out.size()); // (day, date)
    {
        // The columns read, by their place in the row: 0 person, 1 day, 2..9
        // worked, overtime, shortfall and allocatable, 10..13 the leave and
        // absence flags, 14 the allocated time.
        QStringList read = {DayFields::column(DayPart::Person), DayFields::column(DayPart::Day)};
        for (DayAmount a : {DayAmount::Worked, DayAmount::Overtime, DayAmount::Shortfall, DayAmount::Allocatable})
            read << DayFields::column(a, false) << DayFields::column(a, true);
        for (DayFlag f : {DayFlag::DailyLeave, DayFlag::SickLeave, DayFlag::UnpaidLeave, DayFlag::Absence})
            read << DayFields::column(f);
        // The subselect sums every allocation row of the day whose title is not a commute title;
        // rows with no title pass the is-null test. A day without allocations sums to null, which
        // reads as 0. For example, allocatable 8:00 (480) with rows of 300 and 180 minutes plus a
        // 30-minute commute row is balanced.
        Statement q = Statement::run(QStringLiteral("select m.") + read.join(QStringLiteral(", m.")) +
                                         QStringLiteral(", "
                                              "(select sum(coalesce(d.StartHour, 0) * 60 + coalesce(d.StartMinute, 0)) "
                                              "from TimeSheetDetails d where d.TimeSheetMsID = m.TimeSheetMsID "
                                              "and (d.ActivityPartID is null or d.ActivityPartID not in "
                                              "(select ActivityPartID from ActivityParts where IsAyabZahab = :Yes "
                                              "and ActivityPartID is not null))) "
                                              "from TimeSheetMasters m where m.Year = :Year and m.Month = :Month"),
                               key + Values{{QStringLiteral("Yes"), true}});
        // Per person: worked, overtime and shortfall minutes, added up day by day before being
        // turned into TimeAmounts.
        QList<std::array<qint64, 3>> sums(out.size(), {0, 0, 0});
        while (q.next()) {
            auto it = at.constFind(q.value(0).toString());
            if (it == at.constEnd()) // a day of a person no longer in TbPass
                continue;
            const qsizetype person = *it;
            PersonMonthStatus &s = out[person];
            const int day = q.value(1).toInt();
            ++s.recordedDays;
            recorded[person].insert(day);
            std::array<qint64, 3> &sum = sums[person];
            sum[0] += minutes(q.value(2), q.value(3));
            sum[1] += minutes(q.value(4), q.value(5));
            sum[2] += minutes(q.value(6), q.value(7));
            // A day with more than one leave flag still counts as one leave day.
            if (q.value(10).toBool() || q.value(11).toBool() || q.value(12).toBool())
                ++s.totals.leaveDays;
            if (q.value(13).toBool())
                ++s.totals.absenceDays;
            // Value 14 is the allocation sum, values 8 and 9 the stored allocatable hours and
            // minutes.
            if (q.value(14).toLongLong() != minutes(q.value(8), q.value(9)))
                unbalanced[person].append({day, dateText(year, month, day)});
        }
        // Persons without a recorded day keep the default totals.
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (out[i].recordedDays == 0)
                continue;
            out[i].totals.worked = TimeAmount::fromMinutes(sums[i][0]);
            out[i].totals.overtime = TimeAmount::fromMinutes(sums[i][1]);
            out[i].totals.shortfall = TimeAmount::fromMinutes(sums[i][2]);
        }
    }
    for (qsizetype i = 0; i < out.size(); ++i) {
        PersonMonthStatus &s = out[i];
        const QSet<int> &have = recorded[i];
        // Missing days follow the calendar's order, since due is ascending.
        for (int d : std::as_const(due))
            if (!have.contains(d))
                s.missingDays << dateText(year, month, d);
        QList<QPair<int, QString>> u = unbalanced[i];
        // The day query has no order, so the unbalanced days are sorted; the pairs sort by day
        // first.
        std::sort(u.begin(), u.end());
        for (const auto &d : std::as_const(u))
            s.unbalancedDays << d.second;
    }
    {
        Statement q = Statement::run(QStringLiteral("select PersonCode, TaeedKonnade1, TaeedKonnade2 from TaeedTimSheet "
                                              "where Year = :Year and Month = :Month"),
                               {{QStringLiteral("Year"), year}, {QStringLiteral("Month"), month}});
        while (q.next()) {
            auto it = at.constFind(q.value(0).toString());
            if (it == at.constEnd())
                continue;
            PersonMonthStatus &s = out[*it];
            // rowExists records that the month has an approval row even when neither level is in
            // force.
            s.approval.rowExists = true;
            s.approval.supervisor = q.value(1).toString();
            s.approval.manager = q.value(2).toString();
            // The login is trimmed for the lookup but shown untrimmed when no person name matches
            // it.
            auto nameOf = [&names](const QString &login) {
                const QString n = names.value(login.trimmed());
                return n.isEmpty() ? login : n;
            };
            // Names are filled only for a level in force.
            if (s.approval.supervisorApproved())
                s.supervisorName = nameOf(s.approval.supervisor);
            if (s.approval.managerApproved())
                s.managerName = nameOf(s.approval.manager);
        }
    }
    return out;
}

int approve(const QStringList &persons, int year, int month, ApprovalLevel level, const QString &byUser)
{
    // Every check comes before the transaction: one unknown person refuses the whole list and
    // nothing is written. The message cuts the name to 60 characters.
    requireMonth(year, month);
    const QStringList known = knownPersons();
    for (const QString &p : persons)
        if (!known.contains(p))
            throw MonthCloseError(QStringLiteral("unknown person '%1'").arg(p.left(60)));
    int approved = 0;
    Transaction tx;
    // Each state is read only after the timesheet write lock is taken within the transaction; a
    // level already in force is skipped and not counted.
    WriteLock::timesheet();
    for (const QString &p : persons) {
        const ApprovalState now = ReportStore::approval(p, QString::number(year), QString::number(month));
        const bool inForce = level == ApprovalLevel::Supervisor ? now.supervisorApproved() : now.managerApproved();
        if (inForce)
            continue; // left as it is, with its approver
        ReportStore::setApproval(p, year, month, level, true, byUser, true, QString());
        ++approved;
    }
    // An empty list still commits and returns 0.
    tx.commit();
    return approved;
}

bool reopen(const QString &person, int year, int month, ApprovalLevel level, const QString &byUser,
            const QString &reason)
{
    // The reason is tested with control characters trimmed, before the month and the person, and
    // stored in that trimmed form.
    if (trimControl(reason).isEmpty())
        throw MonthCloseError(reasonRequiredText());
    requireMonth(year, month);
    if (!knownPersons().contains(person))
        throw MonthCloseError(QStringLiteral("unknown person '%1'").arg(person.left(60)));
    Transaction tx;
    WriteLock::timesheet();
    const ApprovalState now = ReportStore::approval(person, QString::number(year), QString::number(month));
    const bool inForce = level == ApprovalLevel::Supervisor ? now.supervisorApproved() : now.managerApproved();
    // Nothing in force: returns with the transaction left uncommitted, so nothing is written.
    if (!inForce)
        return false;
    ReportStore::setApproval(person, year, month, level, false, byUser, false, trimControl(reason));
    tx.commit();
    return true;
}

QList<ApprovalHistoryEntry> history(const QString &person, int year, int month)
{
    // The always-true condition lets each filter be appended with and; an empty person or a zero
    // year or month adds no condition.
    QString statement = QStringLiteral("select PersonCode, Year, Month, TaeedLevel, TaeedAction, ByUser, AtUtc, Reason "
                                       "from TaeedHistory where 1 = 1");
    Values values;
    if (!person.isEmpty()) {
        statement += QStringLiteral(" and PersonCode = :PersonCode");
        values.append({QStringLiteral("PersonCode"), person});
    }
    if (year != 0) {
        statement += QStringLiteral(" and Year = :Year");
        values.append({QStringLiteral("Year"), year});
    }
    if (month != 0) {
        statement += QStringLiteral(" and Month = :Month");
        values.append({QStringLiteral("Month"), month});
    }
    statement += QStringLiteral(" order by TaeedHistoryID");
    QList<ApprovalHistoryEntry> out;
    Statement q = Statement::run(statement, values);
    while (q.next()) {
        ApprovalHistoryEntry e;
        e.person = q.value(0).toString();
        e.year = q.value(1).toInt();
        e.month = q.value(2).toInt();
        // An unknown level text leaves e.level at its Supervisor default; only the action text
        // "approved" counts as an approval, anything else as a reopening.
        levelFromName(q.value(3).toString(), &e.level);
        e.approved = q.value(4).toString() == QLatin1String("approved");
        e.byUser = q.value(5).toString();
        // AtUtc is stored as ISO text by recordChange and parsed back here with the same format.
        e.atUtc = QDateTime::fromString(q.value(6).toString(), Qt::ISODate);
        e.reason = q.value(7).toString();
        out << e;
    }
    return out;
}

void recordChange(const QString &person, int year, int month, ApprovalLevel level, bool approved,
                  const QString &byUser, const QString &reason)
{
    // Runs no transaction of its own. The level and action texts written here are the ones history
    // parses back, and the time is the current UTC time as ISO text.
    Database::run(QStringLiteral("insert into TaeedHistory (PersonCode, Year, Month, TaeedLevel, TaeedAction, "
                                 "ByUser, AtUtc, Reason) values (:PersonCode, :Year, :Month, :Level, :Action, :ByUser, "
                                 ":AtUtc, :Reason)"),
                  {{QStringLiteral("PersonCode"), person},
                   {QStringLiteral("Year"), year},
                   {QStringLiteral("Month"), month},
                   {QStringLiteral("Level"), levelName(level)},
                   {QStringLiteral("Action"), approved ? QStringLiteral("approved") : QStringLiteral("reopened")},
                   {QStringLiteral("ByUser"), byUser},
                   {QStringLiteral("AtUtc"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                   {QStringLiteral("Reason"), reason}});
}

QString hoursMinutes(const TimeAmount &t) { return hoursMinutesText(t.totalMinutes()); }

// One pair per total quantity, in totalQuantities order. The caption is the trimmed title of the
// grid column named like the quantity's hour column, or that column name when none matches; a
// quantity beyond month.totals, or without a value, shows as a zero amount.
QList<QPair<QString, QString>> totalsOnScreen(const MonthResult &month)
{
    QList<QPair<QString, QString>> out;
    const QList<TotalQuantity> &quantities = MonthQuery::totalQuantities();
    for (qsizetype i = 0; i < quantities.size(); ++i) {
        QString caption = quantities[i].hourColumn;
        for (const MonthQuery::GridColumn &c : MonthQuery::dayGridColumns())
            if (c.name == quantities[i].hourColumn)
                caption = c.title.trimmed();
        const std::optional<TimeAmount> t = i < month.totals.size() ? month.totals[i] : std::nullopt;
        out.append({caption, hoursMinutes(t.value_or(TimeAmount{}))});
    }
    return out;
}

QString reasonRequiredText() { return QStringLiteral("براي بازگشايي ماه دليل آن را بنويسيد !"); }

// The month is printed zero-padded to two digits and the level by its Persian caption.
QString approveQuestion(int persons, int year, int month, ApprovalLevel level)
{
    return QStringLiteral("ماه %1/%2 براي %3 نفر در سطح %4 تاييد گردد؟")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(persons)
        .arg(levelCaption(level));
}
}
