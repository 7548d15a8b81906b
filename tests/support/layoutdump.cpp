/*
 * Flattens a month's report data and its rendered pages into plain text, one line per field and
 * one line per placed item, for comparison with the kept files. Every part prints in a fixed
 * order, and numbers print with fixed decimals, so the same input always gives the same text. A
 * moved item or a dropped field therefore changes exactly the lines that concern it.
 */
#include "layoutdump.h"

#include "kept.h"
#include "report/template.h"

#include <QStringList>

namespace {
// Null values print as <null> so they stay distinct from an empty string. Doubles get four
// decimals, so 7.5 prints as "7.5000".
QString value(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', 4);
    return v.toString();
}

// Writes one "prefix key=value" line per field, in the map's key order.
void record(QStringList &out, const QString &prefix, const ReportRecord &r)
{
    for (auto it = r.constBegin(); it != r.constEnd(); ++it) // QVariantMap: sorted by key
        out << QStringLiteral("%1 %2=%3").arg(prefix, it.key(), value(it.value()));
}

// Turns a millimetre value into text with two decimals, so 10.5 prints as "10.50".
QString mm(qreal v) { return QString::number(v, 'f', 2); }
}

QString LayoutDump::of(const ReportData &data, const QList<RenderedPage> &pages)
{
    QStringList out;
    // The order is fixed: each day's row, allocations and total, then the projects, month totals,
    // project hours and approvals, and finally the page items.
    for (int d = 0; d < data.days.size(); ++d) {
        const ReportDay &day = data.days.at(d);
        record(out, QStringLiteral("day %1").arg(d), day.row);
        for (int a = 0; a < day.allocations.size(); ++a)
            record(out, QStringLiteral("day %1 allocation %2").arg(d).arg(a), day.allocations.at(a));
        record(out, QStringLiteral("day %1 total").arg(d), day.total);
    }
    for (int p = 0; p < data.projects.size(); ++p)
        record(out, QStringLiteral("project %1").arg(p), data.projects.at(p));
    record(out, QStringLiteral("month"), data.monthTotals);
    for (int p = 0; p < data.projectHours.size(); ++p)
        record(out, QStringLiteral("project hours %1").arg(p), data.projectHours.at(p));
    record(out, QStringLiteral("approvals"), data.approvals);
    for (int p = 0; p < pages.size(); ++p)
        for (const RenderedItem &r : pages.at(p).items) {
            // A line item is given by its two end points as "x1,y1-x2,y2". Every other item is
            // given as "x,y widthxheight".
            const QString where = r.item->kind == ItemKind::Line
                                      ? QStringLiteral("%1,%2-%3,%4").arg(mm(r.line.x1()), mm(r.line.y1()), mm(r.line.x2()), mm(r.line.y2()))
                                      : QStringLiteral("%1,%2 %3x%4").arg(mm(r.rect.x()), mm(r.rect.y()), mm(r.rect.width()), mm(r.rect.height()));
            QStringList days;
            for (int d : r.days)
                days << QString::number(d);
            // Pages are numbered from 1. The " days …" suffix appears only when the item carries
            // day indexes.
            out << QStringLiteral("page %1 %2 %3 %4 %5 [%6]%7")
                       .arg(p + 1)
                       .arg(bandKindName(r.band), itemKindName(r.item->kind), r.item->name, where, r.text,
                            days.isEmpty() ? QString() : QStringLiteral(" days ") + days.join(QLatin1Char(',')));
        }
    // The trailing newline makes the text end the way a saved file does.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool LayoutDump::matchesKept(const QString &actual, const QString &name, QString *why)
{
    return Kept::matches(actual, name, why);
}
