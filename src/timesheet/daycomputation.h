#pragma once
// The arithmetic of one timesheet day: from the entered amounts, the allocation
// rows and the standard time it computes allocatable, commute, worked, overtime,
// shortfall and departure time. Widget-free: the form's boxes come in as texts
// keyed by their control names and go out the same way.

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

// One row of the allocation grid, as texts.
struct AllocationRow {
    QString projectName;
    QString title;
    QString hours;
    QString minutes;
    QString projectDetailId;
    QString activityPartId;
};

// Box texts keyed by control name ("eStartHour", "eKarkardMinute", ...).
using DayBoxes = QHash<QString, QString>;

// True when the allocation title carries the commute flag. May throw: an error
// fails the computation like a bad number.
using CommuteLookup = std::function<bool(const QString &activityPartId)>;

struct DayLeaveFlags {
    bool dailyLeave = false;  // cMEstehghaghi
    bool unpaidLeave = false; // cMBeHoghoogh
    bool sickLeave = false;   // cMorakhsiEstelaji
};

struct DayComputation {
    enum Result { Ok, DepartureRefused, Failed };
    Result result = Ok;
    QString reason; // for Failed: what could not be computed (not shown to users)

    static DayComputation run(DayBoxes &boxes, const QList<AllocationRow> &rows, const DayLeaveFlags &flags,
                              const CommuteLookup &isCommute);

    // Largest total of minutes that splits into an amount: 65,535 hours 59 minutes.
    static constexpr qint64 kSplitLimit = 3932159;
    static QString departureMessage();
};
