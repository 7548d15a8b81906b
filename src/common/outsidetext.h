#pragma once
// Text that crosses the system's edge: cells written for a spreadsheet, and
// what outside input is quoted as in a message.

#include <QString>

namespace OutsideText {
// A text cell opened in a spreadsheet must stay text: one that starts like a
// formula (= + - @, a tab or a carriage return) gets a leading apostrophe. So
// does one that already starts with apostrophes before such a character, so
// that unguardCell gives back exactly what was guarded.
QString guardCell(const QString &text);
// Takes the one leading apostrophe off a cell that guardCell guarded, so a
// file written by the system and read back gives the same text.
QString unguardCell(const QString &text);

// One field of a CSV line (RFC 4180): in double quotes, its quotes doubled,
// when it holds a comma, a quote or a line break; else as it stands.
QString csvField(const QString &text);

// Outside input quoted in a message: as it stands when short, else its first
// `length` characters and "…" (a megabyte of digits is no number to repeat).
QString quoted(const QString &text, qsizetype length = 20);
}
