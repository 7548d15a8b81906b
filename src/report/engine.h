#pragma once
// The banded report engine. Widget-free: it lays a template out over the data
// (first pass: which band goes where on which page, so {pages} is known), then
// evaluates every text and paints the pages on any QPagedPaintDevice (PDF
// writer, printer, preview).

#include "enginedata.h"
#include "template.h"

#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// One item as it lands on a page: page coordinates in mm from the paper's
// top-left corner, the text with every expression evaluated.
struct RenderedItem {
    const ReportItem *item = nullptr;
    BandKind band = BandKind::Day;
    QRectF rect;    // mm
    QLineF line;    // mm, line items
    QString text;   // text items, digits as printed
    QList<int> days; // chart items: the day rows in the band's scope
};

// The document information of a PDF: what a viewer shows as its properties
// and what a document archive indexes.
struct PdfInfo {
    QString title;
    QString subject;
    QString creator = QStringLiteral("Dorv");
};

// Qt's PDF writer has no subject: the information dictionary is replaced by an
// incremental update appended to the finished file (the way PDF editors amend
// a document). False when the file is not a PDF the update can follow.
bool setPdfInfo(const QString &fileName, const PdfInfo &info);

struct RenderedPage {
    QList<RenderedItem> items;
};

class ReportEngine {
public:
    // The template and data must outlive the engine and its rendered pages.
    ReportEngine(const ReportTemplate &report, const ReportData &data);

    // Both passes without painting: the pages with their evaluated texts.
    // Throws TemplateError for a text that is not a valid expression.
    QList<RenderedPage> render() const;

    // Sets the device's page to the template's paper and paints every page.
    // Returns false when the device could not be painted on.
    bool print(QPagedPaintDevice *device) const;
    // Paints rendered pages on a device whose page is already set (a printer
    // the user configured in the preview); scales to its paper.
    bool paint(QPagedPaintDevice *device, const QList<RenderedPage> &pages) const;
    // Paints one rendered page on a painter whose device has the template's
    // paper; used by print and by previews that draw pages themselves.
    void paintPage(QPainter &painter, const RenderedPage &page) const;

    // Renders to a PDF file whose document information carries `info` (the
    // template's name as the title when none is given). Returns false (with the
    // reason in *error) when the file cannot be written.
    bool writePdf(const QString &fileName, QString *error = nullptr, const struct PdfInfo *info = nullptr) const;

private:
    const ReportTemplate &m_report;
    const ReportData &m_data;
    // Each embedded image decoded once: an image in the day band prints on
    // every day, and a PDF embeds one decoded image only once.
    mutable QHash<const ReportItem *, QImage> m_images;
};

// The font an item prints in: its own family, else the template's, with the
// Persian faces of the machine as fallbacks.
class QFont;
QFont reportFont(const ReportTemplate &report, const ReportItem &item);
// The labels of a chart item: its own size, else small.
QFont chartFont(const ReportTemplate &report, const ReportItem &item);
