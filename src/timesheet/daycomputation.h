#pragma once
// The arithmetic of one timesheet day: from the entered amounts, the allocation
// rows and the standard time it computes allocatable, commute, worked, overtime,
// shortfall and departure time. Widget-free: it works on the day's amounts as
// texts indexed by DayAmount; the form binds its boxes to them.

#include "data/dayfields.h"

#include <QList>
#include <QString>
#include <array>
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

// An amount as its two box texts. Texts, not numbers: an entered box may hold
// anything until the save refuses it, and an empty box differs from "0".
struct AmountText {
    QString hours;
    QString minutes;
    bool isEmpty() const { return hours.isEmpty() && minutes.isEmpty(); }
    bool operator==(const AmountText &) const = default;
};

// Every amount of a day, indexed by DayAmount.
using DayAmounts = std::array<AmountText, kDayAmountCount>;

// True when the allocation title carries the commute flag. May throw: an error
// fails the computation like a bad number.
using CommuteLookup = std::function<bool(const QString &activityPartId)>;

struct DayLeaveFlags {
    bool dailyLeave = false;  // DayFlag::DailyLeave
    bool unpaidLeave = false; // DayFlag::UnpaidLeave
    bool sickLeave = false;   // DayFlag::SickLeave
};

struct DayComputation {
    enum Result { Ok, DepartureRefused, Failed };
    Result result = Ok;
    QString reason; // for Failed: what could not be computed (not shown to users)

    static DayComputation run(DayAmounts &amounts, const QList<AllocationRow> &rows, const DayLeaveFlags &flags,
                              const CommuteLookup &isCommute);

    // Largest total of minutes that splits into an amount: 65,535 hours 59 minutes.
    static constexpr qint64 kSplitLimit = 3932159;
    static QString departureMessage();
};
