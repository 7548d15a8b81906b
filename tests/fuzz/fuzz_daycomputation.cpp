// The day computation over any amount texts and allocation rows, as an import
// row or a pasted form gives them. Input: the first byte holds the three leave
// flags; then fields separated by '|': the entered boxes in the order below,
// then allocation rows of four fields (hours, minutes, title, project). A
// title ending in 7 is a commute title; the title "throw" fails its lookup.
#include "timesheet/daycomputation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
using A = DayAmount;
// The entered amounts and the standard time, each as its hour then its minute box.
const A kEntered[] = {A::Arrival,    A::NonAllocatable, A::Training, A::Administrative, A::Lunch,
                      A::LeaveStart, A::LeaveWithin,    A::LeaveEnd, A::Standard};

[[noreturn]] void broken(const DayAmounts &amounts, const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    for (int i = 0; i < kDayAmountCount; ++i)
        for (bool minutes : {false, true})
            std::fprintf(stderr, "  %s = %s\n", qPrintable(DayFields::ofAmount(A(i), minutes).boxName()),
                         qPrintable(minutes ? amounts[i].minutes : amounts[i].hours));
    std::abort();
}

qint64 box(const DayAmounts &amounts, A a, bool minutes)
{
    bool ok = false;
    const AmountText &t = amounts[size_t(a)];
    const qint64 v = (minutes ? t.minutes : t.hours).toLongLong(&ok);
    if (!ok)
        broken(amounts, qPrintable(DayFields::ofAmount(a, minutes).boxName()));
    return v;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    DayLeaveFlags flags;
    flags.dailyLeave = data[0] & 1;
    flags.unpaidLeave = data[0] & 2;
    flags.sickLeave = data[0] & 4;
    const QStringList fields = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))
                                   .split(QLatin1Char('|'));
    DayAmounts boxes;
    qsizetype f = 0;
    for (A a : kEntered)
        for (QString *t : {&boxes[size_t(a)].hours, &boxes[size_t(a)].minutes})
            if (f < fields.size())
                *t = fields.at(f++);
    QList<AllocationRow> rows;
    while (f < fields.size()) {
        AllocationRow row;
        row.hours = fields.value(f++);
        row.minutes = fields.value(f++);
        row.activityPartId = fields.value(f++);
        row.projectDetailId = fields.value(f++);
        rows << row;
    }
    const DayComputation c = DayComputation::run(boxes, rows, flags, [](const QString &id) {
        if (id == QLatin1String("throw"))
            throw std::runtime_error("lookup failed");
        return id.endsWith(QLatin1Char('7'));
    });
    if (c.result == DayComputation::Failed)
        return 0;
    // Every computed amount is whole hours and minutes 0..59, never negative;
    // overtime and shortfall are never both there.
    for (A a : {A::Allocatable, A::CommuteTime, A::Worked, A::Overtime, A::Shortfall}) {
        const qint64 hours = box(boxes, a, false);
        const qint64 minutes = box(boxes, a, true);
        if (hours < 0 || minutes < 0 || minutes > 59)
            broken(boxes, qPrintable(DayFields::column(a, false)));
    }
    if ((box(boxes, A::Overtime, false) || box(boxes, A::Overtime, true)) &&
        (box(boxes, A::Shortfall, false) || box(boxes, A::Shortfall, true)))
        broken(boxes, "overtime and shortfall");
    const qint64 departureHour = box(boxes, A::Departure, false);
    const qint64 departureMinute = box(boxes, A::Departure, true);
    if ((departureHour > 23) != (c.result == DayComputation::DepartureRefused))
        broken(boxes, "departure refusal");
    if (departureMinute > 59 && departureHour >= 0)
        broken(boxes, "departure minutes");
    return 0;
}
