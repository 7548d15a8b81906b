/*
 * Converts between Jalali and Gregorian dates through day numbers. A Jalali date counts days from
 * 1358/01/01, which is 1979-03-21, and a Gregorian one from 1980-01-01, which is Jalali day 286. A
 * year's start is 365 days per year plus the table leap years below it, and a month's start sums
 * the month length table. GregorianToJalali estimates the year by division, corrects it by
 * stepping, then peels off month lengths. The text functions parse and format through SystemDate
 * and ParseJalaliDate and raise EConvertError.
 */
#include "jalalicalendar.h"
#include "systemdate.h"

#include <algorithm>

const std::array<QString, 12> EnglishMonthNames = {
    QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
    QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
    QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
    QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

const std::array<QString, 12> JalaliMonthNames = {
    QStringLiteral("فروردين"), QStringLiteral("ارديبهشت"), QStringLiteral("خرداد"), QStringLiteral("تير"),
    QStringLiteral("مرداد"),   QStringLiteral("شهريور"),  QStringLiteral("مهر"),   QStringLiteral("آبان"),
    QStringLiteral("آذر"),     QStringLiteral("دي"),      QStringLiteral("بهمن"),  QStringLiteral("اسفند")};

// Index 3 keeps its zero-width non-joiner between the two words.
const std::array<QString, 7> JalaliWeekdayNames = {
    QStringLiteral("شنبه"),     QStringLiteral("يكشنبه"),  QStringLiteral("دوشنبه"),
    QStringLiteral("سه\u200Cشنبه"), QStringLiteral("چهارشنبه"), QStringLiteral("پنچشنبه"),
    QStringLiteral("جمعه")};

QString invalidJalaliDateMessage()
{
    // String resource 1 of the program, kept letter for letter.
    return QStringLiteral("تآسéذ رسضتé وéضت  :  %s\u200C");
}

// Only the first "%s" is replaced by the text.
QString invalidJalaliDateMessage(const QString &text)
{
    QString message = invalidJalaliDateMessage();
    const qsizetype at = message.indexOf(u"%s");
    return message.replace(at, 2, text);
}

namespace {
// Outside these years IsJalaliLeapYear is false, so every such year is common.
constexpr int firstTableYear = 1197;
constexpr int lastTableYear = 1453;
// Day number 0 and the Gregorian date it is.
constexpr int epochJalaliYear = 1358;
const QDate epochGregorian(1979, 3, 21);
const QDate gregorianDayZero(1980, 1, 1);
// 1980-01-01 is 1358/10/11.
constexpr int gregorianDayZeroInJalali = 286;

bool tableLeap(int year) { return std::binary_search(JalaliLeapYears.begin(), JalaliLeapYears.end(), year); }

int shorthandYear(int year) { return year < 100 ? year + 1300 : year; }

// Leap years of the table before the given year.
int leapYearsBefore(int year)
{
    // lower_bound counts table years strictly below year: leapYearsBefore(1358) is 39 and
    // leapYearsBefore(1359) is 40, since 1358 itself is leap.
    return int(std::lower_bound(JalaliLeapYears.begin(), JalaliLeapYears.end(), year) - JalaliLeapYears.begin());
}

// Days from 1358/01/01 to year/01/01 (year taken as it stands, no shorthand).
int yearStart(int year)
{
    // With those counts yearStart(1359) = 365 + 40 - 39 = 366; years before 1358 give negative
    // starts.
    return (year - epochJalaliYear) * 365 + leapYearsBefore(year) - leapYearsBefore(epochJalaliYear);
}

// Sums the earlier months' lengths: month 7 starts 6 × 31 = 186 days in, in either kind of year.
int monthStart(bool leap, int month)
{
    int days = 0;
    for (int m = 1; m < month; ++m)
        days += JalaliMonthLengths[leap][m - 1];
    return days;
}

// Rounds toward minus infinity for b > 0: floorDiv(-1, 12) is -1 where plain division gives 0.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The first day the table calendar gives out: below year 100 the shorthand
// would read the year as 13xx and the date would not convert back.
const int firstGregorianDayNumber = yearStart(100) - gregorianDayZeroInJalali;
} // namespace

bool IsJalaliLeapYear(int year)
{
    const int y = shorthandYear(year);
    return y >= firstTableYear && y <= lastTableYear && tableLeap(y);
}

int JalaliMonthDays(int year, int month)
{
    if (month < 1 || month > 12)
        return -1;
    // The bool picks row 1 of the length table for a leap year, so month 12 has 30 days in 1403
    // and 29 in 1402.
    return JalaliMonthLengths[IsJalaliLeapYear(year)][month - 1];
}

bool IsValidJalaliDate(quint16 year, quint16 month, quint16 day)
{
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= JalaliMonthDays(year, month);
}

// Example "1402/07/01/x": the fields are "1402", "07" and "01", and "x" is never read. With
// "1402/7" the third field is empty, reads as 0 and the date is refused.
bool ParseJalaliDate(const QString &text, quint16 &year, quint16 &month, quint16 &day)
{
    QStringView rest(text);
    bool more = true;
    auto nextField = [&]() -> quint16 {
        QStringView field;
        if (more) {
            const qsizetype slash = rest.indexOf(u'/');
            field = slash < 0 ? rest : rest.left(slash);
            if (slash < 0)
                more = false;
            else
                rest = rest.mid(slash + 1);
        }
        int value = 0;
        if (!tryReadInt(field, &value))
            value = 0;
        // "65537" gives 1 and "-1" gives 65535, which IsValidJalaliDate then judges.
        return quint16(value); // a 16-bit field: wraps
    };
    year = nextField();
    month = nextField();
    day = nextField();
    return IsValidJalaliDate(year, month, day);
}

QString FormatJalaliDate(quint16 year, quint16 month, quint16 day)
{
    return QStringLiteral("%1/%2/%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// Example 1358/10/11: yearStart 0, plus monthStart(leap, 10) = 6 × 31 + 3 × 30 = 276, plus 11 - 1
// gives 286, the value of gregorianDayZeroInJalali.
int JalaliDayNumber(const TJalaliDate &date)
{
    int year = shorthandYear(date.Year);
    int month = date.Month;
    // In a 16-bit field only month 0 is below 1: floorDiv(-1, 12) = -1 moves it to month 12 of the
    // year before, and month 13 becomes month 1 of the next year.
    if (month < 1 || month > 12) {
        const int carry = floorDiv(month - 1, 12);
        year += carry;
        month -= carry * 12;
    }
    return yearStart(year) + monthStart(tableLeap(year), month) + date.Day - 1;
}

QDate toQDate(const TGregorianDate &date)
{
    const QDate d(date.Year, date.Month, date.Day);
    if (!SystemDate::inRange(d))
        throw EConvertError(QStringLiteral("Invalid Gregorian date %1/%2/%3").arg(date.Year).arg(date.Month).arg(date.Day));
    return d;
}

TGregorianDate fromQDate(const QDate &date)
{
    if (!SystemDate::inRange(date))
        throw EConvertError(QStringLiteral("Date out of range (years 1 to 9999)"));
    return {quint16(date.year()), quint16(date.month()), quint16(date.day())};
}

int GregorianDayNumber(const TGregorianDate &date) { return int(gregorianDayZero.daysTo(toQDate(date))); }

void AddGregorianDays(TGregorianDate &date, int days) { date = fromQDate(toQDate(date).addDays(days)); }

TGregorianDate JalaliToGregorian(const TJalaliDate &date)
{
    // Day numbers count on from 1979-03-21, so 286 lands on 1980-01-01.
    return fromQDate(epochGregorian.addDays(JalaliDayNumber(date)));
}

TJalaliDate GregorianToJalali(const TGregorianDate &date)
{
    const int n = GregorianDayNumber(date);
    if (n < firstGregorianDayNumber)
        throw EConvertError(QStringLiteral("%1 is before the Jalali year 100").arg(SystemDate::format(toQDate(date))));
    // Whole years, then months, then the day: the date whose day number is n + 286.
    const int dayNumber = n + gregorianDayZeroInJalali;
    // Example 1980-01-01: n = 0 gives dayNumber 286 and year 1358 + 0; yearStart(1358) = 0 ≤ 286 <
    // 366 = yearStart(1359), so the year stands.
    int year = epochJalaliYear + floorDiv(dayNumber, 365);
    while (yearStart(year) > dayNumber)
        --year;
    while (yearStart(year + 1) <= dayNumber)
        ++year;
    int rest = dayNumber - yearStart(year);
    const bool leap = tableLeap(year);
    int month = 1;
    // Continuing: 286 less six 31s is 100, less three 30s is 10, so month 10, day 11, which is
    // 1358/10/11.
    while (rest >= JalaliMonthLengths[leap][month - 1]) {
        rest -= JalaliMonthLengths[leap][month - 1];
        ++month;
    }
    return {quint16(year), quint16(month), quint16(rest + 1)};
}

QString GregorianTextToJalaliText(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // SystemDate::parse raises EConvertError for text not in the system format.
    const TJalaliDate j = GregorianToJalali(fromQDate(SystemDate::parse(text)));
    return FormatJalaliDate(j.Year, j.Month, j.Day);
}

QString JalaliTextToGregorianText(const QString &text)
{
    if (text.isEmpty())
        return QString();
    TJalaliDate j;
    if (!ParseJalaliDate(text, j.Year, j.Month, j.Day))
        throw EConvertError(invalidJalaliDateMessage(text));
    return SystemDate::format(toQDate(JalaliToGregorian(j)));
}

int JalaliDayOfWeek(quint16 year, quint16 month, quint16 day)
{
    // As the text round trip through JalaliTextToGregorianText would: the
    // formatted date is what the error shows.
    if (!IsValidJalaliDate(year, month, day))
        throw EConvertError(invalidJalaliDateMessage(FormatJalaliDate(year, month, day)));
    const QDate g = toQDate(JalaliToGregorian({year, month, day}));
    // The platform numbers Sunday 1 ... Saturday 7; mod 7 turns Saturday into 0.
    const int sundayFirst = g.dayOfWeek() % 7 + 1;
    // Saturday: dayOfWeek 6 gives 7, then 0. Friday: 5 gives 6, which stays 6. Sunday: 7 gives 1.
    return sundayFirst % 7;
}
