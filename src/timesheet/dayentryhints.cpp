/*
 * Builds the hints the day entry form shows before a save. allocationTotal reads the row and
 * amount boxes through minutesOf and number, and AllocationTotal turns the sums into a mark and a
 * line of text. monthLockNotice asks TimesheetStore whether the supervisor approved the day's
 * month, or the month a stored day is kept in. missingDays runs two queries, one for the days the
 * person recorded and one for the calendar's working days, and lists each working day that has no
 * record.
 */
#include "dayentryhints.h"
#include "data/database.h"

#include "common/persiantext.h"
#include "timesheet/daysave.h"
#include "timesheet/timesheetstore.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace {
// A box text as minutes-or-hours: empty is 0; false when it is not a whole number.
bool number(const QString &text, qint64 *value)
{
    const QString t = PersianText::toLatinDigits(trimControl(text));
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    // At most nine digits with an optional sign, so 60 * h in minutesOf stays far inside qint64.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!whole.match(t).hasMatch())
        return false;
    *value = t.toLongLong();
    return true;
}

bool minutesOf(const QString &hours, const QString &minutes, qint64 *total)
{
    qint64 h = 0, m = 0;
    if (!number(hours, &h) || !number(minutes, &m))
        return false;
    *total = 60 * h + m;
    return true;
}
} // namespace

AllocationTotal::Mark AllocationTotal::mark() const
{
    if (!known)
        return Unknown;
    const qint64 d = difference();
    // With 330 minutes allocated of 480 allocatable, d is -150, so the mark is Short.
    return d == 0 ? Even : (d < 0 ? Short : Over);
}

QString AllocationTotal::text() const
{
    if (!known)
        return QStringLiteral("تخصيص: —");
    QString out = QStringLiteral("تخصيص %1 از %2").arg(DayEntryHints::hoursMinutes(allocatedMinutes),
                                                      DayEntryHints::hoursMinutes(allocatableMinutes));
    switch (mark()) {
    case Short:
        // The difference is negated so a shortfall prints as a positive h:mm, for example 2:30
        // rather than -2:30.
        out += QStringLiteral(" (کسري %1)").arg(DayEntryHints::hoursMinutes(-difference()));
        break;
    case Over:
        out += QStringLiteral(" (اضافه %1)").arg(DayEntryHints::hoursMinutes(difference()));
        break;
    case Even:
    case Unknown:
        break;
    }
    return out;
}

QString DayEntryHints::hoursMinutes(qint64 minutes) { return hoursMinutesText(minutes); }

AllocationTotal DayEntryHints::allocationTotal(const DayRecord &day)
{
    AllocationTotal t;
    // The same rows the day computation sums: those that carry a title.
    for (const AllocationRow &row : day.rows) {
        // Rows whose title is empty or "0" are rows where no title was picked, and they are not
        // counted.
        if (row.activityPartId.isEmpty() || row.activityPartId == QLatin1String("0"))
            continue;
        qint64 m = 0;
        // One unreadable row ends the sum early with known still false, so text() shows the dash
        // and the partial allocatedMinutes is never reported.
        if (!minutesOf(row.hours, row.minutes, &m))
            return t;
        t.allocatedMinutes += m;
    }
    qint64 left = 0;
    if (!minutesOf(day.amount(DayAmount::Standard).hours, day.amount(DayAmount::Standard).minutes, &left))
        return t;
    for (DayAmount a : {DayAmount::NonAllocatable, DayAmount::Training, DayAmount::Administrative, DayAmount::Lunch,
                        DayAmount::LeaveStart, DayAmount::LeaveWithin, DayAmount::LeaveEnd}) {
        qint64 m = 0;
        if (!minutesOf(day.amount(a).hours, day.amount(a).minutes, &m))
            return t;
        left -= m;
    }
    // With standard 480, lunch 60 and a leave of 500, left is -80, which is clamped to 0.
    t.allocatableMinutes = left > 0 ? left : 0;
    t.known = true;
    return t;
}

QString DayEntryHints::monthLockNotice(const DayRecord &day, bool userIsSupervisor)
{
    if (userIsSupervisor)
        return QString();
    // The month shown on the record is checked first, and only when the person and month are
    // filled in.
    if (!day.month.isEmpty() && !day.personCode.isEmpty()
        && TimesheetStore::monthApprovedBySupervisor(day.personCode, day.year, day.month))
        return DaySave::monthLockedText();
    // A stored day moved to another date stays locked by the month it is stored in.
    QString person, year, month;
    // Id 0 marks a day that was never stored, so there is no stored month to look up.
    if (day.id != 0 && TimesheetStore::storedMonth(day.id, &person, &year, &month)
        && TimesheetStore::monthApprovedBySupervisor(person, year, month))
        return DaySave::monthLockedText();
    return QString();
}

QStringList DayEntryHints::missingDays(const QString &personCode, const QString &today)
{
    const QStringList parts = PersianText::toLatinDigits(today).split(QLatin1Char('/'));
    bool oky = false, okm = false, okd = false;
    const int y = parts.value(0).toInt(&oky), m = parts.value(1).toInt(&okm), d = parts.value(2).toInt(&okd);
    // value() gives an empty string for a missing part, so toInt fails there, and the size check
    // also rejects extra parts.
    if (parts.size() != 3 || !oky || !okm || !okd)
        return {};
    QSet<int> recorded;
    {
        // The ToDate values of this person's masters for the month, read as ints, become the set
        // of recorded day numbers.
        QSqlQuery q = Database::run(QStringLiteral("select ToDate from TimeSheetMasters where PersonalCode = :P "
                                                   "and Year = :Y and Month = :M"),
                                    {{QStringLiteral("P"), personCode},
                                     {QStringLiteral("Y"), QString::number(y)},
                                     {QStringLiteral("M"), QString::number(m)}});
        while (q.next())
            recorded.insert(q.value(0).toInt());
    }
    QStringList out;
    // The calendar's non-holiday days of the month up to today, in day order, so the output comes
    // out sorted.
    QSqlQuery q = Database::run(QStringLiteral("select d.Day from TbStandardTimeDt d inner join TbStandardTimeMs s "
                                               "on s.StandardIdMs = d.StandardIdMs where s.Fyear = :Y "
                                               "and d.Month = :M and d.Day <= :D and d.IsHoliday = False "
                                               "order by d.Day"),
                                {{QStringLiteral("Y"), y}, {QStringLiteral("M"), m}, {QStringLiteral("D"), d}});
    while (q.next()) {
        const int day = q.value(0).toInt();
        if (!recorded.contains(day))
            out << QStringLiteral("%1/%2/%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
    }
    return out;
}

QString DayEntryHints::missingDaysText(qsizetype count)
{
    return QStringLiteral("روز ثبت نشده: %1").arg(count);
}
