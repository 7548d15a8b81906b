/*
 * Turns one MonthResult into JSON, CSV, plain text or an xlsx workbook. The CSV and the workbook
 * lay out columns by the day grid's column list, and the workbook folds each hour and minute
 * column pair, found through timePairs, into one duration cell. The workbook is written through
 * libxlsxwriter behind the Workbook class, into a temporary file given by
 * AtomicFile::writeThrough; writeWorkbook ends with Workbook::close so write errors are thrown
 * rather than dropped by the destructor.
 */
#include "monthexport.h"

#include "common/atomicfile.h"
#include "data/dayfields.h"
#include "common/outsidetext.h"

#include <QFile>
#include <QJsonArray>
#include <QStringList>
#include <stdexcept>
#include <xlsxwriter.h>

namespace MonthExport {
namespace {
// An absent amount is JSON null, so a missing total stays apart from a zero one; otherwise its
// hours and minutes as separate numbers.
QJsonValue amountJson(const std::optional<TimeAmount> &t)
{
    if (!t)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("hours"), t->hours}, {QStringLiteral("minutes"), t->minutes}};
}

// Empty filter parts mean any person, year or month and come out as null.
QJsonValue textOrNull(const QString &s) { return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s); }

// The sign comes from the total minutes and both parts print as absolute values, so it appears
// once: hours 7 and minutes 5 give "7:05", hours -1 and minutes -30 give "-1:30". An absent amount
// is an empty text.
QString amountText(const std::optional<TimeAmount> &t)
{
    if (!t)
        return QString();
    const QString sign = t->totalMinutes() < 0 ? QStringLiteral("-") : QString();
    return sign + QStringLiteral("%1:%2").arg(std::abs(t->hours)).arg(std::abs(t->minutes), 2, 10, QLatin1Char('0'));
}

// Bools become 1 or 0, null an empty cell, everything else its text.
QString cellText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// The pointer is into the function-static list timePairs returns, so it stays valid after the
// call; null when the column is not the hour column of a pair.
const TimePair *pairOfHour(const QString &column)
{
    for (const TimePair &p : timePairs())
        if (p.hourColumn == column)
            return &p;
    return nullptr;
}

bool isMinuteOfPair(const QString &column)
{
    for (const TimePair &p : timePairs())
        if (p.minuteColumn == column)
            return true;
    return false;
}

// Falls back to the column name when the grid shows no such column.
QString gridTitle(const QString &column)
{
    for (const MonthQuery::GridColumn &c : MonthQuery::dayGridColumns())
        if (c.name == column)
            return c.title;
    return column;
}
} // namespace

// Built once, on the first call: one pair per amount field that is the hour half, its name with
// the minute column of the same amount.
const QList<TimePair> &timePairs()
{
    static const QList<TimePair> pairs = [] {
        QList<TimePair> out;
        for (const DayFields::Field &f : DayFields::all())
            if (f.isAmount() && !f.minutes)
                out.append({f.name(), DayFields::column(f.amount, true)});
        return out;
    }();
    return pairs;
}

QJsonObject toJson(const MonthResult &month)
{
    const QStringList &cols = MonthQuery::dayColumns();
    QJsonArray days;
    for (const DayRow &d : month.days) {
        QJsonObject o;
        o.insert(QStringLiteral("TimeSheetMsID"), d.TimeSheetMsID);
        o.insert(QStringLiteral("date"), d.tar_date);
        // The day's values are matched with dayColumns by place, up to the shorter of the two
        // lists.
        for (int i = 0; i < cols.size() && i < d.values.size(); ++i)
            o.insert(cols.at(i), QJsonValue::fromVariant(d.values.at(i)));
        QJsonArray allocations;
        for (const MonthAllocation &a : d.allocations)
            allocations.append(QJsonObject{
                {QStringLiteral("ProjectDetailID"), QJsonValue::fromVariant(a.ProjectDetailID)},
                {QStringLiteral("ActivityPartID"), QJsonValue::fromVariant(a.ActivityPartID)},
                {QStringLiteral("ProjectTitle"), a.ProjectTitle},
                {QStringLiteral("ActivityTitel"), a.ActivityTitel},
                {QStringLiteral("StartHour"), QJsonValue::fromVariant(a.StartHour)},
                {QStringLiteral("StartMinute"), QJsonValue::fromVariant(a.StartMinute)},
            });
        o.insert(QStringLiteral("allocations"), allocations);
        o.insert(QStringLiteral("dayTotal"), amountJson(d.dayTotal));
        days.append(o);
    }
    QJsonObject totals;
    const QList<TotalQuantity> &q = MonthQuery::totalQuantities();
    for (int i = 0; i < q.size(); ++i)
        totals.insert(q.at(i).hourColumn, amountJson(month.totals.value(i)));
    QJsonArray projects;
    for (const ProjectRow &p : month.projects)
        projects.append(QJsonObject{{QStringLiteral("ProjectDetailID"), QJsonValue::fromVariant(p.ProjectDetailID)},
                                    {QStringLiteral("ProjectTitle"), p.ProjectTitle}});
    return {
        {QStringLiteral("person"), textOrNull(month.filter.personCode)},
        {QStringLiteral("year"), textOrNull(month.filter.year)},
        {QStringLiteral("month"), textOrNull(month.filter.month)},
        {QStringLiteral("days"), days},
        {QStringLiteral("totals"), totals},
        {QStringLiteral("projects"), projects},
        {QStringLiteral("approval"),
         QJsonObject{{QStringLiteral("supervisor"), textOrNull(month.approval.supervisor)},
                     {QStringLiteral("manager"), textOrNull(month.approval.manager)}}},
    };
}

QString toCsv(const MonthResult &month)
{
    // The day list in the report's column order, by column name; every stored
    // column after the shown ones, then the day's allocated total.
    QStringList header;
    for (const MonthQuery::GridColumn &c : MonthQuery::dayGridColumns())
        header << c.name;
    for (const QString &c : MonthQuery::dayColumns())
        if (!header.contains(c))
            header << c;
    header << QStringLiteral("DayTotalHour") << QStringLiteral("DayTotalMinute");
    // Lines end in CR LF, the header line included.
    QString out = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const DayRow &d : month.days) {
        QStringList row;
        // tar_date and UserName come from the row's own fields; other text cells go through
        // OutsideText::guardCell before being quoted, numbers and bools only through csvField; the
        // day total columns stay empty for a day without one.
        for (const QString &c : header) {
            if (c == QLatin1String("tar_date"))
                row << OutsideText::csvField(d.tar_date);
            else if (c == QLatin1String("UserName"))
                row << OutsideText::csvField(OutsideText::guardCell(d.UserName));
            else if (c == QLatin1String("DayTotalHour"))
                row << (d.dayTotal ? QString::number(d.dayTotal->hours) : QString());
            else if (c == QLatin1String("DayTotalMinute"))
                row << (d.dayTotal ? QString::number(d.dayTotal->minutes) : QString());
            else if (const QVariant v = d.value(c); v.typeId() == QMetaType::QString)
                row << OutsideText::csvField(OutsideText::guardCell(v.toString()));
            else
                row << OutsideText::csvField(cellText(v));
        }
        out += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // The totals line: the eight quantities under their own columns.
    QStringList total;
    // Each header column gets one cell: "Total" under tar_date, a total's hours or minutes under
    // its quantity's hour or minute column, and empty otherwise, also for a quantity without a
    // value; a quantity whose columns are not in the header is not printed.
    for (const QString &c : header) {
        QString cell;
        if (c == QLatin1String("tar_date"))
            cell = QStringLiteral("Total");
        const QList<TotalQuantity> &q = MonthQuery::totalQuantities();
        for (int i = 0; i < q.size(); ++i) {
            const std::optional<TimeAmount> t = month.totals.value(i);
            if (t && c == q.at(i).hourColumn)
                cell = QString::number(t->hours);
            else if (t && c == q.at(i).minuteColumn)
                cell = QString::number(t->minutes);
        }
        total << cell;
    }
    out += total.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    return out;
}

QString toText(const MonthResult &month)
{
    QString out;
    // Empty filter parts print as (all).
    const auto value = [](const QString &s) { return s.isEmpty() ? QStringLiteral("(all)") : s; };
    out += QStringLiteral("Person %1, year %2, month %3: %4 days\n")
               .arg(value(month.filter.personCode), value(month.filter.year), value(month.filter.month))
               .arg(month.days.size());
    // A stored amount from its hour and minute columns; nulls count as 0, so a day without one
    // shows 0:00.
    const auto amount = [](const DayRow &d, DayAmount a) {
        return amountText(TimeAmount::fromMinutes(d.value(DayFields::column(a, false)).toLongLong() * 60 +
                                                  d.value(DayFields::column(a, true)).toLongLong()));
    };
    for (const DayRow &d : month.days) {
        // A day without a day total shows "-" for allocated; each day line is followed by its
        // allocation rows, indented.
        out += QStringLiteral("%1  %2  %3  arrival %4  worked %5  allocated %6\n")
                   .arg(d.tar_date, d.value(DayFields::column(DayPart::Person)).toString(), d.UserName,
                        amount(d, DayAmount::Arrival), amount(d, DayAmount::Worked),
                        d.dayTotal ? amountText(d.dayTotal) : QStringLiteral("-"));
        for (const MonthAllocation &a : d.allocations)
            out += QStringLiteral("    %1  %2  %3\n")
                       .arg(a.ProjectTitle, a.ActivityTitel,
                            amountText(TimeAmount::fromMinutes(a.StartHour.toLongLong() * 60 +
                                                               a.StartMinute.toLongLong())));
    }
    out += QStringLiteral("Totals:\n");
    const QList<TotalQuantity> &q = MonthQuery::totalQuantities();
    for (int i = 0; i < q.size(); ++i) {
        const std::optional<TimeAmount> t = month.totals.value(i);
        // A field width of -18 left-aligns the label, colon included, padded to 18 characters; a
        // quantity without a value prints "-".
        out += QStringLiteral("  %1 %2\n").arg(q.at(i).hourColumn + QLatin1Char(':'), -18).arg(t ? amountText(t) : QStringLiteral("-"));
    }
    QStringList projects;
    for (const ProjectRow &p : month.projects)
        projects << QStringLiteral("%1 %2").arg(p.ProjectDetailID.toString(), p.ProjectTitle);
    out += QStringLiteral("Projects: %1\n").arg(projects.isEmpty() ? QStringLiteral("-") : projects.join(QStringLiteral("; ")));
    // An approver's login is printed only when that level is in force.
    out += QStringLiteral("Supervisor approval: %1\nManager approval: %2\n")
               .arg(month.approval.supervisorApproved() ? month.approval.supervisor : QStringLiteral("-"),
                    month.approval.managerApproved() ? month.approval.manager : QStringLiteral("-"));
    return out;
}

namespace {
// A duration as a spreadsheet keeps it: a fraction of a day.
double dayFraction(qint64 minutes) { return double(minutes) / 1440.0; }

// Writes to `file`; messages name `shownPath`, the file the user asked for.
class Workbook {
public:
    // The formats are created on the workbook and belong to it; a failure to create the workbook
    // throws with the user's path in the message.
    Workbook(const QString &file, const QString &shownPath) : m_path(shownPath)
    {
        m_wb = workbook_new(QFile::encodeName(file).constData());
        if (!m_wb)
            throw std::runtime_error(QStringLiteral("cannot write %1").arg(shownPath).toStdString());
        m_duration = workbook_add_format(m_wb);
        format_set_num_format(m_duration, "[h]:mm");
        m_bold = workbook_add_format(m_wb);
        format_set_bold(m_bold);
        m_boldDuration = workbook_add_format(m_wb);
        format_set_bold(m_boldDuration);
        format_set_num_format(m_boldDuration, "[h]:mm");
    }
    // Closes only when close() has not run, as when an exception leaves writeWorkbook early; any
    // error is then not reported.
    ~Workbook()
    {
        if (m_wb)
            workbook_close(m_wb);
    }
    lxw_worksheet *sheet(const QString &name)
    {
        lxw_worksheet *ws = workbook_add_worksheet(m_wb, name.toUtf8().constData());
        worksheet_right_to_left(ws);
        return ws;
    }
    // Clears m_wb before checking the result, so the destructor never closes a second time, then
    // throws on any write error with the library's message.
    void close()
    {
        const lxw_error e = workbook_close(m_wb);
        m_wb = nullptr;
        if (e != LXW_NO_ERROR)
            throw std::runtime_error(
                QStringLiteral("cannot write %1: %2").arg(m_path, QString::fromUtf8(lxw_strerror(e))).toStdString());
    }
    lxw_format *duration() const { return m_duration; }
    lxw_format *bold() const { return m_bold; }
    lxw_format *boldDuration() const { return m_boldDuration; }

private:
    QString m_path;
    lxw_workbook *m_wb = nullptr;
    lxw_format *m_duration = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_boldDuration = nullptr;
};

void writeText(lxw_worksheet *ws, int row, int col, const QString &text, lxw_format *f = nullptr)
{
    worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), f);
}

// A null value leaves the cell blank; integers and doubles become numbers, bools booleans,
// anything else text.
void writeValue(lxw_worksheet *ws, int row, int col, const QVariant &v)
{
    if (v.isNull())
        return;
    switch (v.typeId()) {
    case QMetaType::Bool:
        worksheet_write_boolean(ws, lxw_row_t(row), lxw_col_t(col), v.toBool(), nullptr);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), v.toDouble(), nullptr);
        break;
    default:
        writeText(ws, row, col, v.toString());
    }
}

// Zero-based column index to letters: the index is made one-based and each step takes the lowest
// base-26 digit, A to Z. For 26, col becomes 27, the first letter is A and col drops to 1, the
// second is A: "AA".
QString columnLetters(int col)
{
    QString s;
    for (++col; col > 0; col = (col - 1) / 26)
        s.prepend(QChar(u'A' + (col - 1) % 26));
    return s;
}

// file is where the library writes, path the name shown in messages; persons, when not empty, add
// a summary sheet before the others.
void writeWorkbook(const MonthResult &month, const QString &file, const QString &path, const QList<MonthResult> &persons)
{
    Workbook wb(file, path);
    const QList<TotalQuantity> &quantities = MonthQuery::totalQuantities();

    // The office at a glance: one line per person, their totals and approvals.
    if (!persons.isEmpty()) {
        lxw_worksheet *summary = wb.sheet(QStringLiteral("خلاصه پرسنل"));
        QStringList titles{QStringLiteral("کد کاربري"), QStringLiteral("نام"), QStringLiteral("روزها")};
        for (const TotalQuantity &q : quantities)
            titles << gridTitle(q.hourColumn).remove(QStringLiteral("ساعت ")).trimmed();
        titles << QStringLiteral("تاييد سرپرست") << QStringLiteral("تاييد مدير");
        for (int i = 0; i < titles.size(); ++i)
            writeText(summary, 0, i, titles.at(i), wb.bold());
        worksheet_set_column(summary, 1, 1, 24, nullptr);
        int r = 1;
        for (const MonthResult &m : persons) {
            writeText(summary, r, 0, m.filter.personCode);
            // The name column takes the first day's UserName; a person with no days gets an empty
            // one.
            writeText(summary, r, 1, m.days.isEmpty() ? QString() : m.days.first().UserName);
            worksheet_write_number(summary, lxw_row_t(r), 2, double(m.days.size()), nullptr);
            for (int q = 0; q < quantities.size(); ++q) {
                const std::optional<TimeAmount> t = m.totals.value(q);
                // An absent total is written as a zero duration.
                worksheet_write_number(summary, lxw_row_t(r), lxw_col_t(3 + q),
                                       t ? dayFraction(t->totalMinutes()) : 0.0, wb.duration());
            }
            // The stored approver logins are written as they are, whether or not that level is in
            // force.
            writeText(summary, r, 3 + int(quantities.size()), m.approval.supervisor);
            writeText(summary, r, 4 + int(quantities.size()), m.approval.manager);
            ++r;
        }
        worksheet_freeze_panes(summary, 1, 0);
    }

    // Days: the shown columns right to left, each hour and minute pair as one duration.
    lxw_worksheet *days = wb.sheet(QStringLiteral("روزها"));
    struct Out {
        QString column;
        const TimePair *pair;
    };
    QList<Out> outCols;
    // Minute columns of a pair are dropped; their hour column carries the whole pair as one
    // duration.
    for (const MonthQuery::GridColumn &c : MonthQuery::dayGridColumns()) {
        if (isMinuteOfPair(c.name))
            continue;
        outCols.append({c.name, pairOfHour(c.name)});
    }
    for (int i = 0; i < outCols.size(); ++i) {
        // A pair's title has the literal prefix removed and is trimmed; other columns keep their
        // grid title unchanged.
        const QString title = outCols.at(i).pair ? gridTitle(outCols.at(i).column).remove(QStringLiteral("ساعت ")).trimmed()
                                                 : gridTitle(outCols.at(i).column);
        writeText(days, 0, i, title, wb.bold());
        worksheet_set_column(days, lxw_col_t(i), lxw_col_t(i), outCols.at(i).pair ? 10 : 14, nullptr);
    }
    const int totalCol = int(outCols.size());
    writeText(days, 0, totalCol, QStringLiteral("جمع تخصيص"), wb.bold());
    int row = 1;
    for (const DayRow &d : month.days) {
        for (int i = 0; i < outCols.size(); ++i) {
            const Out &o = outCols.at(i);
            if (o.column == QLatin1String("tar_date")) {
                writeText(days, row, i, d.tar_date);
            } else if (o.column == QLatin1String("UserName")) {
                writeText(days, row, i, d.UserName);
            } else if (o.pair) {
                const QVariant h = d.value(o.pair->hourColumn), m = d.value(o.pair->minuteColumn);
                // Written only when either half has a value; both null leaves the cell blank.
                if (!h.isNull() || !m.isNull())
                    worksheet_write_number(days, lxw_row_t(row), lxw_col_t(i),
                                           dayFraction(h.toLongLong() * 60 + m.toLongLong()), wb.duration());
            } else {
                writeValue(days, row, i, d.value(o.column));
            }
        }
        // The allocation total goes in the column after the shown ones; a day without one leaves
        // it blank.
        if (d.dayTotal)
            worksheet_write_number(days, lxw_row_t(row), lxw_col_t(totalCol), dayFraction(d.dayTotal->totalMinutes()),
                                   wb.duration());
        ++row;
    }
    // The totals line adds the durations up in the sheet itself.
    writeText(days, row, 0, QStringLiteral("جمع"), wb.bold());
    for (int q = 0; q < quantities.size(); ++q) {
        for (int i = 0; i < outCols.size(); ++i) {
            // Only a quantity whose hour column is among the shown columns gets a total cell.
            if (outCols.at(i).column != quantities.at(q).hourColumn)
                continue;
            const std::optional<TimeAmount> t = month.totals.value(q);
            // Data starts on sheet row 2, one-based, and ends on row, the one-based number of the
            // last day: three days give row 4 and, in the third column, =SUM(C2:C4). qMax keeps an
            // empty month at C2:C2 rather than an upside-down range. The stored total goes in as
            // the formula's cached result.
            const QString formula = QStringLiteral("=SUM(%1%2:%1%3)").arg(columnLetters(i)).arg(2).arg(qMax(row, 2));
            worksheet_write_formula_num(days, lxw_row_t(row), lxw_col_t(i), formula.toUtf8().constData(),
                                        wb.boldDuration(), t ? dayFraction(t->totalMinutes()) : 0.0);
        }
    }
    worksheet_freeze_panes(days, 1, 0);

    // Allocations: one line per allocation row under its day.
    lxw_worksheet *alloc = wb.sheet(QStringLiteral("تخصيص ها"));
    const QStringList allocTitles = {QStringLiteral("تاريخ"), QStringLiteral("کد کاربري"),
                                     QStringLiteral("کد پروژه"), QStringLiteral("نام پروژه"),
                                     QStringLiteral("کد تخصيص"), QStringLiteral("شرح تخصيص"),
                                     QStringLiteral("زمان")};
    for (int i = 0; i < allocTitles.size(); ++i)
        writeText(alloc, 0, i, allocTitles.at(i), wb.bold());
    worksheet_set_column(alloc, 3, 3, 40, nullptr);
    worksheet_set_column(alloc, 5, 5, 30, nullptr);
    row = 1;
    for (const DayRow &d : month.days) {
        for (const MonthAllocation &a : d.allocations) {
            writeText(alloc, row, 0, d.tar_date);
            // The personal code is read from the day's stored values, not from the row's user
            // name.
            writeValue(alloc, row, 1, d.value(QStringLiteral("PersonalCode")));
            writeValue(alloc, row, 2, a.ProjectDetailID);
            writeText(alloc, row, 3, a.ProjectTitle);
            writeValue(alloc, row, 4, a.ActivityPartID);
            writeText(alloc, row, 5, a.ActivityTitel);
            if (!a.StartHour.isNull() || !a.StartMinute.isNull())
                worksheet_write_number(alloc, lxw_row_t(row), 6,
                                       dayFraction(a.StartHour.toLongLong() * 60 + a.StartMinute.toLongLong()),
                                       wb.duration());
            ++row;
        }
    }

    // Totals: the eight quantities, then the month's projects.
    lxw_worksheet *totals = wb.sheet(QStringLiteral("جمع ماه"));
    writeText(totals, 0, 0, QStringLiteral("شرح"), wb.bold());
    writeText(totals, 0, 1, QStringLiteral("زمان"), wb.bold());
    writeText(totals, 0, 2, QStringLiteral("ساعت"), wb.bold());
    writeText(totals, 0, 3, QStringLiteral("دقيقه"), wb.bold());
    worksheet_set_column(totals, 0, 0, 24, nullptr);
    for (int q = 0; q < quantities.size(); ++q) {
        writeText(totals, q + 1, 0, gridTitle(quantities.at(q).hourColumn).remove(QStringLiteral("ساعت ")).trimmed());
        // A quantity without a value keeps only its caption; otherwise the amount appears both as
        // a duration and as plain hours and minutes.
        if (const std::optional<TimeAmount> t = month.totals.value(q)) {
            worksheet_write_number(totals, lxw_row_t(q + 1), 1, dayFraction(t->totalMinutes()), wb.duration());
            worksheet_write_number(totals, lxw_row_t(q + 1), 2, t->hours, nullptr);
            worksheet_write_number(totals, lxw_row_t(q + 1), 3, t->minutes, nullptr);
        }
    }
    // One blank row after the quantities, then the projects header, then one project per row,
    // title in the first column and id in the second.
    row = int(quantities.size()) + 2;
    writeText(totals, row, 0, QStringLiteral("پروژه ها"), wb.bold());
    for (const ProjectRow &p : month.projects) {
        ++row;
        writeValue(totals, row, 1, p.ProjectDetailID);
        writeText(totals, row, 0, p.ProjectTitle);
    }
    // Closed here so a write error is thrown; the destructor would only close quietly.
    wb.close();
}
} // namespace

// The write lambda always reports success, since a failing writeWorkbook throws instead; a false
// from writeThrough is turned into an exception with its message.
void writeXlsx(const MonthResult &month, const QString &path, const QList<MonthResult> &persons)
{
    QString error;
    // Killed while the library writes, the name it was given would hold half an
    // archive: it is given a temporary one.
    const auto write = [&](const QString &temporary) {
        writeWorkbook(month, temporary, path, persons);
        return true;
    };
    if (!AtomicFile::writeThrough(path, write, &error))
        throw std::runtime_error(error.toStdString());
}
} // namespace MonthExport
