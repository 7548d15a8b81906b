#pragma once
// The expressions inside a template's texts: "{source.field}", "{page}",
// "{pages}" and a few functions, with no scripting:
//   hm(h, m)          an amount of hours and minutes, printed h:mm
//   sum(x)            x summed over the rows of its source within the band's
//                     scope (the day for day bands, the page for page bands,
//                     the whole report for title and summary)
//   count(source)     rows of a source within the same scope
//   same(x)           x when every row of its source in that scope has the same
//                     x, else nothing (a page header of one person's days)
//   if(c, a[, b])     a when c holds (true, non-zero, non-empty), else b
//   nz(x)             x, or nothing when x is zero (a blank cell, not 0:00)
//   weekday(date)     the Persian weekday name of a Jalali date text
//   monthname(m)      the Persian month name of a month number
// "{{" stands for a literal "{".
//
// A template comes from outside (offices pass them around), so the parser
// bounds what evaluation may cost: calls nest at most kMaxDepth deep, and no
// sum, same or count stands inside a sum or same (each would walk its rows
// again for every row, which multiplies with every level).

#include "enginedata.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace ReportExpr {

// Calls nested in one expression; real templates use three or four.
inline constexpr int kMaxDepth = 32;

struct Node {
    enum Kind { Page, Pages, Field, Call, Text, Number, Source };
    Kind kind = Text;
    QString name;  // source of a field, function name, source name, text
    QString field; // field name
    double number = 0;
    QList<Node> args;
};

struct Segment {
    bool isExpr = false;
    QString literal;
    Node expr;
};

using Parsed = QList<Segment>;

// A fault in one text: what is wrong, for the template's error message.
struct Error {
    QString detail;
};

// Parses and checks names against the sources; throws Error.
Parsed parse(const QString &text);

struct Value {
    enum Type { Null, Text, Number, Duration, Bool };
    Type type = Null;
    double number = 0; // Number; Duration in minutes
    QString text;
    bool isNull() const { return type == Null; }
};

// Where an expression is evaluated: the current rows and the rows in scope.
struct Context {
    const ReportData *data = nullptr;
    int day = -1;     // current day row, -1 none
    int alloc = -1;   // current allocation of that day, -1 none
    int project = -1; // current project row, -1 none
    int projectHour = -1; // current row of the hours per project and title, -1 none
    int page = 0;     // 1-based
    int pages = 0;
    QList<int> scopeDays;
    QList<QPair<int, int>> scopeAllocs;
};

Value evaluate(const Node &node, const Context &ctx);
// "number", "duration", "date" or "" (plain).
QString format(const Value &value, const QString &format);
// The whole text with every expression replaced. With persianDigits the
// literal text and every number, amount and date print in Persian digits; a
// text value with letters in it (a project code such as "ABC-12") keeps its own.
QString render(const Parsed &parsed, const Context &ctx, const QString &format, bool persianDigits = false);

// Shared number formatting: integers without decimals, others with at most two.
QString formatNumber(double value);
// Minutes as h:mm (negative with a leading "-").
QString formatDuration(double minutes);
QString toPersianDigits(const QString &text);
}
