#include "dayrecord.h"

namespace {
struct FlagNames {
    const char *box;
    const char *column;
};
// Indexed by DayFlag.
const FlagNames kFlags[kDayFlagCount] = {
    {"cMEstehghaghi", "MEstehghaghi"},
    {"cMamoriatRoozane", "MamoriatRoozane"},
    {"cHolidayKari", "HolidayKari"},
    {"cMorakhsiEstelaji", "MEstelagi"},
    {"cMBeHoghoogh", "MBeHoghoogh"},
    {"cGheibat", "Gheibat"},
    {"ceatLunch", "eatLunch"},
    {"ceatDinner", "eatDinner"},
    {"cbayabZahab", "AyabZahab"},
    {"cMSaati", "MSaati"},
    {"cMorakhasiBeinVaght", "MorakhasiBeinVaght"},
    {"cMorakhasiAkharVaght", "MorakhasiAkharVaght"},
};

struct AmountNames {
    const char *hourBox;
    const char *minuteBox;
    const char *hourColumn;
    const char *minuteColumn;
};
// Indexed by DayAmount.
const AmountNames kAmounts[kDayAmountCount] = {
    {"eStartHour", "eStartMinute", "StartHour", "StartMinute"},
    {"eEndHour", "eEndMinute", "EndHour", "EndMinute"},
    {"eHourgheirTakhsis", "eMinutegheirTakhsis", "HourgheirTakhsis", "MinutegheirTakhsis"},
    {"eAmoozeshTime", "eAmoozeshTimeMinute", "AmoozeshTime", "AmoozeshTimeMinute"},
    {"eedarihour", "eedariMinute", "EdariHour", "EdariMinute"},
    {"eLunchTime", "eLunchTimeMinute", "LunchTime", "LunchTimeMinute"},
    {"eMsHour", "eMsMinute", "MsHour", "MsMinute"},
    {"eMorakhasiBeinVaghtHour", "eMorakhasiBeinVaghtMinute", "MorakhasiBeinVaghtHour", "MorakhasiBeinVaghtMinute"},
    {"eMorakhasiAkharVaghtHour", "eMorakhasiAkharVaghtMinute", "MorakhasiAkharVaghtHour",
     "MorakhasiAkharVaghtMinute"},
    {"eStandardHour", "eStandardMinute", "StandardHour", "StandardMinute"},
    {"eGabelTakhsisHour", "eGabelTakhsisMinute", "GabelTakhsisHour", "GabelTakhsisMinute"},
    {"eAyabZahabHour", "eAyabZahabMinute", "AyabZahabHour", "AyabZahabMinute"},
    {"eKarkardHour", "eKarkardMinute", "KarkardHour", "KarkardMinute"},
    {"eEzafekarHour", "eEzafeKarMinute", "EzafekarHour", "EzafeKarMinute"},
    {"eKasriKarHour", "eKasriKarMinute", "KasriKarHour", "KasriKarMinute"},
};

QString twoDigits(const QString &t) { return t.size() == 1 ? QLatin1Char('0') + t : t; }
} // namespace

QString DayNames::flagBox(DayFlag flag) { return QString::fromLatin1(kFlags[int(flag)].box); }
QString DayNames::flagColumn(DayFlag flag) { return QString::fromLatin1(kFlags[int(flag)].column); }

QString DayNames::amountBox(DayAmount amount, bool minutes)
{
    const AmountNames &n = kAmounts[int(amount)];
    return QString::fromLatin1(minutes ? n.minuteBox : n.hourBox);
}

QString DayNames::amountColumn(DayAmount amount, bool minutes)
{
    const AmountNames &n = kAmounts[int(amount)];
    return QString::fromLatin1(minutes ? n.minuteColumn : n.hourColumn);
}

bool DayNames::flagByColumn(const QString &column, DayFlag *flag)
{
    for (int i = 0; i < kDayFlagCount; ++i)
        if (column == QLatin1String(kFlags[i].column)) {
            *flag = DayFlag(i);
            return true;
        }
    return false;
}

bool DayNames::amountByColumn(const QString &column, DayAmount *amount, bool *minutes)
{
    for (int i = 0; i < kDayAmountCount; ++i) {
        for (bool m : {false, true})
            if (column == QLatin1String(m ? kAmounts[i].minuteColumn : kAmounts[i].hourColumn)) {
                *amount = DayAmount(i);
                *minutes = m;
                return true;
            }
    }
    return false;
}

bool DayNames::isEnteredAmount(DayAmount amount)
{
    return amount != DayAmount::Departure && int(amount) < int(DayAmount::Standard);
}

bool DayNames::isComputedAmount(DayAmount amount)
{
    return amount == DayAmount::Departure || int(amount) > int(DayAmount::Standard);
}

bool DayNames::hourlyLeaveAmount(DayFlag flag, DayAmount *amount)
{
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
    return year + QLatin1Char('/') + twoDigits(month) + QLatin1Char('/') + twoDigits(day);
}

bool DayRecord::isWholeDayLeave() const
{
    return flag(DayFlag::DailyLeave) || flag(DayFlag::UnpaidLeave) || flag(DayFlag::SickLeave);
}

bool DayRecord::isAbsenceLike() const { return isWholeDayLeave() || flag(DayFlag::Absence); }

DayBoxes DayRecord::boxes() const
{
    DayBoxes b;
    for (int i = 0; i < kDayAmountCount; ++i) {
        b.insert(QString::fromLatin1(kAmounts[i].hourBox), amounts[i].hours);
        b.insert(QString::fromLatin1(kAmounts[i].minuteBox), amounts[i].minutes);
    }
    return b;
}

void DayRecord::setBoxes(const DayBoxes &b)
{
    for (int i = 0; i < kDayAmountCount; ++i) {
        amounts[i].hours = b.value(QString::fromLatin1(kAmounts[i].hourBox));
        amounts[i].minutes = b.value(QString::fromLatin1(kAmounts[i].minuteBox));
    }
}
