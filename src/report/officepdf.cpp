#include "officepdf.h"
#include "report/engine.h"
#include "report/enginemonth.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

bool OfficeReport::writePdf(const ReportTemplate &report, const QList<MonthResult> &months, const QString &fileName,
                            QString *error)
{
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("dorv"));
    writer.setTitle(report.name);
    writer.setPageLayout(QPageLayout(QPageSize(report.pageSize, QPageSize::Millimeter),
                                     report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("PDF file %1 could not be written").arg(fileName);
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    bool first = true;
    for (const MonthResult &month : months) {
        // One engine per person: its pages, header and totals are that person's alone.
        const ReportData data = ReportMonth::toReportData(month);
        const ReportEngine engine(report, data);
        for (const RenderedPage &page : engine.render()) {
            if (!first)
                writer.newPage();
            first = false;
            engine.paintPage(painter, page);
        }
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("PDF file %1 could not be written").arg(fileName);
        return false;
    }
    return true;
}
