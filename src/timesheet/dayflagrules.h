#pragma once
// The rules of the twelve day flags. Setting a flag to a new state runs its
// rule; a rule that clears another flag runs that flag's rule at once, nested.
// Rules only ever clear flags (and empty amounts); none sets one. Setting a
// flag to the state it already has runs nothing.
//
// The form binds its check boxes here: on a click it calls set(), then shows
// every flag of the record again, empties the boxes named in `emptied` and
// enables each hourly-leave box pair by hourlyLeaveEnabled().

#include "timesheet/dayrecord.h"

#include <QList>
#include <QPair>

struct FlagChange {
    // Every state change in the order it happened (the flag asked for first,
    // then the nested clears; a flag refused on a holiday shows as set then cleared).
    QList<QPair<DayFlag, bool>> changes;
    // Amounts emptied by the rules, in order (both boxes of each emptied).
    QList<DayAmount> emptied;
    // Flags the caller asked to set that ended up cleared (refused on a
    // holiday, or cleared again by the meal/commute rule).
    QList<DayFlag> refused;

    bool changed() const { return !changes.isEmpty() || !emptied.isEmpty(); }
    // Flags cleared by a rule, other than the one that was set.
    QList<DayFlag> clearedOthers(DayFlag set) const;
    void append(const FlagChange &other);
};

namespace DayFlagRules {
// Sets one flag and runs its rule (and the nested ones) on the record.
FlagChange set(DayRecord &day, DayFlag flag, bool on);

// Clears all twelve flags one by one, each running its rule (a new day).
FlagChange clearAll(DayRecord &day);

// The order in which a stored day's flags are set when it is loaded (and when
// the import sets a row's flags).
QList<DayFlag> loadOrder();
// Sets the flags of `stored` on `day` in load order, each running its rule.
// `day` starts with all flags clear.
FlagChange applyInLoadOrder(DayRecord &day, const std::array<bool, kDayFlagCount> &stored);

// The hour and minute boxes of an hourly leave are enabled exactly while its
// flag is set; false for amounts that are not hourly leaves.
bool hourlyLeaveEnabled(const DayRecord &day, DayAmount amount);

// On a leave or absence day no time may be allocated: the pickers of the
// allocation editor refuse with this text. Empty when allowed.
QString allocationRefusal(const DayRecord &day);
QString allocationRefusalText();
}
