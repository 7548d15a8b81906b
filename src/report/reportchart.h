#pragma once
// The month chart: one bar per day row of worked time against the day's
// standard time, the overtime at the top of the bar and the shortfall above it
// in their own colours, day numbers under the bars. Widget-free: the engine
// draws it on every page it prints (preview, printer, PDF), the designer on its
// canvas and the report form in its window, from the same layout.

#include "enginedata.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

class QPainter;

struct ChartBar {
    int day = -1;          // index into ReportData::days
    QString label;         // the day of the month as printed
    double worked = 0;     // minutes
    double standard = 0;   // minutes
    double overtime = 0;   // minutes, as the day stored it
    double shortfall = 0;  // minutes, as the day stored it
    QRectF bar;            // the worked time, mm
    QRectF overtimePart;   // the part of the bar that is overtime (empty when none)
    QRectF shortfallPart;  // the missing time above the bar (empty when none)
    double standardY = 0;  // where the standard time's mark stands; meaningless when standard is 0
    bool showLabel = true; // labels thin out when the bars are narrow
};

struct ChartLayout {
    QRectF area;          // the whole item, mm
    QRectF plot;          // where the bars stand, mm
    double topMinutes = 0;  // the value at the plot's top
    QList<ChartBar> bars; // in day order, from the start edge
    QList<QPair<double, QString>> hourMarks; // y (mm) and label of the hour lines
    bool rightToLeft = true;
    bool persianDigits = true;
};

namespace ReportChart {
// Lays out the chart of the given day rows (indices into data.days) in `area`.
ChartLayout layout(const ReportData &data, const QList<int> &days, const QRectF &area, bool rightToLeft,
                   bool persianDigits);
// Paints it; sx and sy turn millimetres into the painter's units. `font` sets
// the face and size of the labels.
void paint(QPainter &painter, const ChartLayout &chart, double sx, double sy, const QFont &font);
// The legend's texts, start edge first.
QStringList legend();
}
