/*
 * Applies the rules that keep the day flags from contradicting each other. Rules wraps one record
 * and one FlagChange: set flips a flag, logs the change and calls rule. rule clears conflicting
 * flags by calling set again, so the clears nest depth-first, and whole-day states also empty the
 * day's amounts. DayFlagRules::set works out afterwards whether the requested flag was refused;
 * clearAll and applyInLoadOrder merge one FlagChange per flag into a single result.
 */
#include "dayflagrules.h"

namespace {
using F = DayFlag;
using A = DayAmount;

// The amounts a whole-day state makes meaningless.
const QList<A> kDayAmounts = {A::Arrival,        A::Departure, A::Training,   A::NonAllocatable, A::Administrative,
                              A::Lunch,          A::LeaveStart, A::LeaveWithin, A::LeaveEnd};

// These states cannot coexist with HolidayWork; rule turns them straight back off while it is set.
bool refusedOnHoliday(F f)
{
    switch (f) {
    case F::DailyLeave:
    case F::UnpaidLeave:
    case F::SickLeave:
    case F::Absence:
    case F::LeaveStart:
    case F::LeaveWithin:
    case F::LeaveEnd:
        return true;
    default:
        return false;
    }
}

class Rules {
public:
    Rules(DayRecord &day, FlagChange &out) : m_day(day), m_out(out) {}

    // A state change runs the flag's rule; the same state runs nothing.
    void set(F f, bool on)
    {
        // Returning on an unchanged state ends the recursion: every nested set only turns a flag
        // from on to off, and clearing a flag that is already clear does nothing.
        if (m_day.flag(f) == on)
            return;
        // The flag is stored before rule runs because rule reads its new state from the record.
        m_day.setFlagRaw(f, on);
        m_out.changes.append({f, on});
        rule(f);
    }

private:
    void clear(std::initializer_list<F> flags)
    {
        for (F f : flags)
            set(f, false);
    }

    void empty(A a)
    {
        AmountText &t = m_day.amount(a);
        t.hours.clear();
        t.minutes.clear();
        // The boxes are cleared on every call, but each amount is logged only once.
        if (!m_out.emptied.contains(a))
            m_out.emptied.append(a);
    }

    void emptyDayAmounts()
    {
        for (A a : kDayAmounts)
            empty(a);
    }

    void rule(F f)
    {
        // With HolidayWork set, asking for DailyLeave logs (DailyLeave, true) and then
        // (DailyLeave, false); `on` then reads false, so the switch clears nothing.
        if (refusedOnHoliday(f) && m_day.flag(F::HolidayWork))
            set(f, false); // runs this rule again for the cleared state; then go on with it
        const bool on = m_day.flag(f);
        switch (f) {
        case F::DailyLeave:
            if (on) {
                clear({F::LeaveStart, F::Mission, F::LeaveWithin, F::LeaveEnd, F::UnpaidLeave, F::SickLeave,
                       F::Absence, F::HolidayWork, F::Lunch, F::Dinner, F::Commute});
                emptyDayAmounts();
            }
            break;
        case F::UnpaidLeave:
            if (on) {
                clear({F::LeaveStart, F::Mission, F::SickLeave, F::Absence, F::DailyLeave, F::HolidayWork,
                       F::LeaveWithin, F::LeaveEnd, F::Lunch, F::Dinner, F::Commute});
                emptyDayAmounts();
            }
            break;
        // The UnpaidLeave rule does clear SickLeave, so turning on unpaid leave and then sick
        // leave leaves both flags set.
        case F::SickLeave: // unpaid leave is not cleared here, on purpose of the rules as they stand
            if (on) {
                clear({F::LeaveStart, F::Mission, F::Absence, F::DailyLeave, F::HolidayWork, F::LeaveWithin,
                       F::LeaveEnd, F::Lunch, F::Dinner, F::Commute});
                emptyDayAmounts();
            }
            break;
        case F::Absence:
            if (on) {
                clear({F::LeaveStart, F::Mission, F::UnpaidLeave, F::SickLeave, F::DailyLeave, F::LeaveWithin,
                       F::LeaveEnd, F::Lunch, F::Dinner, F::Commute});
                emptyDayAmounts();
            }
            break;
        case F::Mission:
            if (on)
                clear({F::UnpaidLeave, F::SickLeave, F::Absence, F::DailyLeave});
            break;
        case F::HolidayWork:
            if (on) {
                // LeaveStart's amount is not emptied below; it is emptied by its own rule when
                // this clear turns LeaveStart off.
                clear({F::LeaveStart, F::UnpaidLeave, F::SickLeave, F::Absence, F::DailyLeave, F::LeaveWithin,
                       F::LeaveEnd});
                empty(A::LeaveWithin);
                empty(A::LeaveEnd);
            }
            break;
        case F::LeaveStart:
            // Turning an hourly leave off empties its amount, which matches hourlyLeaveEnabled
            // disabling those boxes.
            if (on)
                clear({F::Mission, F::UnpaidLeave, F::SickLeave, F::Absence, F::HolidayWork});
            else
                empty(A::LeaveStart);
            break;
        case F::LeaveWithin:
            if (on)
                clear({F::DailyLeave, F::UnpaidLeave, F::SickLeave, F::Absence, F::HolidayWork});
            else
                empty(A::LeaveWithin);
            break;
        case F::LeaveEnd:
            if (on)
                clear({F::DailyLeave, F::UnpaidLeave, F::SickLeave, F::Absence, F::HolidayWork});
            else
                empty(A::LeaveEnd);
            break;
        case F::Lunch:
        case F::Dinner:
        case F::Commute:
            // This runs when the flag is switched on or off; switching it off makes set(f, false)
            // a no-op, and switching it on during a leave or absence day is refused.
            if (m_day.isAbsenceLike())
                set(f, false);
            break;
        }
    }

    DayRecord &m_day;
    FlagChange &m_out;
};
} // namespace

// Only the clear entries count, the flag that was set is left out, and a flag cleared twice is
// listed once.
QList<DayFlag> FlagChange::clearedOthers(DayFlag setFlag) const
{
    QList<DayFlag> out;
    for (const auto &c : changes)
        if (!c.second && c.first != setFlag && !out.contains(c.first))
            out << c.first;
    return out;
}

void FlagChange::append(const FlagChange &other)
{
    // The changes keep their full order, duplicates included, while emptied and refused are merged
    // without duplicates.
    changes += other.changes;
    for (DayAmount a : other.emptied)
        if (!emptied.contains(a))
            emptied << a;
    for (DayFlag f : other.refused)
        if (!refused.contains(f))
            refused << f;
}

FlagChange DayFlagRules::set(DayRecord &day, DayFlag flag, bool on)
{
    FlagChange out;
    Rules(day, out).set(flag, on);
    // Asking for on and finding the flag off afterwards means a nested rule turned it back off.
    if (on && !day.flag(flag) && !out.changes.isEmpty())
        out.refused << flag;
    return out;
}

FlagChange DayFlagRules::clearAll(DayRecord &day)
{
    FlagChange out;
    // Flags that are already clear log nothing, so on a new day the result is empty.
    for (DayFlag f : DayNames::allFlags())
        out.append(set(day, f, false));
    return out;
}

QList<DayFlag> DayFlagRules::loadOrder()
{
    // Later flags can clear earlier ones. If a stored day has both DailyLeave and Mission,
    // DailyLeave is set first and then Mission clears it, so Mission wins. LeaveStart comes last.
    return {F::DailyLeave, F::Mission,     F::UnpaidLeave, F::SickLeave, F::HolidayWork, F::Absence,
            F::LeaveWithin, F::LeaveEnd,   F::Lunch,       F::Dinner,    F::Commute,     F::LeaveStart};
}

FlagChange DayFlagRules::applyInLoadOrder(DayRecord &day, const std::array<bool, kDayFlagCount> &stored)
{
    FlagChange out;
    // The stored array is indexed by the enum value of each flag.
    for (DayFlag f : loadOrder())
        out.append(set(day, f, stored[size_t(f)]));
    return out;
}

bool DayFlagRules::hourlyLeaveEnabled(const DayRecord &day, DayAmount amount)
{
    switch (amount) {
    case A::LeaveStart:
        return day.flag(F::LeaveStart);
    case A::LeaveWithin:
        return day.flag(F::LeaveWithin);
    case A::LeaveEnd:
        return day.flag(F::LeaveEnd);
    default:
        return false;
    }
}

QString DayFlagRules::allocationRefusalText()
{
    return QStringLiteral("براي وضعيت غيبت يا مرخصي  بدون حقوق يا مرخصي روزانه نمي توان ساعت تخصيص پرکرد");
}

QString DayFlagRules::allocationRefusal(const DayRecord &day)
{
    // The refusal text is given only on absence-like days; on every other day the result is empty.
    return day.isAbsenceLike() ? allocationRefusalText() : QString();
}
