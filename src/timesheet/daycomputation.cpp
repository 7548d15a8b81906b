#include "daycomputation.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {
struct ComputationFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A box text as a number: empty is 0; otherwise a decimal whole number, optionally signed.
qint64 number(const QString &text, const QString &what)
{
    if (text.isEmpty())
        return 0;
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!whole.match(text).hasMatch() || !ok || v > std::numeric_limits<int>::max() ||
        v < std::numeric_limits<int>::min())
        throw ComputationFailure(QStringLiteral("%1 is not a whole number: %2").arg(what, text).toStdString());
    return v;
}

using A = DayAmount;
const A kArrival = A::Arrival;
const A kDeparture = A::Departure;
const A kNonAllocatable = A::NonAllocatable;
const A kTraining = A::Training;
const A kAdministrative = A::Administrative;
const A kLunch = A::Lunch;
const A kLeaveStart = A::LeaveStart;
const A kLeaveWithin = A::LeaveWithin;
const A kLeaveEnd = A::LeaveEnd;
const A kStandard = A::Standard;
const A kAllocatable = A::Allocatable;
const A kCommute = A::CommuteTime;
const A kWorked = A::Worked;
const A kOvertime = A::Overtime;
const A kShortfall = A::Shortfall;

class Boxes {
public:
    explicit Boxes(DayAmounts &b) : m_b(b) {}
    // A failure names the form's box, as a user would look for it.
    qint64 hours(A a) const { return number(at(a).hours, DayFields::ofAmount(a, false).boxName()); }
    qint64 minutes(A a) const { return number(at(a).minutes, DayFields::ofAmount(a, true).boxName()); }
    qint64 total(A a) const { return 60 * hours(a) + minutes(a); }
    void set(A a, qint64 h, qint64 m) { at(a) = {QString::number(h), QString::number(m)}; }
    // Splits a total of minutes into hours and minutes 0..59.
    void split(A a, qint64 total)
    {
        if (total < 0 || total > DayComputation::kSplitLimit)
            throw ComputationFailure(QStringLiteral("total of %1 minutes cannot be split").arg(total).toStdString());
        set(a, total / 60, total % 60);
    }
    void zeroIfEmpty(A a)
    {
        for (QString *t : {&at(a).hours, &at(a).minutes})
            if (t->isEmpty())
                *t = QStringLiteral("0");
    }

private:
    AmountText &at(A a) const { return m_b[size_t(a)]; }
    DayAmounts &m_b;
};
} // namespace

QString DayComputation::departureMessage()
{
    return QStringLiteral("ساعت خروج بيشتر از 24 ساعت شده است لطفا اطلاعات کارکرد را تصحييح نماييد");
}

DayComputation DayComputation::run(DayAmounts &amounts, const QList<AllocationRow> &rows, const DayLeaveFlags &flags,
                                   const CommuteLookup &isCommute)
{
    Boxes b(amounts);
    DayComputation out;
    try {
        // 1. Classify and sum the allocation rows.
        qint64 allocHours = 0, allocMinutes = 0, commuteHours = 0, commuteMinutes = 0;
        for (const AllocationRow &row : rows) {
            if (row.activityPartId.isEmpty() || row.activityPartId == QLatin1String("0"))
                continue;
            const bool commute = isCommute(row.activityPartId);
            const qint64 h = number(row.hours, QStringLiteral("hours"));
            const qint64 m = number(row.minutes, QStringLiteral("minutes"));
            (commute ? commuteHours : allocHours) += h;
            (commute ? commuteMinutes : allocMinutes) += m;
        }
        // 2.
        b.split(kAllocatable, 60 * allocHours + allocMinutes);
        b.split(kCommute, 60 * commuteHours + commuteMinutes);
        // 3.
        for (const A a : {kAllocatable, kLeaveStart, kTraining, kNonAllocatable, kAdministrative, kCommute,
                                kLeaveWithin, kLeaveEnd, kLunch, kArrival})
            b.zeroIfEmpty(a);
        // 4. Worked: the sum of nine amounts; a negative sum is kept as its absolute value.
        qint64 w = 0;
        for (const A a : {kAllocatable, kLeaveStart, kTraining, kNonAllocatable, kAdministrative, kCommute,
                                kLeaveWithin, kLeaveEnd, kLunch})
            w += b.total(a);
        b.split(kWorked, w >= 0 ? w : -w);
        // 5. Against the standard time.
        const qint64 s = b.total(kStandard);
        const qint64 k = b.total(kWorked);
        if (s < k) {
            b.split(kOvertime, k - s);
            b.set(kShortfall, 0, 0);
        } else {
            b.split(kShortfall, s - k);
            b.set(kOvertime, 0, 0);
        }
        // 6. Whole-day leave (absence is not one of them).
        if (flags.dailyLeave || flags.unpaidLeave || flags.sickLeave) {
            for (const A a : {kShortfall, kOvertime, kWorked, kCommute, kAllocatable})
                b.set(a, 0, 0);
        }
        // 7, 8. Departure: arrival plus the time spent, hours and minutes added apart.
        qint64 h = 0, m = 0;
        for (const A a : {kAllocatable, kArrival, kTraining, kLunch, kNonAllocatable, kLeaveWithin,
                                kAdministrative}) {
            h += b.hours(a);
            m += b.minutes(a);
        }
        if (m > 59) {
            h += m / 60;
            m %= 60;
        }
        b.set(kDeparture, h, m);
        // 9. The latest departure accepted is 23:59.
        if (h > 23)
            out.result = DepartureRefused;
    } catch (const std::exception &e) {
        // Also a failing commute lookup: the save fails as a whole.
        out.result = Failed;
        out.reason = QString::fromStdString(e.what());
    }
    return out;
}
