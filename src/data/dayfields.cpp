/*
 * Keeps one static description per column of the stored day row and derives every other view from
 * it: the schema's columns, a lookup by column name that ignores case, lookups by flag, amount or
 * part, and the report, day-list and total orders. The table is built on the first call to
 * table(). Every other function reads it, and the pointers they return point into that one list,
 * which is never changed afterwards. The flag and amount lookups and the three ordered lists are
 * each built once on first use and kept in function-local statics. paddedDate stands apart and
 * only reshapes date text.
 */
#include "dayfields.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace DayFields {
namespace {
using K = Kind;
using T = Schema::ColumnType;

// In the stored order of TimeSheetMasters; the schema and its upgrade steps
// rely on this order and these types. Built on first use, as the schema's own
// tables are.
const QList<Field> &table()
{
    // Designated initializers leave every member not named at its default in Field, so flag and
    // amount rows keep part None, and isFlag relies on that. This is why Kari, marked Flag but
    // given a part, is found by ofPart and not by ofFlag. Each amount appears as an hour row
    // followed at once by a minute row with minutes set, and the pair shares one DayAmount value.
    // A reportAt or gridAt left at zero, as on the calendar identifiers and the recorder, keeps a
    // row out of the report or the day list.
    static const QList<Field> fields = {
    {.column = "TimeSheetMsID", .type = T::AutoKey, .kind = K::Key, .part = DayPart::Id,
     .reportAt = 2, .reportCaption = u"شناسهٔ روز"},
    {.column = "PersonalCode", .type = T::Text, .length = 20, .kind = K::Text, .part = DayPart::Person,
     .reportAt = 3, .reportCaption = u"کد کاربری",
     .gridAt = 33, .gridCaption = u"کد کاربري"},
    {.column = "Year", .type = T::Text, .length = 4, .kind = K::Text, .part = DayPart::Year,
     .reportAt = 8, .reportCaption = u"سال"},
    {.column = "Month", .type = T::Text, .length = 2, .kind = K::Text, .part = DayPart::Month,
     .reportAt = 9, .reportCaption = u"ماه"},
    {.column = "ToDate", .type = T::Text, .length = 2, .kind = K::Text, .part = DayPart::Day,
     .reportAt = 10, .reportCaption = u"روز ماه"},
    {.column = "StartHour", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::Arrival, .box = "eStartHour",
     .reportAt = 11, .reportCaption = u"ساعت ورود",
     .gridAt = 1, .gridCaption = u"ساعت ورود"},
    {.column = "StartMinute", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::Arrival, .minutes = true, .box = "eStartMinute",
     .reportAt = 6, .reportCaption = u"دقیقهٔ ورود",
     .gridAt = 2, .gridCaption = u"دقيقه ورود"},
    {.column = "EndHour", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::Departure, .box = "eEndHour",
     .reportAt = 7, .reportCaption = u"ساعت خروج",
     .gridAt = 3, .gridCaption = u"ساعت خروج"},
    {.column = "EndMinute", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::Departure, .minutes = true, .box = "eEndMinute",
     .reportAt = 4, .reportCaption = u"دقیقهٔ خروج",
     .gridAt = 4, .gridCaption = u"دقيقه خروج"},
    {.column = "LunchTime", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::Lunch, .box = "eLunchTime",
     .reportAt = 14, .reportCaption = u"ساعت ناهار",
     .gridAt = 8, .gridCaption = u"زمان نهار"},
    {.column = "LunchTimeMinute", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::Lunch, .minutes = true, .box = "eLunchTimeMinute",
     .reportAt = 1, .reportCaption = u"دقیقهٔ ناهار",
     .gridAt = 11, .gridCaption = u"دقيقه نهار",
     .reportAlias = "Expr1000", .aliasCaption = u"ستون تکراری ناهار"},
    {.column = "Kari", .type = T::Boolean, .kind = K::Flag, .part = DayPart::WorkDay,
     .reportAt = 15, .reportCaption = u"روز کاری",
     .gridAt = 9, .gridCaption = u"روزکاري"},
    {.column = "MEstehghaghi", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::DailyLeave, .box = "cMEstehghaghi",
     .reportAt = 16, .reportCaption = u"مرخصی استحقاقی",
     .gridAt = 10, .gridCaption = u"مرخصي استحقاقي"},
    {.column = "MEstelagi", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::SickLeave, .box = "cMorakhsiEstelaji",
     .reportAt = 17, .reportCaption = u"مرخصی استعلاجی",
     .gridAt = 12, .gridCaption = u"مرخصي استعلاجي"},
    {.column = "MBeHoghoogh", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::UnpaidLeave, .box = "cMBeHoghoogh",
     .reportAt = 18, .reportCaption = u"مرخصی بدون حقوق",
     .gridAt = 13, .gridCaption = u"مرخصي بدون حقوق"},
    {.column = "MSaati", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::LeaveStart, .box = "cMSaati",
     .reportAt = 19, .reportCaption = u"مرخصی ساعتی",
     .gridAt = 14, .gridCaption = u"مرخصي ساعتي"},
    {.column = "MsHour", .type = T::Byte, .kind = K::EnteredAmount, .amount = DayAmount::LeaveStart, .box = "eMsHour",
     .reportAt = 20, .reportCaption = u"ساعت مرخصی اول وقت",
     .gridAt = 15, .gridCaption = u"ساعت مرخصي ",
     .totalName = "SumHourMorakhasi", .totalCaption = u"مرخصی ساعتی (ساعت)"},
    {.column = "MsMinute", .type = T::Byte, .kind = K::EnteredAmount, .amount = DayAmount::LeaveStart, .minutes = true, .box = "eMsMinute",
     .reportAt = 21, .reportCaption = u"دقیقهٔ مرخصی اول وقت",
     .gridAt = 16, .gridCaption = u"دقيقه مرخصي",
     .totalName = "SumMinuteMorakhasi", .totalCaption = u"مرخصی ساعتی (دقیقه)"},
    {.column = "AmoozeshTime", .type = T::Byte, .kind = K::EnteredAmount, .amount = DayAmount::Training, .box = "eAmoozeshTime",
     .reportAt = 22, .reportCaption = u"ساعت آموزش",
     .gridAt = 17, .gridCaption = u"ساعت آموزش",
     .totalName = "SumAmozehH", .totalCaption = u"آموزش (ساعت)"},
    {.column = "AmoozeshTimeMinute", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::Training, .minutes = true, .box = "eAmoozeshTimeMinute",
     .reportAt = 23, .reportCaption = u"دقیقهٔ آموزش",
     .gridAt = 18, .gridCaption = u"دقيقه آموزش",
     .totalName = "SumAmozeshM", .totalCaption = u"آموزش (دقیقه)"},
    {.column = "KarkardHour", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::Worked, .box = "eKarkardHour",
     .reportAt = 24, .reportCaption = u"ساعت کارکرد",
     .gridAt = 19, .gridCaption = u"ساعت کارکرد",
     .totalName = "SumKarkardH", .totalCaption = u"کارکرد (ساعت)"},
    {.column = "KarkardMinute", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::Worked, .minutes = true, .box = "eKarkardMinute",
     .reportAt = 25, .reportCaption = u"دقیقهٔ کارکرد",
     .gridAt = 20, .gridCaption = u"دقيقه کارکرد",
     .totalName = "SumKarkardM", .totalCaption = u"کارکرد (دقیقه)"},
    {.column = "GabelTakhsisHour", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::Allocatable, .box = "eGabelTakhsisHour",
     .reportAt = 26, .reportCaption = u"ساعت قابل تخصیص",
     .gridAt = 21, .gridCaption = u"ساعت قابل تخصيص",
     .totalName = "SumGhabelTakhsisH", .totalCaption = u"قابل تخصیص (ساعت)"},
    {.column = "GabelTakhsisMinute", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::Allocatable, .minutes = true, .box = "eGabelTakhsisMinute",
     .reportAt = 27, .reportCaption = u"دقیقهٔ قابل تخصیص",
     .gridAt = 22, .gridCaption = u"دقيقه قابل تخصيص",
     .totalName = "SumGhabelTakhsism", .totalCaption = u"قابل تخصیص (دقیقه)"},
    {.column = "StandardHour", .type = T::Integer, .kind = K::StandardAmount, .amount = DayAmount::Standard, .box = "eStandardHour",
     .reportAt = 28, .reportCaption = u"ساعت موظف",
     .gridAt = 23, .gridCaption = u"ساعت استاندارد",
     .totalName = "SumStaandardH", .totalCaption = u"موظفی (ساعت)"},
    {.column = "StandardMinute", .type = T::Integer, .kind = K::StandardAmount, .amount = DayAmount::Standard, .minutes = true, .box = "eStandardMinute",
     .reportAt = 29, .reportCaption = u"دقیقهٔ موظف",
     .gridAt = 24, .gridCaption = u"دقيقه استاندارد",
     .totalName = "SumStaandardm", .totalCaption = u"موظفی (دقیقه)"},
    {.column = "EzafekarHour", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::Overtime, .box = "eEzafekarHour",
     .reportAt = 30, .reportCaption = u"ساعت اضافه‌کار",
     .gridAt = 25, .gridCaption = u"ساعت اضافه کار",
     .totalName = "SumEzafekarH", .totalCaption = u"اضافه‌کار (ساعت)"},
    {.column = "EzafeKarMinute", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::Overtime, .minutes = true, .box = "eEzafeKarMinute",
     .reportAt = 31, .reportCaption = u"دقیقهٔ اضافه‌کار",
     .gridAt = 26, .gridCaption = u"دقيقه اضافه کار",
     .totalName = "SumEzafekarm", .totalCaption = u"اضافه‌کار (دقیقه)"},
    {.column = "KasriKarHour", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::Shortfall, .box = "eKasriKarHour",
     .reportAt = 32, .reportCaption = u"ساعت کسر کار",
     .gridAt = 27, .gridCaption = u"ساعت کسري کار",
     .totalName = "sumKasriKarH", .totalCaption = u"کسر کار (ساعت)"},
    {.column = "KasriKarMinute", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::Shortfall, .minutes = true, .box = "eKasriKarMinute",
     .reportAt = 33, .reportCaption = u"دقیقهٔ کسر کار",
     .gridAt = 28, .gridCaption = u"دقيقه کسري کار",
     .totalName = "sumKasriKarm", .totalCaption = u"کسر کار (دقیقه)"},
    {.column = "AyabZahabHour", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::CommuteTime, .box = "eAyabZahabHour",
     .reportAt = 34, .reportCaption = u"ساعت ایاب و ذهاب",
     .gridAt = 29, .gridCaption = u"ساعت اياب وذهاب",
     .totalName = "SumAyabZahabH", .totalCaption = u"ایاب و ذهاب (ساعت)"},
    {.column = "AyabZahabMinute", .type = T::Integer, .kind = K::ComputedAmount, .amount = DayAmount::CommuteTime, .minutes = true, .box = "eAyabZahabMinute",
     .reportAt = 35, .reportCaption = u"دقیقهٔ ایاب و ذهاب",
     .gridAt = 30, .gridCaption = u"دقيقه اياب وذهاب",
     .totalName = "SumAyabZahabm", .totalCaption = u"ایاب و ذهاب (دقیقه)"},
    {.column = "StandardIdMs", .type = T::Integer, .kind = K::Number, .part = DayPart::StandardDay},
    {.column = "StandardTimeDtId", .type = T::Integer, .kind = K::Number, .part = DayPart::StandardTimeDay},
    {.column = "SabtPersonalCode", .type = T::Text, .length = 255, .kind = K::Text, .part = DayPart::Recorder},
    {.column = "MamoriatRoozane", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::Mission, .box = "cMamoriatRoozane",
     .reportAt = 5, .reportCaption = u"ماموریت روزانه",
     .gridAt = 5, .gridCaption = u"ماموريت روزانه"},
    {.column = "HolidayKari", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::HolidayWork, .box = "cHolidayKari",
     .reportAt = 12, .reportCaption = u"کار در تعطیل",
     .gridAt = 6, .gridCaption = u"تعطيل کار"},
    {.column = "Tozihat", .type = T::Memo, .kind = K::Text, .part = DayPart::Remarks, .box = "eTozihat",
     .reportAt = 36, .reportCaption = u"توضیحات"},
    {.column = "Gheibat", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::Absence, .box = "cGheibat",
     .reportAt = 13, .reportCaption = u"غیبت",
     .gridAt = 7, .gridCaption = u"غيبت"},
    {.column = "eatLunch", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::Lunch, .box = "ceatLunch",
     .reportAt = 37, .reportCaption = u"ناهار",
     .gridAt = 31, .gridCaption = u"نهار"},
    {.column = "eatDinner", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::Dinner, .box = "ceatDinner",
     .reportAt = 38, .reportCaption = u"شام",
     .gridAt = 32, .gridCaption = u"شام"},
    {.column = "HourgheirTakhsis", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::NonAllocatable, .box = "eHourgheirTakhsis",
     .reportAt = 39, .reportCaption = u"ساعت غیرقابل تخصیص",
     .gridAt = 34, .gridCaption = u"ساعت غير تخصيص"},
    {.column = "MinutegheirTakhsis", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::NonAllocatable, .minutes = true, .box = "eMinutegheirTakhsis",
     .reportAt = 40, .reportCaption = u"دقیقهٔ غیرقابل تخصیص",
     .gridAt = 35, .gridCaption = u"دقيقه غير تخصيص"},
    {.column = "MorakhasiBeinVaghtHour", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::LeaveWithin, .box = "eMorakhasiBeinVaghtHour",
     .reportAt = 41, .reportCaption = u"ساعت مرخصی بین وقت",
     .gridAt = 37, .gridCaption = u"ساعت مرخصي بين وقت"},
    {.column = "MorakhasiBeinVaghtMinute", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::LeaveWithin, .minutes = true, .box = "eMorakhasiBeinVaghtMinute",
     .reportAt = 42, .reportCaption = u"دقیقهٔ مرخصی بین وقت",
     .gridAt = 38, .gridCaption = u"دقيقه مرخصي بين وقت"},
    {.column = "MorakhasiBeinVaght", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::LeaveWithin, .box = "cMorakhasiBeinVaght",
     .reportAt = 43, .reportCaption = u"مرخصی بین وقت",
     .gridAt = 36, .gridCaption = u"مرخصي بين وقت"},
    {.column = "MorakhasiAkharVaghtHour", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::LeaveEnd, .box = "eMorakhasiAkharVaghtHour",
     .reportAt = 44, .reportCaption = u"ساعت مرخصی آخر وقت",
     .gridAt = 40, .gridCaption = u"ساعت مرخصي آخروقت"},
    {.column = "MorakhasiAkharVaghtMinute", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::LeaveEnd, .minutes = true, .box = "eMorakhasiAkharVaghtMinute",
     .reportAt = 45, .reportCaption = u"دقیقهٔ مرخصی آخر وقت",
     .gridAt = 41, .gridCaption = u"دقيقه مرخصي آخر وقت"},
    {.column = "MorakhasiAkharVaght", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::LeaveEnd, .box = "cMorakhasiAkharVaght",
     .reportAt = 46, .reportCaption = u"مرخصی آخر وقت",
     .gridAt = 39, .gridCaption = u"مرخصي آخر وقت"},
    {.column = "EdariHour", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::Administrative, .box = "eedarihour",
     .reportAt = 47, .reportCaption = u"ساعت اداری و سایر",
     .gridAt = 42, .gridCaption = u"ساعت ادار ي / ساير"},
    {.column = "EdariMinute", .type = T::Integer, .kind = K::EnteredAmount, .amount = DayAmount::Administrative, .minutes = true, .box = "eedariMinute",
     .reportAt = 48, .reportCaption = u"دقیقهٔ اداری و سایر",
     .gridAt = 43, .gridCaption = u"دقيقه اداري / ساير"},
    {.column = "AyabZahab", .type = T::Boolean, .kind = K::Flag, .flag = DayFlag::Commute, .box = "cbayabZahab",
     .reportAt = 49, .reportCaption = u"ایاب و ذهاب",
     .gridAt = 44, .gridCaption = u"اياب ذهاب"},
    };
    return fields;
}

// Collects pointers to the table rows that pick accepts, then sorts them by the key that order
// returns. stable_sort keeps rows with equal keys in stored order, so a constant key leaves the
// stored order as it is. The pointers stay valid because the table is a static that is never
// modified.
template <class Pick, class Order>
QList<const Field *> ordered(Pick pick, Order order)
{
    QList<const Field *> out;
    for (const Field &f : table())
        if (pick(f))
            out << &f;
    std::stable_sort(out.begin(), out.end(), [&](const Field *a, const Field *b) { return order(*a) < order(*b); });
    return out;
}
} // namespace

// Hands out the static table itself, not a copy.
const QList<Field> &all() { return table(); }

// Builds a fresh list on each call, one Column per row in stored order, with that row's type and
// length; the length is zero for every row that sets none.
QList<Schema::Column> columns()
{
    QList<Schema::Column> out;
    for (const Field &f : table())
        out << Schema::Column{f.name(), f.type, f.length};
    return out;
}

// Linear scan comparing without regard to case, so "personalcode" finds PersonalCode; returns the
// first match, or null when no column matches.
const Field *byColumn(const QString &column)
{
    for (const Field &f : table())
        if (column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The index is built once. Each row that isFlag accepts writes its address at the slot of its
// DayFlag value, into an array that starts all null. Kari is left out because its part is not
// None.
const Field &ofFlag(DayFlag flag)
{
    static const auto index = [] {
        std::array<const Field *, kDayFlagCount> out{};
        for (const Field &f : table())
            if (f.isFlag())
                out[size_t(f.flag)] = &f;
        return out;
    }();
    return *index[size_t(flag)];
}

// Each amount owns two slots, the hour at 2*amount and the minute at 2*amount+1. For example,
// Lunch has DayAmount value 5, so LunchTime sits at slot 10 and LunchTimeMinute at slot 11.
const Field &ofAmount(DayAmount amount, bool minutes)
{
    static const auto index = [] {
        // Twice kDayAmountCount, so both columns of every amount have a slot.
        std::array<const Field *, 2 * kDayAmountCount> out{};
        for (const Field &f : table())
            if (f.isAmount())
                out[2 * size_t(f.amount) + (f.minutes ? 1 : 0)] = &f;
        return out;
    }();
    return *index[2 * size_t(amount) + (minutes ? 1 : 0)];
}

// Returns the first row whose part equals the one asked for. None never matches, since flag and
// amount rows also carry None. Asking for None, or for a part no row has, throws std::logic_error.
const Field &ofPart(DayPart part)
{
    for (const Field &f : table())
        if (f.part == part && part != DayPart::None)
            return f;
    throw std::logic_error("no such day column");
}

// Each overload returns the column name of the row that the matching lookup finds.
QString column(DayFlag flag) { return ofFlag(flag).name(); }
QString column(DayAmount amount, bool minutes) { return ofAmount(amount, minutes).name(); }
QString column(DayPart part) { return ofPart(part).name(); }

// Rows with reportAt above zero, sorted by it; built on the first call and shared afterwards.
const QList<const Field *> &reported()
{
    static const QList<const Field *> out =
        ordered([](const Field &f) { return f.reportAt > 0; }, [](const Field &f) { return f.reportAt; });
    return out;
}

// The same as reported, keyed on gridAt instead.
const QList<const Field *> &listed()
{
    static const QList<const Field *> out =
        ordered([](const Field &f) { return f.gridAt > 0; }, [](const Field &f) { return f.gridAt; });
    return out;
}

// Rows that have a total name, hour rows only since minute rows are excluded: eight rows from
// MsHour to AyabZahabHour. Every key is 0, so the stable sort leaves them in stored order.
const QList<const Field *> &totalled()
{
    static const QList<const Field *> out =
        ordered([](const Field &f) { return f.totalName && !f.minutes; }, [](const Field &) { return 0; });
    return out;
}
// Pads only three shapes, judged by length and slash positions alone; the characters around them
// are not checked. Eight characters with slashes at positions 5 and 7 get both month and day
// padded. Nine characters with slashes at 5 and 8 get the day padded. Nine characters with slashes
// at 5 and 7 get the month padded.
QString paddedDate(const QString &d)
{
    // slashAt takes a 1-based position and checks the size first, so at() stays inside the text.
    const auto slashAt = [&d](int pos) { return d.size() >= pos && d.at(pos - 1) == QLatin1Char('/'); };
    const QString zero = QStringLiteral("0");
    // YYYY/M/D becomes "YYYY/" + "0" + "M/" + "0" + "D", giving YYYY/0M/0D.
    if (d.size() == 8 && slashAt(5) && slashAt(7))
        return d.left(5) + zero + d.mid(5, 2) + zero + d.mid(7, 1);
    // YYYY/MM/D keeps its first eight characters and gets a 0 before the day.
    if (d.size() == 9 && slashAt(5) && slashAt(8))
        return d.left(8) + zero + d.mid(8, 1);
    // YYYY/M/DD gets a 0 before the month, then keeps the four characters M/DD.
    if (d.size() == 9 && slashAt(5) && slashAt(7))
        return d.left(5) + zero + d.mid(5, 4);
    // Anything else, including text that already has ten characters, is returned unchanged.
    return d;
}
} // namespace DayFields
