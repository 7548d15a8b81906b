/*
 * Implements the DayNames lookups over the DayFields table and the date and leave queries of
 * DayRecord.
 */
#include "dayrecord.h"

namespace {
// Pads only a one-character text: "2" becomes "02", while "12" and an empty text are unchanged.
QString twoDigits(const QString &t) { return t.size() == 1 ? QLatin1Char('0') + t : t; }
} // namespace

QString DayNames::flagBox(DayFlag flag) { return DayFields::ofFlag(flag).boxName(); }
QString DayNames::flagColumn(DayFlag flag) { return DayFields::column(flag); }
QString DayNames::amountBox(DayAmount amount, bool minutes) { return DayFields::ofAmount(amount, minutes).boxName(); }
QString DayNames::amountColumn(DayAmount amount, bool minutes) { return DayFields::column(amount, minutes); }

bool DayNames::flagByColumn(const QString &column, DayFlag *flag)
{
    const DayFields::Field *f = DayFields::byColumn(column);
    // A field is accepted only if it is of the wanted kind and its name equals the column text
    // exactly. On false the out-parameters are left untouched.
    if (!f || !f->isFlag() || f->name() != column)
        return false;
    *flag = f->flag;
    return true;
}

bool DayNames::amountByColumn(const QString &column, DayAmount *amount, bool *minutes)
{
    const DayFields::Field *f = DayFields::byColumn(column);
    if (!f || !f->isAmount() || f->name() != column)
        return false;
    *amount = f->amount;
    *minutes = f->minutes;
    return true;
}

bool DayNames::isEnteredAmount(DayAmount amount)
{
    // The kind is read from the hour field of the amount.
    return DayFields::ofAmount(amount, false).kind == DayFields::Kind::EnteredAmount;
}

bool DayNames::isComputedAmount(DayAmount amount)
{
    return DayFields::ofAmount(amount, false).kind == DayFields::Kind::ComputedAmount;
}

bool DayNames::hourlyLeaveAmount(DayFlag flag, DayAmount *amount)
{
    // Each of the three hourly-leave flags maps to the amount of the same name. Any other flag
    // leaves *amount untouched.
    switch (flag) {
    case DayFlag::LeaveStart:
        *amount = DayAmount::LeaveStart;
        return true;
    case DayFlag::LeaveWithin:
        *amount = DayAmount::LeaveWithin;
        return true;
    case DayFlag::LeaveEnd:
        *amount = DayAmount::LeaveEnd;
        return true;
    default:
        return false;
    }
}

QList<DayFlag> DayNames::allFlags()
{
    QList<DayFlag> all;
    // Casts each integer from 0 to kDayFlagCount - 1 to a flag, so the list follows enum value
    // order.
    for (int i = 0; i < kDayFlagCount; ++i)
        all << DayFlag(i);
    return all;
}

QList<DayAmount> DayNames::allAmounts()
{
    QList<DayAmount> all;
    for (int i = 0; i < kDayAmountCount; ++i)
        all << DayAmount(i);
    return all;
}

QString DayRecord::dateText() const
{
    if (!hasDate())
        return QString();
    // hasDate checks only year and day, so an empty month yields "1394//05".
    return year + QLatin1Char('/') + twoDigits(month) + QLatin1Char('/') + twoDigits(day);
}

bool DayRecord::isWholeDayLeave() const
{
    return flag(DayFlag::DailyLeave) || flag(DayFlag::UnpaidLeave) || flag(DayFlag::SickLeave);
}

bool DayRecord::isAbsenceLike() const { return isWholeDayLeave() || flag(DayFlag::Absence); }
