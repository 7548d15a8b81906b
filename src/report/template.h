#pragma once
// The report template: one versioned XML file describing the page and the
// bands of a banded report, in millimetres measured from the start edge (the
// right edge for a right-to-left report). TemplateIO reads it (naming the file
// and the line of any fault) and writes it back.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <stdexcept>

// Bands in print order.
enum class BandKind {
    Title,         // first page, top
    PageHeader,    // every page
    ColumnHeader,  // every page that holds day rows
    Day,           // once per day row (plMaster)
    Allocation,    // once per allocation row of that day (ppBDEPipeline1)
    DayFooter,     // after each day's allocations
    ProjectHeader, // before the month's project list, when it has rows
    Project,       // once per project of the month (ppBDEPipeline2)
    ProjectHours,  // once per project and allocation title, with the hours (ppProjectHours)
    Summary,       // once, at the end
    PageFooter     // every page, bottom
};
inline constexpr int kBandKindCount = 11;

// Chart: the month's days as bars of worked time against standard time, drawn
// by the engine over the day rows in its band's scope.
enum class ItemKind { Text, Line, Rect, Image, Chart };
inline constexpr int kItemKindCount = 5;
enum class ItemAlign { Start, Centre, End };
enum class ItemDigits { Inherit, Latin, Persian };

namespace ItemBorder {
enum : int { None = 0, Start = 1, Top = 2, End = 4, Bottom = 8, All = 15 };
}

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    QString name;
    QRectF geometry;              // mm; x from the start edge, y from the band's top
    QString text;                 // literal text with {expressions}
    QString fontFamily;           // empty: the template's font
    double fontSize = 0;          // points; 0: the template's size
    bool bold = false;
    int borders = ItemBorder::None;
    double lineWidth = 0.2;       // mm: borders, lines, rectangle outlines
    ItemAlign align = ItemAlign::Start;
    bool wrap = false;
    QString format;               // "", "number", "duration", "date"
    ItemDigits digits = ItemDigits::Inherit;
    QColor fill;                  // invalid: none
    QByteArray image;             // PNG bytes of an image item
    int line = 0;                 // where it stands in the file; not part of equality

    bool operator==(const ReportItem &o) const;
};

struct ReportBand {
    BandKind kind = BandKind::Day;
    double height = 5;            // mm
    QList<ReportItem> items;
    int line = 0;

    bool operator==(const ReportBand &o) const { return kind == o.kind && qFuzzyCompare(height, o.height) && items == o.items; }
};

struct ReportTemplate {
    static constexpr int kVersion = 1;
    int version = kVersion;
    QString name;
    QSizeF pageSize = {210, 297};           // mm, portrait
    bool landscape = false;
    QMarginsF margins = {10, 10, 10, 10};   // mm: left, top, right, bottom
    bool rightToLeft = true;
    QString fontFamily = QStringLiteral("Noto Naskh Arabic");
    double fontSize = 9;
    bool persianDigits = true;
    QList<ReportBand> bands;                // at most one per kind, in print order

    const ReportBand *band(BandKind kind) const;
    ReportBand *band(BandKind kind);
    // The page as printed (width and height swapped for landscape), mm.
    QSizeF paperSize() const;
    double contentWidth() const;
    double contentHeight() const;

    bool operator==(const ReportTemplate &o) const;
};

// What a template may hold. Templates travel between offices, so a file is
// bounded before it can cost a print its time or memory; each bound is far
// above anything the designer makes for a real report.
namespace TemplateLimits {
inline constexpr qint64 kFileBytes = 8 * 1024 * 1024;   // the whole file
inline constexpr int kItems = 500;                       // items of all bands
inline constexpr int kTextLength = 4000;                 // characters of one text item
inline constexpr int kTotalTextLength = 20000;           // characters of all text items
inline constexpr int kNameLength = 256;                  // names and font families
inline constexpr int kImageBytes = 1024 * 1024;          // one embedded image, decoded from base64
inline constexpr int kImageSide = 4096;                  // pixels, either side
inline constexpr qint64 kImagePixels = 16 * 1024 * 1024; // pixels of all images
}

QString bandKindName(BandKind kind);
QString itemKindName(ItemKind kind);

// A template that cannot be read, names an unknown source or field, or cannot be
// written. The message names the file and the line.
class TemplateError : public std::runtime_error {
public:
    TemplateError(const QString &file, int line, const QString &detail);
    QString file() const { return m_file; }
    int line() const { return m_line; }
    QString detail() const { return m_detail; }
    QString message() const { return m_message; }

private:
    QString m_file;
    int m_line;
    QString m_detail;
    QString m_message;
};

namespace TemplateIO {
// Reads and checks a template file (throws TemplateError).
ReportTemplate read(const QString &fileName);
// Same, from bytes; fileName only names the source in errors.
ReportTemplate parse(const QByteArray &xml, const QString &fileName);
// Checks every expression against the sources, the limits and the
// embedded images (throws TemplateError naming the item's line).
void validate(const ReportTemplate &report, const QString &fileName);
QByteArray write(const ReportTemplate &report);
// Validates, then writes through a temporary file so a failed save leaves the
// old file whole (throws TemplateError).
void save(const ReportTemplate &report, const QString &fileName);
}
