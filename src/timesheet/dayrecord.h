#pragma once
// One timesheet day as a typed record: what the form shows and the save stores.
// The form maps its boxes to this record at its edge only; the flag rules, the
// date logic, the save and the command-line import all work on it.

#include "timesheet/daycomputation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

// The twelve status flags, in the order the form lists its check boxes.
enum class DayFlag {
    DailyLeave,  // cMEstehghaghi, MEstehghaghi
    Mission,     // cMamoriatRoozane, MamoriatRoozane
    HolidayWork, // cHolidayKari, HolidayKari (set only by the program, from the calendar)
    SickLeave,   // cMorakhsiEstelaji, MEstelagi
    UnpaidLeave, // cMBeHoghoogh, MBeHoghoogh
    Absence,     // cGheibat, Gheibat
    Lunch,       // ceatLunch, eatLunch
    Dinner,      // ceatDinner, eatDinner
    Commute,     // cbayabZahab, AyabZahab
    LeaveStart,  // cMSaati, MSaati
    LeaveWithin, // cMorakhasiBeinVaght, MorakhasiBeinVaght
    LeaveEnd,    // cMorakhasiAkharVaght, MorakhasiAkharVaght
};
constexpr int kDayFlagCount = 12;

// The time amounts of a day: entered ones first, then the standard time and the
// computed ones.
enum class DayAmount {
    Arrival,        // eStartHour, eStartMinute
    Departure,      // eEndHour, eEndMinute (computed)
    NonAllocatable, // eHourgheirTakhsis, eMinutegheirTakhsis
    Training,       // eAmoozeshTime, eAmoozeshTimeMinute
    Administrative, // eedarihour, eedariMinute
    Lunch,          // eLunchTime, eLunchTimeMinute
    LeaveStart,     // eMsHour, eMsMinute
    LeaveWithin,    // eMorakhasiBeinVaghtHour, eMorakhasiBeinVaghtMinute
    LeaveEnd,       // eMorakhasiAkharVaghtHour, eMorakhasiAkharVaghtMinute
    Standard,       // eStandardHour, eStandardMinute (from the calendar)
    Allocatable,    // eGabelTakhsisHour, eGabelTakhsisMinute (computed)
    CommuteTime,    // eAyabZahabHour, eAyabZahabMinute (computed)
    Worked,         // eKarkardHour, eKarkardMinute (computed)
    Overtime,       // eEzafekarHour, eEzafeKarMinute (computed)
    Shortfall,      // eKasriKarHour, eKasriKarMinute (computed)
};
constexpr int kDayAmountCount = 15;

// An amount as its two box texts. Texts, not numbers: an entered box may hold
// anything until the save refuses it, and an empty box differs from "0".
struct AmountText {
    QString hours;
    QString minutes;
    bool isEmpty() const { return hours.isEmpty() && minutes.isEmpty(); }
    bool operator==(const AmountText &) const = default;
};

namespace DayNames {
// The form's check box ("cMEstehghaghi") and the stored column ("MEstehghaghi").
QString flagBox(DayFlag flag);
QString flagColumn(DayFlag flag);
// The form's hour or minute box ("eStartHour") and the stored column ("StartHour").
QString amountBox(DayAmount amount, bool minutes);
QString amountColumn(DayAmount amount, bool minutes);
// Lookups by name; false when the name is not one of them.
bool flagByColumn(const QString &column, DayFlag *flag);
bool amountByColumn(const QString &column, DayAmount *amount, bool *minutes);
bool isEnteredAmount(DayAmount amount); // arrival, the five others and the three hourly leaves (not departure)
bool isComputedAmount(DayAmount amount);
// The hourly leave whose boxes a flag enables: LeaveStart -> LeaveStart, ...;
// false for the other flags.
bool hourlyLeaveAmount(DayFlag flag, DayAmount *amount);
QList<DayFlag> allFlags();
QList<DayAmount> allAmounts();
}

struct DayRecord {
    // Stored identifier (TimeSheetMsID); 0 while the day is not stored. A new
    // day gets its identifier inside the save's transaction.
    int id = 0;

    // Date as stored: decimal texts without leading zeros ("1394", "2", "5");
    // all empty while no date is chosen.
    QString year;
    QString month;
    QString day;
    // The calendar day of the date (TbStandardTimeMs / TbStandardTimeDt); 0 when none.
    int standardIdMs = 0;
    int standardTimeDtId = 0;

    QString personCode;   // TbPass.UserName of the person
    QString recorderCode; // TbPass.UserName of the user who recorded the day

    std::array<AmountText, kDayAmountCount> amounts;
    std::array<bool, kDayFlagCount> flags{};
    QString remarks; // Tozihat

    // Filled allocation rows in grid order (no trailing empty row).
    QList<AllocationRow> rows;

    // A digest of the stored row and its allocation rows as they were when
    // the day was loaded or last saved; empty for a new day. The save of a
    // stored day compares it with the store, so a rewrite made meanwhile by
    // another user is not overwritten unseen.
    QByteArray storedVersion;

    AmountText &amount(DayAmount a) { return amounts[size_t(a)]; }
    const AmountText &amount(DayAmount a) const { return amounts[size_t(a)]; }
    bool flag(DayFlag f) const { return flags[size_t(f)]; }
    // Sets the stored state only, without running any rule (see DayFlagRules).
    void setFlagRaw(DayFlag f, bool on) { flags[size_t(f)] = on; }

    bool hasDate() const { return !year.isEmpty() && !day.isEmpty(); }
    // "1394/02/05": the month and day with a leading zero below 10; empty text
    // when there is no date.
    QString dateText() const;
    bool isWholeDayLeave() const; // daily, unpaid or sick leave
    bool isAbsenceLike() const;   // a whole-day leave or absence

    // The box texts keyed by the form's control names, as the day computation
    // takes them; and back.
    DayBoxes boxes() const;
    void setBoxes(const DayBoxes &boxes);
};
