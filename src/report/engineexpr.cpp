/*
 * Parses the braced expressions of a template text into Node trees and evaluates them against a
 * ReportData through a Context. parse splits the text into literal and expression segments and
 * hands each braced part to Parser. Parser builds nodes recursively and checks names, argument
 * counts and the aggregate rules as it goes, throwing Error on the first fault. evaluate walks a
 * node, reading fields through recordOf for the current rows and expanding sum, same and count
 * over rowsInScope, which makes one Context per row. render joins the segments, formats each Value
 * with format and converts digits when asked.
 */
#include "engineexpr.h"

#include "calendar/jalalicalendar.h"

#include <algorithm>
#include <cmath>

namespace ReportExpr {

namespace {

// Declared ahead because Parser::checkCall uses it before its definition below.
void collectSources(const Node &n, QStringList &out);

// True when n or any node under it calls sum, same or count; checkCall uses it to reject these
// inside sum or same, so no row of an aggregate walks its rows a second time.
bool holdsAggregate(const Node &n)
{
    if (n.kind == Node::Call &&
        (n.name == QLatin1String("sum") || n.name == QLatin1String("same") || n.name == QLatin1String("count")))
        return true;
    return std::any_of(n.args.cbegin(), n.args.cend(), holdsAggregate);
}

// Parses one braced expression s from position i by recursing through expr; it throws on the first
// fault, so one Parser serves one expression.
struct Parser {
    QString s;
    qsizetype i = 0;
    int depth = 0; // calls open around the current position

    [[noreturn]] void fail(const QString &detail) { throw Error{detail}; }

    void skipBlanks()
    {
        while (i < s.size() && s.at(i).isSpace())
            ++i;
    }
    bool eat(QChar c)
    {
        skipBlanks();
        if (i < s.size() && s.at(i) == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Reads a run of letters, digits and underscores after blanks; when none is there it returns
    // an empty string without moving, which callers treat as a missing name.
    QString ident()
    {
        skipBlanks();
        const qsizetype start = i;
        while (i < s.size() && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_')))
            ++i;
        return s.mid(start, i - start);
    }

    // Reads one expression at i and leaves i just past it: a quoted text, a number, source.field,
    // a call, or page/pages. Quoted text has no escapes and ends at the next quote of the same
    // kind.
    Node expr()
    {
        skipBlanks();
        if (i < s.size() && (s.at(i) == QLatin1Char('\'') || s.at(i) == QLatin1Char('"'))) {
            const QChar quote = s.at(i++);
            const qsizetype end = s.indexOf(quote, i);
            if (end < 0)
                fail(QStringLiteral("unterminated text in \"%1\"").arg(s));
            Node n;
            n.kind = Node::Text;
            n.name = s.mid(i, end - i);
            i = end + 1;
            return n;
        }
        if (i < s.size() && (s.at(i).isDigit() || s.at(i) == QLatin1Char('-'))) {
            const qsizetype start = i++;
            while (i < s.size() && (s.at(i).isDigit() || s.at(i) == QLatin1Char('.')))
                ++i;
            Node n;
            n.kind = Node::Number;
            bool ok = false;
            n.number = s.mid(start, i - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("bad number in \"%1\"").arg(s));
            return n;
        }
        const QString name = ident();
        if (name.isEmpty())
            fail(QStringLiteral("expression expected in \"%1\"").arg(s));
        // A name followed by '.' is a field; the source and the field are both checked here, so
        // evaluation never meets an unknown name.
        if (eat(QLatin1Char('.'))) {
            const QString field = ident();
            const ReportSources::Info *source = ReportSources::find(name);
            if (!source)
                fail(QStringLiteral("unknown data source \"%1\"").arg(name));
            if (!source->fields.contains(field))
                fail(QStringLiteral("unknown field \"%1.%2\"").arg(name, field));
            Node n;
            n.kind = Node::Field;
            n.name = name;
            n.field = field;
            return n;
        }
        if (eat(QLatin1Char('('))) {
            // The parser, the checks and evaluation all recurse once per level.
            if (++depth > kMaxDepth)
                fail(QStringLiteral("calls nested more than %1 deep").arg(kMaxDepth));
            Node n;
            n.kind = Node::Call;
            n.name = name;
            // count takes a source name, not an expression: its argument becomes a Source node
            // that only rowsInScope reads.
            if (!eat(QLatin1Char(')'))) {
                do {
                    if (name == QLatin1String("count")) {
                        Node src;
                        src.kind = Node::Source;
                        src.name = ident();
                        if (!ReportSources::find(src.name))
                            fail(QStringLiteral("unknown data source \"%1\"").arg(src.name));
                        n.args << src;
                    } else {
                        n.args << expr();
                    }
                } while (eat(QLatin1Char(',')));
                if (!eat(QLatin1Char(')')))
                    fail(QStringLiteral("\")\" expected in \"%1\"").arg(s));
            }
            // Checked after all arguments are read so the count is complete; depth is restored
            // only on success, and any failure ends the whole parse anyway.
            checkCall(n);
            --depth;
            return n;
        }
        Node n;
        if (name == QLatin1String("page"))
            n.kind = Node::Page;
        else if (name == QLatin1String("pages"))
            n.kind = Node::Pages;
        else
            fail(QStringLiteral("unknown name \"%1\"").arg(name));
        return n;
    }

    // Least and most argument counts per function; if takes two or three. sum and same must read
    // exactly one source, so sum(3), which reads none, is rejected, because the rows they walk are
    // that one source's rows in scope.
    void checkCall(const Node &n)
    {
        static const QHash<QString, QPair<int, int>> arity = {
            {QStringLiteral("hm"), {2, 2}},      {QStringLiteral("sum"), {1, 1}},
            {QStringLiteral("count"), {1, 1}},   {QStringLiteral("if"), {2, 3}},
            {QStringLiteral("weekday"), {1, 1}}, {QStringLiteral("monthname"), {1, 1}},
            {QStringLiteral("nz"), {1, 1}},      {QStringLiteral("same"), {1, 1}},
        };
        const auto it = arity.constFind(n.name);
        if (it == arity.constEnd())
            fail(QStringLiteral("unknown function \"%1\"").arg(n.name));
        if (n.args.size() < it->first || n.args.size() > it->second)
            fail(QStringLiteral("wrong number of arguments to \"%1\"").arg(n.name));
        if (n.name == QLatin1String("sum") || n.name == QLatin1String("same")) {
            QStringList sources;
            collectSources(n.args.first(), sources);
            if (sources.size() != 1)
                fail(QStringLiteral("%1 needs fields of exactly one data source").arg(n.name));
            if (holdsAggregate(n.args.first()))
                fail(QStringLiteral("%1 cannot hold sum, same or count").arg(n.name));
        }
    }
};

// Appends each distinct source named by a Field node in n, in first-seen order.
void collectSources(const Node &n, QStringList &out)
{
    if (n.kind == Node::Field && !out.contains(n.name))
        out << n.name;
    for (const Node &a : n.args)
        collectSources(a, out);
}

// Missing or null becomes Null, bool becomes Bool 1 or 0, the integer and floating types become
// Number, and any other type, dates included, becomes its toString text.
Value fromVariant(const QVariant &v)
{
    Value r;
    if (!v.isValid() || v.isNull())
        return r;
    switch (v.typeId()) {
    case QMetaType::Bool:
        r.type = Value::Bool;
        r.number = v.toBool() ? 1 : 0;
        return r;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        r.type = Value::Number;
        r.number = v.toDouble();
        return r;
    default:
        r.type = Value::Text;
        r.text = v.toString();
        return r;
    }
}

// Text that does not read as a number, such as 'abc' or blank, counts as 0; Null counts as 0
// through its default number.
double toNumber(const Value &v)
{
    if (v.type == Value::Text) {
        bool ok = false;
        const double d = v.text.trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return v.number;
}

// Text is false when blank, '0' or 'false' in any case; Number, Duration and Bool are false at
// zero.
bool truthy(const Value &v)
{
    switch (v.type) {
    case Value::Null: return false;
    case Value::Text: {
        const QString t = v.text.trimmed();
        return !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }
    default: return v.number != 0;
    }
}

// Finds the record a field reads for the rows c points at. An index of -1 falls back to row 0, so
// a project field outside a project band reads the first project; an index past the end, or a
// day-bound source with no current day, gives null and the field evaluates to Null. A source not
// matched earlier is taken as the current day's allocations.
const ReportRecord *recordOf(const QString &source, const Context &c)
{
    const ReportData &d = *c.data;
    if (source == ReportSources::monthTotals())
        return &d.monthTotals;
    if (source == ReportSources::approvals())
        return &d.approvals;
    if (source == ReportSources::projectHours()) {
        const int p = c.projectHour >= 0 ? c.projectHour : 0;
        return p < d.projectHours.size() ? &d.projectHours.at(p) : nullptr;
    }
    if (source == ReportSources::projects()) {
        const int p = c.project >= 0 ? c.project : 0;
        return p < d.projects.size() ? &d.projects.at(p) : nullptr;
    }
    if (c.day < 0 || c.day >= d.days.size())
        return nullptr;
    const ReportDay &day = d.days.at(c.day);
    if (source == ReportSources::master())
        return &day.row;
    if (source == ReportSources::dayTotal())
        return &day.total;
    const int a = c.alloc >= 0 ? c.alloc : 0;
    return a < day.allocations.size() ? &day.allocations.at(a) : nullptr;
}

// The contexts of every row of a source within the scope.
QList<Context> rowsInScope(const QString &source, const Context &c)
{
    // Month totals and approvals yield c itself once, or nothing while their record is empty;
    // project hours and projects yield every row whatever the scope; allocations come from
    // scopeAllocs, and the master and day total from scopeDays with alloc reset to -1.
    QList<Context> rows;
    if (source == ReportSources::monthTotals() || source == ReportSources::approvals()) {
        if (!(source == ReportSources::monthTotals() ? c.data->monthTotals : c.data->approvals).isEmpty())
            rows << c;
    } else if (source == ReportSources::projectHours()) {
        for (int p = 0; p < c.data->projectHours.size(); ++p) {
            Context r = c;
            r.projectHour = p;
            rows << r;
        }
    } else if (source == ReportSources::projects()) {
        for (int p = 0; p < c.data->projects.size(); ++p) {
            Context r = c;
            r.project = p;
            rows << r;
        }
    } else if (source == ReportSources::allocations()) {
        for (const auto &[day, alloc] : c.scopeAllocs) {
            Context r = c;
            r.day = day;
            r.alloc = alloc;
            rows << r;
        }
    } else {
        for (int day : c.scopeDays) {
            Context r = c;
            r.day = day;
            r.alloc = -1;
            rows << r;
        }
    }
    return rows;
}

// True only for a text that ParseJalaliDate reads and that names a real Jalali day.
bool parseDate(const QString &text, quint16 &y, quint16 &m, quint16 &d)
{
    return ParseJalaliDate(text.trimmed(), y, m, d) && IsValidJalaliDate(y, m, d);
}

}

// '{{' adds one '{' to the literal, and a single '{' runs to the first '}', so an expression,
// quoted text in it included, cannot hold '}'; a '}' outside braces stays literal. Example: 'Day
// {{x}} {page}' gives the literal 'Day {x}} ' and one page expression.
Parsed parse(const QString &text)
{
    Parsed out;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) {
            literal += c;
            i += 2;
            continue;
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char('}'), i);
        if (end < 0)
            throw Error{QStringLiteral("\"{\" without \"}\" in \"%1\"").arg(text)};
        if (!literal.isEmpty()) {
            out << Segment{false, literal, {}};
            literal.clear();
        }
        // A fresh Parser per expression, so depth starts at zero each time; anything left after
        // the expression, as in '{page x}', is an error.
        Parser p;
        p.s = text.mid(i + 1, end - i - 1);
        Segment seg;
        seg.isExpr = true;
        seg.expr = p.expr();
        p.skipBlanks();
        if (p.i != p.s.size())
            throw Error{QStringLiteral("unexpected \"%1\" in \"{%2}\"").arg(p.s.mid(p.i), p.s)};
        out << seg;
        i = end + 1;
    }
    if (!literal.isEmpty())
        out << Segment{false, literal, {}};
    return out;
}

// Leaves return at once, Source nodes give Null since only count reads them, and calls fall
// through to the function branches below.
Value evaluate(const Node &n, const Context &c)
{
    Value r;
    switch (n.kind) {
    case Node::Page:
        r.type = Value::Number;
        r.number = c.page;
        return r;
    case Node::Pages:
        r.type = Value::Number;
        r.number = c.pages;
        return r;
    case Node::Text:
        r.type = Value::Text;
        r.text = n.name;
        return r;
    case Node::Number:
        r.type = Value::Number;
        r.number = n.number;
        return r;
    case Node::Source:
        return r;
    case Node::Field: {
        const ReportRecord *rec = recordOf(n.name, c);
        return rec ? fromVariant(rec->value(n.field)) : r;
    }
    case Node::Call: break;
    }
    const QString &f = n.name;
    // A Duration in minutes, Null only when both parts are Null: hm(2, 30) is 150 and prints 2:30;
    // a text part that is not a number counts as 0.
    if (f == QLatin1String("hm")) {
        const Value h = evaluate(n.args.at(0), c);
        const Value m = evaluate(n.args.at(1), c);
        if (h.isNull() && m.isNull())
            return r;
        r.type = Value::Duration;
        r.number = (h.isNull() ? 0 : toNumber(h)) * 60 + (m.isNull() ? 0 : toNumber(m));
        return r;
    }
    if (f == QLatin1String("sum")) {
        // The result becomes a Duration when the first non-null row gives one, else a Number:
        // hm(StartHour, StartMinute) over allocations of 1:30 and 0:45 sums to Duration 135,
        // printed 2:15.
        QStringList sources;
        collectSources(n.args.first(), sources);
        // Sums skip nulls; a sum over nulls only is null.
        for (const Context &row : rowsInScope(sources.value(0), c)) {
            const Value v = evaluate(n.args.first(), row);
            if (v.isNull())
                continue;
            if (r.isNull())
                r.type = v.type == Value::Duration ? Value::Duration : Value::Number;
            r.number += toNumber(v);
        }
        return r;
    }
    // The value shared by every row in scope, null when the rows differ: a page
    // header names a person or a month only when the page holds no other.
    if (f == QLatin1String("same")) {
        QStringList sources;
        collectSources(n.args.first(), sources);
        // Values match only when type, text and number all agree, so Number 2 and Text '2' differ;
        // with no rows in scope the result stays Null.
        bool first = true;
        for (const Context &row : rowsInScope(sources.value(0), c)) {
            const Value v = evaluate(n.args.first(), row);
            if (first) {
                r = v;
                first = false;
            } else if (v.type != r.type || v.text != r.text || v.number != r.number) {
                return Value{};
            }
        }
        return r;
    }
    // The number of rows rowsInScope yields, so count over the month totals is 1 or 0, and count
    // over projects counts every project whatever the band.
    if (f == QLatin1String("count")) {
        r.type = Value::Number;
        r.number = rowsInScope(n.args.first().name, c).size();
        return r;
    }
    // Only the chosen branch is evaluated; with no third argument a false condition gives Null.
    if (f == QLatin1String("if")) {
        if (truthy(evaluate(n.args.at(0), c)))
            return evaluate(n.args.at(1), c);
        return n.args.size() > 2 ? evaluate(n.args.at(2), c) : r;
    }
    // Text is kept when not blank and Number, Duration or Bool when non-zero, so nz(hm(0, 0))
    // prints nothing instead of 0:00.
    if (f == QLatin1String("nz")) {
        const Value v = evaluate(n.args.first(), c);
        return (v.type == Value::Text ? !v.text.trimmed().isEmpty() : v.number != 0) ? v : r;
    }
    // Only a Text value holding a valid Jalali date gets a name; any other value gives Null.
    if (f == QLatin1String("weekday")) {
        const Value v = evaluate(n.args.first(), c);
        quint16 y, m, d;
        if (v.type == Value::Text && parseDate(v.text, y, m, d)) {
            try {
                r.type = Value::Text;
                r.text = JalaliWeekdayNames.at(JalaliDayOfWeek(y, m, d));
            } catch (const EConvertError &) {
                return Value{}; // a valid Jalali date past the Gregorian year 9999
            }
        }
        return r;
    }
    if (f == QLatin1String("monthname")) {
        // Compared as a double: a number past int's range must not be converted.
        const double m = toNumber(evaluate(n.args.first(), c));
        // Fractions truncate, so 3.9 names the third month; 0, 13 or a text that is not a number
        // gives Null.
        if (m >= 1 && m < 13) {
            r.type = Value::Text;
            r.text = JalaliMonthNames.at(int(m) - 1);
        }
        return r;
    }
    return r;
}

// Rounds to two decimals and prints whole values bare: 2.499 becomes 250 hundredths and prints
// 2.5, 3.999 becomes 4 and prints 4.
QString formatNumber(double value)
{
    // A text such as "nan" or "inf" read as a number prints as nothing.
    if (!std::isfinite(value))
        return QString();
    // Past 2^53 a double holds no fractions, and past 2^63 no qint64 holds it.
    if (std::abs(value) >= 0x1p53)
        return QString::number(value, 'f', 0);
    const double rounded = std::round(value * 100) / 100;
    if (rounded == std::floor(rounded))
        return QString::number(qint64(rounded));
    QString s = QString::number(rounded, 'f', 2);
    // Whole values returned above, so only a real fraction's trailing zeros are chopped here, as
    // '2.50' to '2.5', and the dot is never left alone.
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

// Rounds to whole minutes and prints hours, a colon and two-digit minutes with no cap on hours:
// 125.4 gives 2:05, 59.6 gives 1:00, -90 gives -1:30.
QString formatDuration(double minutes)
{
    if (!std::isfinite(minutes))
        return QString();
    // In doubles: an amount past 2^63 minutes has no qint64 and must not wrap.
    const double total = std::round(minutes);
    const double magnitude = std::abs(total);
    const double rest = std::fmod(magnitude, 60);
    return QStringLiteral("%1%2:%3")
        .arg(total < 0 ? QStringLiteral("-") : QString())
        .arg(QString::number((magnitude - rest) / 60, 'f', 0))
        .arg(int(rest), 2, 10, QLatin1Char('0'));
}

// Maps ASCII 0 to 9 onto U+06F0 to U+06F9 one for one and keeps every other character.
QString toPersianDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x06F0 + (c.unicode() - '0'));
    return out;
}

// Duration ignores fmt. Bool prints '*' or nothing without a format, and 1 or 0 with one. Text
// under 'date' is reformatted when it parses with a year above zero, else printed as it is; Text
// under another format, and every Number, goes on to toNumber.
QString format(const Value &v, const QString &fmt)
{
    switch (v.type) {
    case Value::Null: return QString();
    case Value::Duration: return formatDuration(v.number);
    case Value::Bool:
        if (fmt.isEmpty())
            return v.number != 0 ? QStringLiteral("*") : QString();
        break;
    case Value::Text:
        if (fmt == QLatin1String("date")) {
            quint16 y, m, d;
            if (ParseJalaliDate(v.text.trimmed(), y, m, d) && y > 0)
                return FormatJalaliDate(y, m, d);
            return v.text;
        }
        if (fmt.isEmpty())
            return v.text;
        break;
    case Value::Number: break;
    }
    // Here 'duration' reads the value as hours, so 7.5 prints 7:30; 'number' and any other format
    // use formatNumber.
    const double n = toNumber(v);
    // Real numbers of hours (the day and month totals) as h:mm.
    if (fmt == QLatin1String("duration"))
        return formatDuration(n * 60);
    return formatNumber(n);
}

// Literal segments convert digits only when asked; an expression's text converts unless its value
// is Text containing a letter, so a formatted date or a numeric text still gets Persian digits.
QString render(const Parsed &parsed, const Context &c, const QString &fmt, bool persianDigits)
{
    QString out;
    for (const Segment &s : parsed) {
        if (!s.isExpr) {
            out += persianDigits ? toPersianDigits(s.literal) : s.literal;
            continue;
        }
        const Value v = evaluate(s.expr, c);
        const QString text = format(v, fmt);
        const bool hasLetters = std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isLetter(); });
        out += persianDigits && !(v.type == Value::Text && hasLetters) ? toPersianDigits(text) : text;
    }
    return out;
}

}
