/*
 * Turns several persons' months into one paged report. readMonths queries each person's month in
 * turn. Document::build then gives each month its own ReportData and ReportEngine and keeps the
 * pages that engine renders. paint or writePdf draws all of them, person after person, on one
 * device. build fills what pageCount, pdfInfo, paint and writePdf read. Each long step reports
 * through a Progress callback and stops as soon as it answers false.
 */
#include "officepdf.h"
#include "report/engine.h"
#include "report/enginemonth.h"
#include "calendar/jalalicalendar.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace OfficeReport {

// Progress is asked before each person with the count read so far, so a cancel stops before the
// next query. With three persons it sees (0,3), (1,3), (2,3), then (3,3). An empty list still asks
// (0,0) and returns an empty list.
std::optional<QList<MonthResult>> readMonths(const QStringList &persons, int year, int month,
                                             const Progress &progress)
{
    QList<MonthResult> months;
    const qint64 total = persons.size();
    for (const QString &person : persons) {
        if (progress && !progress(months.size(), total))
            return std::nullopt;
        months << MonthQuery::run({person, QString::number(year), QString::number(month)});
    }
    if (progress && !progress(total, total))
        return std::nullopt;
    return months;
}

// The engine keeps references to its template and data: both live here, beside it.
struct Document::Person {
    // Declared before engine, so it is destroyed after the engine that was built on it.
    ReportData data;
    std::unique_ptr<ReportEngine> engine;
    // Rendered once in build; paint replays them through the same engine.
    QList<RenderedPage> pages;
};

Document::Document(ReportTemplate report) : m_report(std::move(report)) {}
// Defined here, where Person is complete, so the unique_ptr<Person> members can be destroyed.
Document::~Document() = default;

bool Document::build(const QList<MonthResult> &months, const Progress &progress)
{
    m_persons.clear();
    // Only the first result's month is kept. With no months the filter stays empty, and pdfInfo
    // then leaves the month out of the title.
    m_month = months.isEmpty() ? MonthFilter() : months.first().filter.normalized();
    const qint64 total = months.size();
    for (const MonthResult &month : months) {
        // A cancel clears what was already built, so the document is never left half-filled.
        if (progress && !progress(qint64(m_persons.size()), total)) {
            m_persons.clear();
            return false;
        }
        auto person = std::make_unique<Person>();
        person->data = ReportMonth::toReportData(month);
        person->engine = std::make_unique<ReportEngine>(m_report, person->data);
        person->pages = person->engine->render();
        m_persons.push_back(std::move(person));
    }
    // After the last person progress hears (total, total). A false answer there also clears the
    // persons: the comma expression clears first and then yields false.
    return !progress || progress(total, total) || (m_persons.clear(), false);
}

int Document::pageCount() const
{
    int pages = 0;
    for (const auto &person : m_persons)
        pages += int(person->pages.size());
    return pages;
}

PdfInfo Document::pdfInfo() const
{
    PdfInfo info = ReportMonth::pdfInfo(ReportData());
    const int month = m_month.month.toInt();
    // A missing year or a month outside 1..12 leaves the month out, so the index given to at() is
    // always 0..11. For example, month 7 picks JalaliMonthNames.at(6).
    if (!m_month.year.isEmpty() && month >= 1 && month <= 12)
        info.title += QStringLiteral(" - ") + JalaliMonthNames.at(month - 1) + QLatin1Char(' ') + m_month.year;
    info.title += QStringLiteral(" - %1 نفر").arg(m_persons.size());
    return info;
}

bool Document::paint(QPagedPaintDevice *device, const Progress &progress) const
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Here progress counts pages across all persons, not persons.
    const qint64 total = pageCount();
    qint64 done = 0;
    bool cancelled = false;
    for (const auto &person : m_persons) {
        for (const RenderedPage &page : person->pages) {
            if (progress && !progress(done, total)) {
                cancelled = true;
                break;
            }
            // The device opens on its first page, so a new page is started only before the second
            // and later pages.
            if (done > 0)
                device->newPage();
            person->engine->paintPage(painter, page);
            ++done;
        }
        if (cancelled)
            break;
    }
    // The painter is ended even after a cancel. The final (total, total) is sent only when every
    // page was painted.
    const bool ended = painter.end();
    if (!cancelled && progress)
        progress(total, total);
    return ended && !cancelled;
}

bool Document::writePdf(const QString &fileName, QString *error, const Progress &progress) const
{
    // Read once, so the writer's title and the one setPdfInfo writes afterwards agree.
    const PdfInfo info = pdfInfo();
    bool cancelled = false;
    {
        // The writer lives in its own block, so it is destroyed before setPdfInfo works on the
        // file.
        QPdfWriter writer(fileName);
        writer.setResolution(600);
        writer.setCreator(info.creator);
        writer.setTitle(info.title);
        // The template's paper size in millimetres with zero margins, so page coordinates start at
        // the paper's edge.
        writer.setPageLayout(QPageLayout(QPageSize(m_report.pageSize, QPageSize::Millimeter),
                                         m_report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        // Wraps the caller's progress so that a false result from paint can be told apart:
        // cancelled records whether the caller asked to stop, rather than the painter failing.
        const Progress watch = [&](qint64 done, qint64 total) {
            cancelled = progress && !progress(done, total);
            return !cancelled;
        };
        if (!paint(&writer, watch)) {
            if (error)
                *error = cancelled ? QStringLiteral("PDF file %1 was cancelled").arg(fileName)
                                   : QStringLiteral("PDF file %1 could not be written").arg(fileName);
            return false;
        }
    }
    if (!setPdfInfo(fileName, info)) {
        if (error)
            *error = QStringLiteral("PDF file %1 could not be completed").arg(fileName);
        return false;
    }
    return true;
}

}
