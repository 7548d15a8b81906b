/*
 * Reads a stored day through TimesheetStore and rebuilds its flags by replaying them in load order
 * from a cleared state. It also creates an unsaved day owned and recorded by the given user,
 * optionally with a suggested calendar date, and steps between stored identifiers. Stepping never
 * leaves the table: at either end it stays on the day shown.
 */
#include "daylifecycle.h"
#include "timesheet/timesheetstore.h"

std::optional<LoadedDay> DayLifecycle::load(int id)
{
    std::optional<StoredDay> stored = TimesheetStore::readDay(id);
    if (!stored)
        return std::nullopt;
    LoadedDay out;
    out.record = stored->record;
    out.personName = stored->personName;
    out.recorderName = stored->recorderName;
    // The stored flags are set in the fixed load order from a clear state, each
    // running its rule, so a day shows the same whatever was shown before it.
    const std::array<bool, kDayFlagCount> flags = out.record.flags;
    out.record.flags = {};
    out.flags = DayFlagRules::applyInLoadOrder(out.record, flags);
    out.weekdayName = DayDate::weekdayName(out.record);
    return out;
}

NewDay DayLifecycle::startNew(const QString &userName, bool suggestDate)
{
    NewDay out;
    out.record.personCode = userName;
    out.record.recorderCode = userName;
    out.personName = TimesheetStore::personName(userName);
    out.expectedId = TimesheetStore::nextIdentifier();
    if (suggestDate) {
        const CalendarDay c = DayDate::suggest();
        // When the suggestion finds no calendar day, the date stays empty and dateSuggested stays
        // false.
        if (c.found) {
            out.date = DayDate::take(out.record, c, true);
            out.dateSuggested = true;
        }
    }
    return out;
}

int DayLifecycle::previousId(int current)
{
    if (current == 0)
        return TimesheetStore::lastId();
    const int id = TimesheetStore::previousId(current);
    // The store answers 0 when nothing lies beyond current. For example, previous from the lowest
    // identifier 3 returns 3.
    return id != 0 ? id : current;
}

int DayLifecycle::nextId(int current)
{
    if (current == 0)
        return TimesheetStore::firstId();
    const int id = TimesheetStore::nextId(current);
    return id != 0 ? id : current;
}

int DayLifecycle::openingId() { return TimesheetStore::lastId(); }
