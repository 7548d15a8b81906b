#pragma once
// The system date format: every conversion between a Gregorian date and text
// uses "yyyy/mm/dd" with the separator "/", for example 2024/03/20. It is fixed
// for the whole run, so there is nothing to install at start-up.

#include <QDate>
#include <QString>

namespace SystemDate {
inline constexpr char16_t separator = u'/';
// The format as the users' documentation writes it.
inline constexpr const char16_t *shortDateFormat = u"yyyy/mm/dd";

// Dates the system can write as text: years 1 to 9999.
bool inRange(const QDate &date);

// 2024/03/20. Raises EConvertError for an invalid date or one out of range.
QString format(const QDate &date);

// Reads a Gregorian date in the system format. Blanks and control characters
// around the text are ignored, the month and day may have one digit, and "-"
// is accepted instead of "/" (ISO 2024-03-20), one separator throughout. The
// year has four digits: two-digit years are refused rather than guessed.
// Raises EConvertError with the text for anything else.
QDate parse(const QString &text);
}
