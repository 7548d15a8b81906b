/*
 * Lays a report template out over month data in two passes and paints the result. Layouter works
 * from band heights alone: it decides which band lands at which height on which page, and which
 * days and allocation rows each page holds. layOut runs it a second time when the summary would
 * otherwise sit on a page without days. render then evaluates every text item against a context
 * whose scope depends on the band's kind, mirroring x for right-to-left templates, and paint,
 * print and writePdf draw those pages on a paged device. setPdfInfo then appends an incremental
 * update to a written PDF to give it a full information dictionary.
 */
#include "engine.h"
#include "engineexpr.h"
#include "enginemonth.h"
#include "reportpainter.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

// One band placed on a page. Each index is -1 when the band is not tied to that kind of row, and
// render copies them into the expression context.
struct Placed {
    const ReportBand *band = nullptr;
    double y = 0; // mm from the top of the content area
    int day = -1;
    int alloc = -1;
    int project = -1;
    int projectHour = -1;
};

// What one page holds: its placed bands in order, plus the day indices and (day, allocation) pairs
// placed on it, which become the scope of that page's headers and footers. summary is set only on
// the page that carries the summary band.
struct PageLayout {
    QList<Placed> bands;
    QList<int> days;
    QList<QPair<int, int>> allocs;
    bool summary = false;
};

// First pass: which band lands where. Bands have fixed heights, so this needs
// no text and no device.
class Layouter {
public:
    // breakBefore: a day that starts a new page whatever room is left.
    Layouter(const ReportTemplate &t, const ReportData &d, int breakBefore = -1) : m_t(t), m_d(d), m_breakBefore(breakBefore) {}

    // m_fresh records the height right after a page's headers, so a page is only broken once it
    // holds something besides headers; this stops a band that never fits from breaking page after
    // page.
    QList<PageLayout> run()
    {
        newPage(true);
        place(BandKind::ColumnHeader);
        m_fresh = m_y;
        // Where content starts on a page after a break, which has no title. It is used to test
        // whether a day group fits whole on such a page; a group too tall even for that is not
        // moved and splits band by band instead.
        const double continuationTop = height(BandKind::PageHeader) + height(BandKind::ColumnHeader);
        for (int i = 0; i < m_d.days.size(); ++i) {
            const ReportDay &day = m_d.days.at(i);
            // Example: with m_limit 250, m_y 200, a group of 80 and continuationTop 30, the group
            // overflows here (280 > 250) but fits after a break (110 ≤ 250), so a new page starts
            // before the day band.
            const double group = height(BandKind::Day) + day.allocations.size() * height(BandKind::Allocation) +
                                 height(BandKind::DayFooter);
            // A day goes with its allocation rows to the next page when it would
            // be split here but fits whole on a fresh page.
            if ((m_y + group > m_limit + kEps && m_y > m_fresh + kEps && continuationTop + group <= m_limit + kEps) ||
                (i == m_breakBefore && m_y > m_fresh + kEps))
                breakPage(true);
            // flow still breaks between single bands, so a group taller than a page continues on
            // the next page under a repeated column header.
            flow(BandKind::Day, true, i);
            for (int a = 0; a < day.allocations.size(); ++a)
                flow(BandKind::Allocation, true, i, a);
            flow(BandKind::DayFooter, true, i);
        }
        // Hour rows count only when the template has a band for them. The project section starts
        // whenever there are projects, even if ProjectHeader is its only band.
        const bool hourRows = m_t.band(BandKind::ProjectHours) && !m_d.projectHours.isEmpty();
        if (!m_d.projects.isEmpty() || hourRows) {
            // The header stays with the first project row.
            const double firstRow = m_t.band(BandKind::Project) && !m_d.projects.isEmpty() ? height(BandKind::Project)
                                                                                          : height(BandKind::ProjectHours);
            // The project section breaks with breakPage(false): its continuation pages repeat the
            // page header but not the column header, which belongs to the day rows.
            if (m_y + height(BandKind::ProjectHeader) + firstRow > m_limit + kEps && m_y > m_fresh + kEps)
                breakPage(false);
            flow(BandKind::ProjectHeader, false);
            if (m_t.band(BandKind::Project))
                for (int p = 0; p < m_d.projects.size(); ++p)
                    flow(BandKind::Project, false, -1, -1, p);
            if (hourRows)
                for (int p = 0; p < m_d.projectHours.size(); ++p)
                    flow(BandKind::ProjectHours, false, -1, -1, -1, p);
        }
        // Without a summary band flow places nothing and no page is marked, so layOut never moves
        // days.
        flow(BandKind::Summary, false);
        if (m_t.band(BandKind::Summary))
            m_pages.last().summary = true;
        // The footer is added after all pages exist, at the bottom of the content area. m_limit
        // already kept that room free on every page, so content never runs under it.
        if (const ReportBand *footer = m_t.band(BandKind::PageFooter))
            for (PageLayout &page : m_pages)
                page.bands << Placed{footer, m_t.contentHeight() - footer->height};
        return m_pages;
    }

private:
    static constexpr double kEps = 1e-6;

    // A band the template lacks counts as zero height, so every fit test above also works for
    // templates without optional bands.
    double height(BandKind k) const
    {
        const ReportBand *b = m_t.band(k);
        return b ? b->height : 0;
    }

    // Resets the running height and the limit. Only the first page gets the title; callers set
    // m_fresh after placing their own headers.
    void newPage(bool first)
    {
        m_pages.append(PageLayout());
        m_y = 0;
        m_limit = m_t.contentHeight() - height(BandKind::PageFooter);
        if (first)
            place(BandKind::Title);
        place(BandKind::PageHeader);
    }

    void breakPage(bool columnHeader)
    {
        newPage(false);
        if (columnHeader)
            place(BandKind::ColumnHeader);
        m_fresh = m_y;
    }

    // Appends without checking room; only flow and run decide on breaks. Day and allocation
    // indices are also recorded in the page's scope lists.
    void place(BandKind k, int day = -1, int alloc = -1, int project = -1, int projectHour = -1)
    {
        const ReportBand *b = m_t.band(k);
        if (!b)
            return;
        PageLayout &page = m_pages.last();
        page.bands << Placed{b, m_y, day, alloc, project, projectHour};
        m_y += b->height;
        if (k == BandKind::Day)
            page.days << day;
        else if (k == BandKind::Allocation)
            page.allocs << qMakePair(day, alloc);
    }

    // columnHeader tells breakPage whether the new page repeats the column header.
    void flow(BandKind k, bool columnHeader, int day = -1, int alloc = -1, int project = -1, int projectHour = -1)
    {
        const ReportBand *b = m_t.band(k);
        if (!b)
            return;
        // A band taller than a whole page is placed anyway rather than looping.
        if (m_y + b->height > m_limit + kEps && m_y > m_fresh + kEps)
            breakPage(columnHeader);
        place(k, day, alloc, project, projectHour);
    }

    // Held by reference: a Layouter must not outlive the template and data it was built on.
    const ReportTemplate &m_t;
    const ReportData &m_d;
    int m_breakBefore = -1;
    QList<PageLayout> m_pages;
    // All in mm from the top of the content area: m_y is the running height on the current page,
    // m_limit the height content may reach above the footer, m_fresh the height just after the
    // current page's headers.
    double m_y = 0;
    double m_limit = 0;
    double m_fresh = 0;
};

// The summary and its signatures are never left on a page without days: a
// signature under totals alone can be taken off the days it signs. When they
// do not fit after the last day, the last day goes over with them (more days
// would only need more room); when they fit, nothing moves.
QList<PageLayout> layOut(const ReportTemplate &t, const ReportData &d)
{
    QList<PageLayout> pages = Layouter(t, d).run();
    // Looks at the first page flagged as holding the summary and reports whether it has no days;
    // false when no page carries a summary.
    auto alone = [](const QList<PageLayout> &l) {
        for (const PageLayout &p : l)
            if (p.summary)
                return p.days.isEmpty();
        return false;
    };
    if (d.days.isEmpty() || !alone(pages))
        return pages;
    // Walks back to the last page that holds any day rows.
    int lastPage = int(pages.size()) - 1;
    while (lastPage > 0 && pages.at(lastPage).days.isEmpty())
        --lastPage;
    // A page of one day keeps it: moving it would only move the page.
    if (pages.at(lastPage).days.size() < 2)
        return pages;
    // Example: days on pages 1 to 3, the summary alone on page 4, and page 3 holding days 20 to
    // 22; the rerun breaks before day 22 so it shares a page with the summary. If the summary is
    // still alone after that, the first layout is kept.
    QList<PageLayout> moved = Layouter(t, d, pages.at(lastPage).days.last()).run();
    return alone(moved) ? pages : moved;
}

bool persianDigits(const ReportTemplate &t, const ReportItem &item)
{
    // True for items set to Persian, or set to Inherit on a template with Persian digits; false
    // for any other setting.
    return item.digits == ItemDigits::Persian || (item.digits == ItemDigits::Inherit && t.persianDigits);
}

}

QFont reportFont(const ReportTemplate &report, const ReportItem &item)
{
    // The chosen family comes first, with the fixed Noto families as fallbacks for glyphs it
    // lacks. The size is the item's when positive, else the template's; bold comes from the item
    // alone.
    QFont font;
    const QString family = item.fontFamily.isEmpty() ? report.fontFamily : item.fontFamily;
    font.setFamilies({family, QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Sans Arabic"),
                      QStringLiteral("Noto Sans")});
    font.setPointSizeF(item.fontSize > 0 ? item.fontSize : report.fontSize);
    font.setBold(item.bold);
    return font;
}

QFont chartFont(const ReportTemplate &report, const ReportItem &item)
{
    QFont font = reportFont(report, item);
    // Day numbers under a bar are small unless the item says otherwise.
    if (item.fontSize <= 0)
        font.setPointSizeF(6.5);
    return font;
}

ReportEngine::ReportEngine(const ReportTemplate &report, const ReportData &data) : m_report(report), m_data(data) {}

QList<RenderedPage> ReportEngine::render() const
{
    const QList<PageLayout> layout = layOut(m_report, m_data);
    const ReportTemplate &t = m_report;
    QHash<const ReportItem *, ReportExpr::Parsed> parsed;
    for (const ReportBand &band : t.bands)
        for (const ReportItem &item : band.items)
            if (item.kind == ItemKind::Text) {
                // Checked when the template was read; a template edited since is checked here.
                try {
                    // Each text is parsed once, before any page is built, and kept under its
                    // item's address, which stays valid while the template lives. A faulty text
                    // fails the whole render with a TemplateError naming the template, the item's
                    // line and, when it has one, the item's name.
                    parsed.insert(&item, ReportExpr::parse(item.text));
                } catch (const ReportExpr::Error &e) {
                    throw TemplateError(t.name, item.line, item.name.isEmpty() ? e.detail : item.name + QStringLiteral(": ") + e.detail);
                }
            }

    // The scope of the whole report, used by the title, project and summary bands and by headers
    // on a page that holds the summary alone.
    QList<int> allDays;
    QList<QPair<int, int>> allAllocs;
    for (int i = 0; i < m_data.days.size(); ++i) {
        allDays << i;
        for (int a = 0; a < m_data.days.at(i).allocations.size(); ++a)
            allAllocs << qMakePair(i, a);
    }

    const double W = t.contentWidth();
    const double L = t.margins.left();
    // Example: with a left margin of 10 and a content width of 190, an item at x 20 lands at 30
    // left to right and at 180 right to left, measured from the content's right edge.
    auto mirrorX = [&](double x) { return t.rightToLeft ? L + W - x : L + x; };

    QList<RenderedPage> pages;
    for (int p = 0; p < layout.size(); ++p) {
        const PageLayout &pl = layout.at(p);
        RenderedPage page;
        for (const Placed &placed : pl.bands) {
            ReportExpr::Context ctx;
            ctx.data = &m_data;
            // Page numbers are 1-based. The page total is already known because the layout pass
            // ran to the end before any text is evaluated.
            ctx.page = p + 1;
            ctx.pages = int(layout.size());
            ctx.day = placed.day;
            ctx.alloc = placed.alloc;
            ctx.project = placed.project;
            ctx.projectHour = placed.projectHour;
            switch (placed.band->kind) {
            case BandKind::Day:
            case BandKind::Allocation:
            case BandKind::DayFooter:
                // A day's bands see that day and all of its allocations, even rows that were
                // placed on another page.
                ctx.scopeDays = {placed.day};
                for (int a = 0; a < m_data.days.at(placed.day).allocations.size(); ++a)
                    ctx.scopeAllocs << qMakePair(placed.day, a);
                break;
            case BandKind::PageHeader:
            case BandKind::ColumnHeader:
            case BandKind::PageFooter:
                ctx.scopeDays = pl.days;
                ctx.scopeAllocs = pl.allocs;
                // A page of the summary alone is headed as the whole report is.
                if (pl.days.isEmpty() && placed.band->kind != BandKind::PageFooter) {
                    ctx.scopeDays = allDays;
                    ctx.scopeAllocs = allAllocs;
                }
                // The person and month of a page are those of its first day.
                ctx.day = !pl.days.isEmpty() ? pl.days.first() : (m_data.days.isEmpty() ? -1 : 0);
                break;
            default:
                ctx.scopeDays = allDays;
                ctx.scopeAllocs = allAllocs;
                // Title, project and summary bands get day 0 so that day-based fields such as
                // person and month resolve; day stays -1 only when the report has no days.
                if (ctx.day < 0 && !m_data.days.isEmpty())
                    ctx.day = 0;
                break;
            }
            // placed.y is measured from the top of the content area, so the top margin is added to
            // reach paper coordinates.
            const double top = t.margins.top() + placed.y;
            for (const ReportItem &item : placed.band->items) {
                RenderedItem r;
                r.item = &item;
                r.band = placed.band->kind;
                const QRectF g = item.geometry;
                // Right to left, x1 lies to the right of x2, so the rect takes the smaller x and
                // the absolute width. The line keeps x1 to x2, which draws it mirrored.
                const double x1 = mirrorX(g.left());
                const double x2 = mirrorX(g.left() + g.width());
                r.rect = QRectF(QPointF(qMin(x1, x2), top + g.top()), QSizeF(qAbs(g.width()), g.height())).normalized();
                r.line = QLineF(x1, top + g.top(), x2, top + g.top() + g.height());
                // Text items are evaluated with their format and digit setting; chart items only
                // get the day indices of their scope to draw.
                if (item.kind == ItemKind::Text)
                    r.text = ReportExpr::render(parsed.value(&item), ctx, item.format, persianDigits(t, item));
                else if (item.kind == ItemKind::Chart)
                    r.days = ctx.scopeDays;
                page.items << r;
            }
        }
        pages << page;
    }
    return pages;
}

void ReportEngine::paintPage(QPainter &painter, const RenderedPage &page) const
{
    const QSizeF paper = m_report.paperSize();
    // Device units per mm on each axis; for example, 4960 units across 210 mm paper gives about
    // 23.6.
    const double sx = painter.device()->width() / paper.width();
    const double sy = painter.device()->height() / paper.height();
    for (const RenderedItem &r : page.items) {
        const QImage *image = nullptr;
        if (r.item->kind == ItemKind::Image) {
            // An image is decoded at its first paint and kept in m_images under the item's
            // address; m_images is mutable so that this const method can fill it. A failed decode
            // is kept as a null image and not tried again.
            auto cached = m_images.constFind(r.item);
            if (cached == m_images.constEnd())
                cached = m_images.insert(r.item, QImage::fromData(r.item->image));
            image = &*cached;
        }
        ReportPainter::paintItem(painter, m_report, m_data, r, sx, sy, image);
    }
}

bool ReportEngine::print(QPagedPaintDevice *device) const
{
    const QSizeF size = m_report.pageSize;
    // The page takes the template's size in mm with zero margins, since item positions already
    // include the template's margins.
    device->setPageLayout(QPageLayout(QPageSize(size, QPageSize::Millimeter), m_report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // render runs here, so a TemplateError from it propagates to the caller before anything is
    // painted.
    return paint(device, render());
}

bool ReportEngine::paint(QPagedPaintDevice *device, const QList<RenderedPage> &pages) const
{
    QPainter painter;
    // A device that cannot be painted on gives false with nothing drawn.
    if (!painter.begin(device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < pages.size(); ++i) {
        // The device already starts with one page, so a new one is opened only before every page
        // after the first.
        if (i > 0)
            device->newPage();
        paintPage(painter, pages.at(i));
    }
    return painter.end();
}

bool ReportEngine::writePdf(const QString &fileName, QString *error, const PdfInfo *info) const
{
    // Without explicit information, the title, subject and creator come from the month data; an
    // empty title falls back to the template's name.
    PdfInfo meta = info ? *info : ReportMonth::pdfInfo(m_data);
    if (meta.title.isEmpty())
        meta.title = m_report.name;
    {
        // The writer lives only in this scope, so it is destroyed before setPdfInfo opens the file
        // again.
        QPdfWriter writer(fileName);
        writer.setResolution(600);
        writer.setCreator(meta.creator);
        writer.setTitle(meta.title);
        if (!print(&writer)) {
            if (error)
                *error = QStringLiteral("PDF file %1 could not be written").arg(fileName);
            return false;
        }
    }
    // The writer has already set the title and creator, so the update is appended only when there
    // is a subject to add.
    if (!meta.subject.isEmpty() && !setPdfInfo(fileName, meta)) {
        if (error)
            *error = QStringLiteral("PDF file %1 could not be completed").arg(fileName);
        return false;
    }
    return true;
}

namespace {
// A PDF text string: UTF-16BE with its byte order mark, in hexadecimal.
QByteArray pdfText(const QString &text)
{
    // Example: "A" becomes <FEFF0041>. Characters outside the basic plane arrive as two UTF-16
    // units and are written as both.
    QByteArray bytes("\xFE\xFF");
    for (QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    return '<' + bytes.toHex().toUpper() + '>';
}
}

bool setPdfInfo(const QString &fileName, const PdfInfo &info)
{
    QFile file(fileName);
    // A file that cannot be opened for reading and writing gives false and is left untouched.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray pdf = file.readAll();
    // The last trailer: its size, its root, and where its cross-reference table starts.
    static const QRegularExpression trailer(
        QStringLiteral("trailer\\s*<<(.*?)>>\\s*startxref\\s*(\\d+)\\s*%%EOF\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    // Only the last 4096 bytes are searched, and the pattern must end the file, allowing only
    // trailing whitespace after it.
    const QString tail = QString::fromLatin1(pdf.right(4096));
    const QRegularExpressionMatch m = trailer.match(tail);
    if (!m.hasMatch())
        return false;
    const QString dict = m.captured(1);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(dict);
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(dict);
    if (!size.hasMatch() || !root.hasMatch())
        return false;
    // /Size is one past the highest object number, so it is free for the new information object.
    // Example: with /Size 12 the new object is 12 and the new trailer says /Size 13.
    const int object = size.captured(1).toInt();
    // The creation date the writer gave the document stays.
    const QRegularExpressionMatch created =
        QRegularExpression(QStringLiteral("/CreationDate\\s*(\\([^)]*\\))")).match(QString::fromLatin1(pdf.left(8192)));

    // A leading newline is added only when the file does not already end in one; offset is then
    // the byte where the new object starts, as the cross-reference entry needs.
    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 offset = pdf.size() + update.size();
    update += QByteArray::number(object) + " 0 obj\n<<\n/Title " + pdfText(info.title) + "\n/Subject " +
              pdfText(info.subject) + "\n/Creator " + pdfText(info.creator) + "\n/Producer " +
              pdfText(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    if (created.hasMatch())
        update += "\n/CreationDate " + created.captured(1).toLatin1();
    update += "\n>>\nendobj\n";
    const qint64 xref = pdf.size() + update.size();
    // The entry is exactly 20 bytes: a 10-digit offset, space, generation 00000, space, n, space
    // and newline, the fixed width PDF cross-reference entries use.
    update += "xref\n" + QByteArray::number(object) + " 1\n" +
              QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // The new trailer keeps the old root, points /Info at the new object, and chains /Prev to the
    // old cross-reference table so readers still find every earlier object.
    update += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " + root.captured(1).toLatin1() +
              "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " + m.captured(2).toLatin1() + "\n>>\nstartxref\n" +
              QByteArray::number(xref) + "\n%%EOF\n";
    // The update goes after the old last byte; any failure in seeking, writing or flushing gives
    // false.
    return file.seek(pdf.size()) && file.write(update) == update.size() && file.flush();
}
