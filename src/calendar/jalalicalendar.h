#pragma once
// The table calendar: Jalali dates driven by a fixed table of leap years
// (1197 to 1453; every other year is common), with Gregorian dates counted from
// fixed reference points. The month calendar control and the date picker use it
// for every date they show or accept.
//
// Years below 100 are a shorthand for 1300 + year throughout (99/12/30 is
// 1399/12/30). Fields are 16-bit like the records the forms keep, so a parsed
// field wraps at 65536.

#include "conversion.h"

#include <QDate>
#include <QString>
#include <array>

struct TJalaliDate {
    quint16 Year = 0;
    quint16 Month = 0;
    quint16 Day = 0;
    friend bool operator==(const TJalaliDate &, const TJalaliDate &) = default;
};

struct TGregorianDate {
    quint16 Year = 0;
    quint16 Month = 0;
    quint16 Day = 0;
    friend bool operator==(const TGregorianDate &, const TGregorianDate &) = default;
};

// January first; February's leap day is added by rule.
inline constexpr std::array<quint8, 12> GregorianMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// [0] common year, [1] leap year; month 1 first.
inline constexpr std::array<std::array<int, 12>, 2> JalaliMonthLengths = {{
    {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29},
    {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 30},
}};
inline constexpr std::array<int, 63> JalaliLeapYears = {
    1197, 1201, 1205, 1210, 1214, 1218, 1222, 1226, 1230, 1234, 1238, 1243, 1247, 1251, 1255, 1259,
    1263, 1267, 1271, 1276, 1280, 1284, 1288, 1292, 1296, 1300, 1304, 1309, 1313, 1317, 1321, 1325,
    1329, 1333, 1337, 1342, 1346, 1350, 1354, 1358, 1362, 1366, 1370, 1375, 1379, 1383, 1387, 1391,
    1395, 1399, 1403, 1408, 1412, 1416, 1420, 1424, 1428, 1432, 1436, 1441, 1445, 1449, 1453};

// Name tables, index 0 first (Saturday first for the weekdays, as JalaliDayOfWeek).
extern const std::array<QString, 12> EnglishMonthNames;
extern const std::array<QString, 12> JalaliMonthNames;
extern const std::array<QString, 7> JalaliWeekdayNames;

// The invalid Jalali date message; "%s" stands for the text that failed.
QString invalidJalaliDateMessage();
// The message with the text in place; what EConvertError carries.
QString invalidJalaliDateMessage(const QString &text);

bool IsJalaliLeapYear(int year);
// 29, 30 or 31; -1 when month is outside 1..12.
int JalaliMonthDays(int year, int month);
bool IsValidJalaliDate(quint16 year, quint16 month, quint16 day);
// Splits "y/m/d" at "/" (anything after a third "/" is ignored); a field that is
// not a decimal number counts as 0. The outputs are filled also when it fails.
bool ParseJalaliDate(const QString &text, quint16 &year, quint16 &month, quint16 &day);
// "%d/%2.2d/%2.2d": 1402/07/01.
QString FormatJalaliDate(quint16 year, quint16 month, quint16 day);

// Days from 1358/01/01. Linear in the day field (a day past the month's end
// counts on); a month outside 1..12 carries into the neighbouring years.
int JalaliDayNumber(const TJalaliDate &date);
// Days from 1980-01-01. Raises EConvertError for an invalid Gregorian date.
int GregorianDayNumber(const TGregorianDate &date);
// Raises EConvertError when the date is invalid or the result leaves years 1..9999.
void AddGregorianDays(TGregorianDate &date, int days);

// Raises EConvertError for an invalid Gregorian date, and for one before
// 100/01/01 (0721-03-22), below which a Jalali year would be read as 13xx.
TJalaliDate GregorianToJalali(const TGregorianDate &date);
// Raises EConvertError when the Gregorian result leaves years 1..9999.
TGregorianDate JalaliToGregorian(const TJalaliDate &date);

// Empty text gives empty text. Gregorian text is in the system date format.
QString GregorianTextToJalaliText(const QString &text);
// Raises EConvertError with the invalid Jalali date message for a date that
// ParseJalaliDate refuses.
QString JalaliTextToGregorianText(const QString &text);

// 0 = Saturday ... 6 = Friday. Raises EConvertError for an invalid date.
int JalaliDayOfWeek(quint16 year, quint16 month, quint16 day);

// Bridges to the platform's date values.
QDate toQDate(const TGregorianDate &date);
TGregorianDate fromQDate(const QDate &date);
