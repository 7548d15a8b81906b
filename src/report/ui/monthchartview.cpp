/*
 * Paints the month chart with the printed report's layout and painter, working in millimetres of
 * this screen. setData replaces the days and schedules a repaint.
 */
#include "monthchartview.h"

#include "report/reportchart.h"

#include <QPainter>

MonthChartView::MonthChartView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MonthChart"));
    setToolTip(QStringLiteral("کارکرد هر روز در برابر موظفی آن: اضافه‌کار سبز، کسر کار سرخ"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void MonthChartView::setData(ReportData data)
{
    m_data = std::move(data);
    update();
}

void MonthChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Millimetres of this screen, so the chart keeps the printed proportions.
    const double perMm = logicalDpiX() / 25.4;
    // The widget's size in millimetres, inset 1 mm on each side. For example, 360 pixels at 96 dpi
    // (about 3.78 px/mm) gives an area about 93.2 mm wide.
    const QRectF area(1, 1, width() / perMm - 2, height() / perMm - 2);
    QList<int> days;
    for (int d = 0; d < m_data.days.size(); ++d)
        days << d;
    // Every day index of the data, in order, is drawn.
    const ChartLayout chart = ReportChart::layout(m_data, days, area, layoutDirection() == Qt::RightToLeft, true);
    QFont font = this->font();
    font.setPointSizeF(qMax(7.0, font.pointSizeF() * 0.85));
    ReportChart::paint(painter, chart, perMm, logicalDpiY() / 25.4, font);
}
