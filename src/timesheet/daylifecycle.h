#pragma once
// The operations of the timesheet form that are not the save: start a new day,
// load a stored day (its flags set in load order, each running its rule), and
// find the previous, next, first and last day. Moving is by identifier over the
// days of all persons.

#include "timesheet/daydate.h"
#include "timesheet/dayrecord.h"

#include <QString>
#include <optional>

struct LoadedDay {
    DayRecord record;
    QString personName;
    QString recorderName;
    QString weekdayName; // of the stored date; empty when it cannot be converted
    FlagChange flags;    // what the load-order rules did (amounts they emptied)
};

struct NewDay {
    DayRecord record;   // id 0: the identifier is taken by the save
    int expectedId = 1; // what the form may show meanwhile (largest + 1)
    QString personName;
    DateChange date;    // when a date was suggested (flag boxes to enable/disable)
    bool dateSuggested = false;
};

namespace DayLifecycle {
// Loads a stored day; std::nullopt when no day has the identifier. Throws DbError.
std::optional<LoadedDay> load(int id);

// A new day for the logged-in user: person and recorder are that user; the
// date is suggested when `suggestDate` (and left empty when the suggestion
// finds nothing). Throws DbError.
NewDay startNew(const QString &userName, bool suggestDate);

// The identifier previous/next moves to from `current` (0: nothing shown):
// from 0, previous gives the last day and next the first day; otherwise the
// highest below or the lowest above, or `current` itself when there is none.
// 0 on an empty table.
int previousId(int current);
int nextId(int current);
// The day the form opens on: the largest identifier, 0 on an empty table.
int openingId();
}
