/*
 * Lays out and paints the month chart in two steps. layout turns each chosen day row into a
 * ChartBar with its minutes and its rectangles in millimetres, and picks the top value and the
 * hour marks of the scale. paint only scales those millimetres by sx and sy and draws the hour
 * lines, bars, standard-time marks, day labels and legend. A ChartLayout holds no painter state,
 * so one layout can be painted at any scale. Right-to-left mirrors the bar order, the side of the
 * hour scale and the legend.
 */
#include "reportchart.h"

#include "data/dayfields.h"
#include "engineexpr.h"
#include "reporttext.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ReportChart {

namespace {
constexpr double kLegend = 4.0;  // mm above the plot for the legend
constexpr double kAxis = 4.0;    // mm below the plot for the day numbers
constexpr double kScale = 6.0;   // mm beside the plot for the hour labels

// The four legend colours, in the same order as legend()'s texts and paint's colours array.
const QColor kWorked(79, 129, 189);
const QColor kOvertime(46, 157, 79);
const QColor kShortfall(217, 83, 79);
const QColor kStandard(40, 40, 40);

// A day amount stored in two columns, hours and minutes, as total minutes; 7 and 30 give 450. A
// value that is not a number counts as 0.
double minutes(const ReportRecord &row, DayAmount amount)
{
    return row.value(DayFields::column(amount, false)).toDouble() * 60 +
           row.value(DayFields::column(amount, true)).toDouble();
}

// Uses the day column when it holds a whole number, else the text after the last '/' of tar_date,
// so a date ending in "/09" gives "9". When neither parses, the label is empty and paint skips it.
QString dayLabel(const ReportRecord &row)
{
    bool ok = false;
    const int d = row.value(DayFields::column(DayPart::Day)).toString().trimmed().toInt(&ok);
    if (ok)
        return QString::number(d);
    const QString date = row.value(QStringLiteral("tar_date")).toString();
    const int tail = date.mid(date.lastIndexOf(QLatin1Char('/')) + 1).toInt(&ok);
    return ok ? QString::number(tail) : QString();
}
}

QStringList legend()
{
    return {QStringLiteral("کارکرد"), QStringLiteral("اضافه‌کار"), QStringLiteral("کسر کار"), QStringLiteral("موظفی")};
}

ChartLayout layout(const ReportData &data, const QList<int> &days, const QRectF &area, bool rightToLeft,
                   bool persianDigits)
{
    ChartLayout c;
    c.area = area.normalized();
    c.rightToLeft = rightToLeft;
    c.persianDigits = persianDigits;
    // The hour scale takes 6 mm, but never more than a quarter of the width. In right-to-left it
    // stands on the right, so the plot starts at the area's left edge.
    const double scaleWidth = qMin(kScale, c.area.width() / 4);
    // The plot loses the legend strip above and the day-number strip below; its width and height
    // never go below zero.
    c.plot = QRectF(c.area.left() + (rightToLeft ? 0 : scaleWidth), c.area.top() + kLegend,
                    qMax(0.0, c.area.width() - scaleWidth), qMax(0.0, c.area.height() - kLegend - kAxis));

    double top = 0;
    for (int d : days) {
        // Indices outside data.days are skipped, so there may be fewer bars than days given.
        if (d < 0 || d >= data.days.size())
            continue;
        const ReportRecord &row = data.days.at(d).row;
        ChartBar b;
        b.day = d;
        b.label = dayLabel(row);
        // Negative stored amounts are drawn as zero.
        b.worked = qMax(0.0, minutes(row, DayAmount::Worked));
        b.standard = qMax(0.0, minutes(row, DayAmount::Standard));
        b.overtime = qMax(0.0, minutes(row, DayAmount::Overtime));
        b.shortfall = qMax(0.0, minutes(row, DayAmount::Shortfall));
        // The top must hold the bar, the standard mark and the bar with its shortfall stacked on
        // it. Overtime is drawn inside the bar, so it never raises the top.
        top = std::max({top, b.worked, b.standard, b.worked + b.shortfall});
        c.bars << b;
    }
    // Whole hours of two (four past sixteen), at least a working day's eight.
    const double step = top > 16 * 60 ? 240 : 120;
    // A 570-minute top rounds up to 600 in 120-minute steps. A 1020-minute top steps by 240 and
    // rounds to 1200. Anything under 480 still shows 480.
    c.topMinutes = qMax(8 * 60.0, std::ceil(top / step) * step);
    const QRectF &p = c.plot;
    // Minutes to millimetres, measured up from the plot's bottom.
    auto y = [&](double m) { return p.bottom() - m / c.topMinutes * p.height(); };
    // The half-minute slack keeps the top mark in despite rounding in the running sum. A 480 top
    // gives the labels 0, 2, 4, 6 and 8.
    for (double m = 0; m <= c.topMinutes + 0.5; m += step) {
        const QString text = QString::number(int(m / 60));
        c.hourMarks.append({y(m), persianDigits ? ReportExpr::toPersianDigits(text) : text});
    }

    const int n = int(c.bars.size());
    // With no bars the scale is still returned, so an empty month draws its hour lines, axis and
    // legend.
    if (n == 0)
        return c;
    const double slot = p.width() / n;
    const double width = slot * 0.64;
    // Narrow bars label every other day, the first and the last always.
    const int every = slot < 3.0 ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        ChartBar &b = c.bars[i];
        // In right-to-left, slots are counted from the plot's right, so the first day stands at
        // the start edge either way. A 100 mm plot with 25 days gives 4 mm slots and 2.56 mm bars,
        // each 0.72 mm inside its slot.
        const double left = rightToLeft ? p.right() - (i + 1) * slot + (slot - width) / 2 : p.left() + i * slot + (slot - width) / 2;
        b.bar = QRectF(left, y(b.worked), width, p.bottom() - y(b.worked));
        // Overtime covers the top of the worked bar downward and is never taller than the bar.
        const double over = qMin(b.overtime, b.worked);
        if (over > 0)
            b.overtimePart = QRectF(left, y(b.worked), width, y(b.worked - over) - y(b.worked));
        // The shortfall stands above the bar, from the worked height up to worked plus shortfall.
        if (b.shortfall > 0)
            b.shortfallPart = QRectF(left, y(b.worked + b.shortfall), width, y(b.worked) - y(b.worked + b.shortfall));
        b.standardY = y(b.standard);
        // With every at 2 and 30 bars, indices 0, 2, …, 28 and 29 are labelled.
        b.showLabel = i % every == 0 || i == n - 1;
        if (persianDigits)
            b.label = ReportExpr::toPersianDigits(b.label);
    }
    return c;
}

void paint(QPainter &painter, const ChartLayout &c, double sx, double sy, const QFont &font)
{
    // Scales a millimetre rectangle into device units.
    auto dev = [&](const QRectF &r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    painter.save();
    const QRectF plot = dev(c.plot);
    // At least half a device unit, so grid lines stay visible at small scales.
    const double hairline = qMax(0.5, 0.15 * sx);
    QFont small = font;
    QTextOption centred(Qt::AlignCenter | Qt::AlignAbsolute);
    centred.setWrapMode(QTextOption::NoWrap);

    // Hour lines and their labels at the start edge.
    painter.setPen(QPen(QColor(200, 200, 200), hairline));
    for (const auto &[y, text] : c.hourMarks) {
        painter.drawLine(QPointF(plot.left(), y * sy), QPointF(plot.right(), y * sy));
        // Labels sit in the strip beside the plot, at the plot's right in right-to-left and the
        // area's left otherwise. Each label box is 4 mm tall and centred on its line.
        const double column = c.rightToLeft ? c.plot.right() : c.area.left();
        const QRectF box = dev(QRectF(column, y - 2, c.area.width() - c.plot.width(), 4));
        // The pen switches to grey text here and back to the hairline pen for the next line.
        painter.setPen(QColor(90, 90, 90));
        ReportText::draw(painter, box, text, small, centred);
        painter.setPen(QPen(QColor(200, 200, 200), hairline));
    }

    for (const ChartBar &b : c.bars) {
        // Drawn in this order: worked time, then overtime over it, then the shortfall, then the
        // standard mark on top.
        painter.fillRect(dev(b.bar), kWorked);
        if (!b.overtimePart.isEmpty())
            painter.fillRect(dev(b.overtimePart), kOvertime);
        if (!b.shortfallPart.isEmpty()) {
            const QRectF r = dev(b.shortfallPart);
            // The shortfall is filled with alpha 70 of 255, so the grid shows through, and it is
            // outlined in full colour.
            painter.fillRect(r, QColor(kShortfall.red(), kShortfall.green(), kShortfall.blue(), 70));
            painter.setPen(QPen(kShortfall, hairline));
            painter.drawRect(r);
        }
        // Only a positive standard time gets a mark, since standardY means nothing at 0. The mark
        // reaches 20% of the bar's width past each side.
        if (b.standard > 0) {
            const QRectF bar = dev(b.bar);
            const double extra = bar.width() * 0.2;
            painter.setPen(QPen(kStandard, qMax(0.8, 0.35 * sx)));
            painter.drawLine(QPointF(bar.left() - extra, b.standardY * sy), QPointF(bar.right() + extra, b.standardY * sy));
        }
        if (b.showLabel && !b.label.isEmpty()) {
            const QRectF bar = dev(b.bar);
            // A 6 mm box centred under the bar, running from just below the plot to the area's
            // bottom.
            const QRectF box(bar.center().x() - 3 * sx, plot.bottom() + 0.3 * sy, 6 * sx, (c.area.bottom() - c.plot.bottom() - 0.3) * sy);
            painter.setPen(Qt::black);
            ReportText::draw(painter, box, b.label, small, centred);
        }
    }
    // The baseline is drawn after the bars, so it lies over their bottoms.
    painter.setPen(QPen(Qt::black, hairline));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // The legend along the top, from the start edge.
    const QStringList texts = legend();
    const QColor colours[] = {kWorked, kOvertime, kShortfall, kStandard};
    // Each entry gets an equal share of the plot's width, but no more than 22 mm.
    const double itemWidth = qMin(c.plot.width() / texts.size(), 22.0);
    for (int i = 0; i < texts.size(); ++i) {
        const double start = c.rightToLeft ? c.plot.right() - i * itemWidth : c.plot.left() + i * itemWidth;
        // In right-to-left the 2.5 mm swatch ends at start and its text lies to the left of it.
        // Otherwise the swatch begins at start and its text begins 3 mm to the right.
        const double swatchX = c.rightToLeft ? start - 2.5 : start;
        // The standard time is a mark, not an area: its swatch is a thin line.
        const QRectF swatch = i == 3 ? QRectF(swatchX, c.area.top() + 1.9, 2.5, 0.4) : QRectF(swatchX, c.area.top() + 0.9, 2.5, 2.2);
        painter.fillRect(dev(swatch), colours[i]);
        const QRectF textBox = dev(c.rightToLeft ? QRectF(start - itemWidth, c.area.top(), itemWidth - 3, kLegend - 0.5)
                                                 : QRectF(start + 3, c.area.top(), itemWidth - 3, kLegend - 0.5));
        QTextOption option(Qt::AlignVCenter | Qt::AlignAbsolute | (c.rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        option.setTextDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        painter.setPen(Qt::black);
        ReportText::draw(painter, textBox, texts.at(i), small, option);
    }
    painter.restore();
}

}
