/*
 * Reads, checks and writes report templates as XML. Reader walks the stream once: first the root
 * <report> attributes, then <page> and <band> children in any mix. Bands must come in increasing
 * BandKind order, and each item's attributes are range-checked. Every fault throws a TemplateError
 * that carries the file and a line. TemplateIO::parse and read check the input's size, run the
 * Reader and then validate, which limits counts, text lengths and images and requires each text to
 * parse as a ReportExpr. save validates before writing, and write leaves out item attributes that
 * sit at the defaults the reader supplies.
 */
#include "template.h"
#include "engineexpr.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

bool ReportItem::operator==(const ReportItem &o) const
{
    // An item's fontSize may be 0, and qFuzzyCompare is relative, so values at or near zero
    // compare badly. Both sides are shifted by 1 to keep the test meaningful.
    return kind == o.kind && name == o.name && geometry == o.geometry && text == o.text &&
           fontFamily == o.fontFamily && qFuzzyCompare(fontSize + 1, o.fontSize + 1) && bold == o.bold &&
           borders == o.borders && qFuzzyCompare(lineWidth, o.lineWidth) && align == o.align && wrap == o.wrap &&
           format == o.format && digits == o.digits && fill == o.fill && image == o.image;
}

bool ReportTemplate::operator==(const ReportTemplate &o) const
{
    return version == o.version && name == o.name && pageSize == o.pageSize && landscape == o.landscape &&
           margins == o.margins && rightToLeft == o.rightToLeft && fontFamily == o.fontFamily &&
           qFuzzyCompare(fontSize, o.fontSize) && persianDigits == o.persianDigits && bands == o.bands;
}

// Returns the first band of that kind, or nullptr when there is none. Parsed templates hold each
// kind at most once.
const ReportBand *ReportTemplate::band(BandKind kind) const
{
    for (const ReportBand &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

ReportBand *ReportTemplate::band(BandKind kind)
{
    for (ReportBand &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// Landscape swaps the sides, so A4's 210 x 297 becomes 297 x 210. With margins of 10, contentWidth
// is then 277.
QSizeF ReportTemplate::paperSize() const { return landscape ? pageSize.transposed() : pageSize; }
double ReportTemplate::contentWidth() const { return paperSize().width() - margins.left() - margins.right(); }
double ReportTemplate::contentHeight() const { return paperSize().height() - margins.top() - margins.bottom(); }

namespace {
// These names are indexed by the enum's value. readBand and readItem turn a matching index back
// into the enum, and the writer indexes by it, so the order must follow BandKind, ItemKind and
// ItemAlign.
const char *const kBandNames[kBandKindCount] = {"title",         "pageHeader", "columnHeader", "day",
                                                "allocation",    "dayFooter",  "projectHeader", "project",
                                                "projectHours",  "summary",    "pageFooter"};
const char *const kItemNames[kItemKindCount] = {"text", "line", "rect", "image", "chart"};
const char *const kAlignNames[] = {"start", "centre", "end"};

struct PageSizeName {
    const char *name;
    QSizeF size;
};
// Sizes are in millimetres. The reader matches the names case-insensitively, and the writer maps a
// size back to its name by fuzzy comparison.
const PageSizeName kPageSizes[] = {{"A4", {210, 297}}, {"A5", {148, 210}}, {"A3", {297, 420}},
                                   {"Letter", {215.9, 279.4}}, {"Legal", {215.9, 355.6}}};
}

QString bandKindName(BandKind kind) { return QString::fromLatin1(kBandNames[int(kind)]); }
QString itemKindName(ItemKind kind) { return QString::fromLatin1(kItemNames[int(kind)]); }

namespace {
QString composeMessage(const QString &file, int line, const QString &detail)
{
    // Shown as it stands by the general error display, a right-to-left
    // paragraph: the path is isolated left to right, or its slashes and the
    // blank of "Default Reports" come out in the wrong places.
    const QString path = QChar(0x2066) + file + QChar(0x2069);
    // A line of 0 means the fault concerns the whole file, so the shorter form without a line is
    // used.
    return line > 0 ? QStringLiteral("الگوی گزارش %1، سطر %2: %3").arg(path).arg(line).arg(detail)
                    : QStringLiteral("الگوی گزارش %1: %2").arg(path, detail);
}
}

TemplateError::TemplateError(const QString &file, int line, const QString &detail)
    : std::runtime_error(composeMessage(file, line, detail).toStdString()), m_file(file), m_line(line),
      m_detail(detail), m_message(composeMessage(file, line, detail))
{
}

namespace {

// Used once per parse. Every fault throws instead of returning, so run() either returns a full
// template or leaves by exception.
class Reader {
public:
    Reader(const QByteArray &xml, const QString &file) : m_xml(xml), m_file(file) {}

    ReportTemplate run()
    {
        ReportTemplate t;
        // Bands start empty whatever a default-built template holds, so only the file's bands are
        // kept. Other fields keep their defaults when their attribute or <page> is absent.
        t.bands.clear();
        if (!readRoot())
            fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("empty file"));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("the root element must be <report>, not <%1>").arg(m_xml.name()));
        const QXmlStreamAttributes a = m_xml.attributes();
        bool ok = false;
        // The version must be an integer. Older versions are read as they are, and newer ones are
        // refused.
        t.version = a.value(QLatin1String("version")).toInt(&ok);
        if (!ok)
            fail(QStringLiteral("<report> needs a version"));
        if (t.version > ReportTemplate::kVersion)
            fail(QStringLiteral("version %1 is newer than this program reads (%2)").arg(t.version).arg(ReportTemplate::kVersion));
        t.name = name(a, "name");
        if (a.hasAttribute(QLatin1String("font")))
            t.fontFamily = name(a, "font");
        if (a.hasAttribute(QLatin1String("font-size")))
            t.fontSize = number(a, "font-size", 1, 200);
        // Any value other than "latin", including no attribute at all, means Persian digits.
        t.persianDigits = a.value(QLatin1String("digits")) != QLatin1String("latin");
        // Band kinds must rise strictly, so each kind appears at most once and in enum order. For
        // example, title (0) followed by day (3) passes, while day followed by columnHeader (2)
        // fails at the later band's own line.
        int lastBand = -1;
        // readNextStartElement skips text and comments between children and returns false at
        // </report>.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page")) {
                readPage(t);
            } else if (m_xml.name() == QLatin1String("band")) {
                ReportBand band = readBand();
                if (int(band.kind) <= lastBand)
                    failAt(band.line, QStringLiteral("band \"%1\" is out of order or repeated").arg(bandKindName(band.kind)));
                lastBand = int(band.kind);
                t.bands << band;
            } else {
                fail(QStringLiteral("unknown element <%1>").arg(m_xml.name()));
            }
        }
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return t;
    }

private:
    // fail reports the reader's current line. failAt reports a line captured earlier, for faults
    // found after the element has been consumed.
    [[noreturn]] void fail(const QString &detail) { throw TemplateError(m_file, int(m_xml.lineNumber()), detail); }
    [[noreturn]] void failAt(int line, const QString &detail) { throw TemplateError(m_file, line, detail); }

    // Up to the root element. A document type declaration is refused: its
    // entities could read other files or expand without end, and a template
    // needs none (the five predefined entities and character references work
    // without one).
    bool readRoot()
    {
        while (!m_xml.atEnd()) {
            // fail never returns, so the DTD case does not fall through.
            switch (m_xml.readNext()) {
            case QXmlStreamReader::DTD:
                fail(QStringLiteral("a document type declaration (<!DOCTYPE>) is not allowed in a template"));
            case QXmlStreamReader::StartElement:
                return true;
            default:
                break;
            }
        }
        return false;
    }

    // A missing attribute gives the empty text. Only the length is limited.
    QString name(const QXmlStreamAttributes &a, const char *key)
    {
        const QStringView v = a.value(QLatin1String(key));
        if (v.size() > TemplateLimits::kNameLength)
            fail(QStringLiteral("attribute %1 is longer than %2 characters")
                     .arg(QString::fromLatin1(key))
                     .arg(TemplateLimits::kNameLength));
        return v.toString();
    }

    // A missing attribute gives the fallback without a range check. A present one must parse and
    // lie within min..max inclusive. For example, the report's font-size="0" fails (min 1), while
    // an item's font-size of 0 passes.
    double number(const QXmlStreamAttributes &a, const char *name, double min, double max, double fallback = 0)
    {
        const QLatin1String key(name);
        if (!a.hasAttribute(key))
            return fallback;
        bool ok = false;
        const double v = a.value(key).toDouble(&ok);
        // "nan" and "inf" read as numbers; a NaN fails every comparison.
        if (!ok || !std::isfinite(v) || !(v >= min && v <= max))
            fail(QStringLiteral("attribute %1=\"%2\" is not a number from %3 to %4")
                     .arg(QString::fromLatin1(name), a.value(key).toString())
                     .arg(min)
                     .arg(max));
        return v;
    }

    void readPage(ReportTemplate &t)
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        const QString size = a.value(QLatin1String("size")).toString();
        if (!size.isEmpty()) {
            bool found = false;
            // A named size is applied first, and width or height then override it. For example,
            // size="A4" with width="200" gives 200 x 297. When only one of the pair is given, the
            // other keeps the current value.
            for (const PageSizeName &p : kPageSizes)
                if (size.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
                    t.pageSize = p.size;
                    found = true;
                }
            if (!found)
                fail(QStringLiteral("unknown page size \"%1\"").arg(size));
        }
        if (a.hasAttribute(QLatin1String("width")) || a.hasAttribute(QLatin1String("height")))
            t.pageSize = QSizeF(number(a, "width", 50, 2000, t.pageSize.width()), number(a, "height", 50, 2000, t.pageSize.height()));
        const QString orientation = a.value(QLatin1String("orientation")).toString();
        if (orientation != QLatin1String("landscape") && orientation != QLatin1String("portrait") && !orientation.isEmpty())
            fail(QStringLiteral("orientation must be portrait or landscape"));
        // An empty orientation means portrait, and an empty direction below means right to left.
        t.landscape = orientation == QLatin1String("landscape");
        t.margins = QMarginsF(number(a, "margin-left", 0, 200, 10), number(a, "margin-top", 0, 200, 10),
                              number(a, "margin-right", 0, 200, 10), number(a, "margin-bottom", 0, 200, 10));
        const QString dir = a.value(QLatin1String("direction")).toString();
        if (dir != QLatin1String("rtl") && dir != QLatin1String("ltr") && !dir.isEmpty())
            fail(QStringLiteral("direction must be rtl or ltr"));
        t.rightToLeft = dir != QLatin1String("ltr");
        // The check runs after orientation and margins are set. For example, width="50" with
        // margin-left="30" and margin-right="20" leaves 0 and fails.
        if (t.contentWidth() <= 0 || t.contentHeight() <= 0)
            fail(QStringLiteral("the margins leave no room on the page"));
        // Any children of <page> are skipped unread.
        m_xml.skipCurrentElement();
    }

    ReportBand readBand()
    {
        ReportBand band;
        // The line is taken at the start tag so later order faults point at the band itself.
        band.line = int(m_xml.lineNumber());
        const QXmlStreamAttributes a = m_xml.attributes();
        const QString type = a.value(QLatin1String("type")).toString();
        int kind = -1;
        // Band types match exactly, unlike page sizes, which ignore case.
        for (int k = 0; k < kBandKindCount; ++k)
            if (type == QLatin1String(kBandNames[k]))
                kind = k;
        if (kind < 0)
            fail(QStringLiteral("unknown band type \"%1\"").arg(type));
        band.kind = BandKind(kind);
        // A missing height gives 5. Every child element is read as an item, and an unknown name
        // fails there.
        band.height = number(a, "height", 0, 2000, 5);
        while (m_xml.readNextStartElement())
            band.items << readItem();
        return band;
    }

    ReportItem readItem()
    {
        ReportItem it;
        it.line = int(m_xml.lineNumber());
        int kind = -1;
        for (int k = 0; k < kItemKindCount; ++k)
            if (m_xml.name() == QLatin1String(kItemNames[k]))
                kind = k;
        if (kind < 0)
            fail(QStringLiteral("unknown item <%1>").arg(m_xml.name()));
        it.kind = ItemKind(kind);
        const QXmlStreamAttributes a = m_xml.attributes();
        it.name = name(a, "name");
        // Width and height may be negative, within -2000..2000.
        it.geometry = QRectF(number(a, "x", -2000, 2000), number(a, "y", -2000, 2000), number(a, "w", -2000, 2000),
                             number(a, "h", -2000, 2000));
        it.fontFamily = name(a, "font");
        it.fontSize = number(a, "font-size", 0, 200);
        // Only the exact text "true" sets bold or wrap; anything else leaves them off.
        it.bold = a.value(QLatin1String("bold")) == QLatin1String("true");
        it.wrap = a.value(QLatin1String("wrap")) == QLatin1String("true");
        it.lineWidth = number(a, "line-width", 0, 20, 0.2);
        const QString align = a.value(QLatin1String("align")).toString();
        if (!align.isEmpty()) {
            int found = -1;
            for (int k = 0; k < 3; ++k)
                if (align == QLatin1String(kAlignNames[k]))
                    found = k;
            if (found < 0)
                fail(QStringLiteral("align must be start, centre or end, not \"%1\"").arg(align));
            it.align = ItemAlign(found);
        }
        const QString borders = a.value(QLatin1String("border")).toString();
        // The words are joined as a union, and "none" adds nothing. For example, "start, top"
        // gives Start|Top, and an empty list leaves the borders unchanged.
        for (const QString &b : borders.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString w = b.trimmed();
            if (w == QLatin1String("all")) it.borders |= ItemBorder::All;
            else if (w == QLatin1String("start")) it.borders |= ItemBorder::Start;
            else if (w == QLatin1String("end")) it.borders |= ItemBorder::End;
            else if (w == QLatin1String("top")) it.borders |= ItemBorder::Top;
            else if (w == QLatin1String("bottom")) it.borders |= ItemBorder::Bottom;
            else if (w != QLatin1String("none")) fail(QStringLiteral("unknown border \"%1\"").arg(w));
        }
        it.format = a.value(QLatin1String("format")).toString();
        if (!it.format.isEmpty() && it.format != QLatin1String("number") && it.format != QLatin1String("duration") &&
            it.format != QLatin1String("date"))
            fail(QStringLiteral("unknown format \"%1\"").arg(it.format));
        const QString digits = a.value(QLatin1String("digits")).toString();
        if (digits == QLatin1String("persian")) it.digits = ItemDigits::Persian;
        else if (digits == QLatin1String("latin")) it.digits = ItemDigits::Latin;
        else if (!digits.isEmpty()) fail(QStringLiteral("digits must be persian or latin"));
        if (a.hasAttribute(QLatin1String("fill"))) {
            // QColor accepts colour names and #RGB, #RRGGBB or #AARRGGBB; anything else gives an
            // invalid colour and fails.
            it.fill = QColor(a.value(QLatin1String("fill")).toString());
            if (!it.fill.isValid())
                fail(QStringLiteral("unknown colour \"%1\"").arg(a.value(QLatin1String("fill"))));
        }
        // ErrorOnUnexpectedElement turns a child element inside an item into a reader error. The
        // body is kept only for text and image items and is dropped for the other kinds.
        const QString body = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(m_xml.errorString());
        if (it.kind == ItemKind::Text)
            it.text = body;
        else if (it.kind == ItemKind::Image)
            it.image = imageBytes(body, it.line);
        return it;
    }

    // Base64, strictly: a stray character means a damaged image, not one to skip.
    QByteArray imageBytes(const QString &body, int line)
    {
        // Whitespace is dropped before decoding, and any non-ASCII character fails at once.
        // AbortOnBase64DecodingErrors then rejects any remaining character outside the alphabet,
        // instead of skipping it.
        QByteArray base64;
        base64.reserve(body.size());
        for (QChar c : body) {
            if (c.isSpace())
                continue; // line breaks of a hand-wrapped file
            if (c.unicode() > 127)
                failAt(line, QStringLiteral("the image is not base64 text"));
            base64 += char(c.unicode());
        }
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            failAt(line, QStringLiteral("the image is not base64 text"));
        return *decoded;
    }

    QXmlStreamReader m_xml;
    QString m_file;
};

// Checks an embedded image by decoding it as the print will; adds its pixels
// to *pixels.
QString imageFault(const QByteArray &bytes, qint64 *pixels)
{
    using namespace TemplateLimits;
    // The checks run in cost order: bytes, then the header's claimed size before decoding, then
    // the decoded size, since a header may give none or disagree. Last comes the running pixel
    // total shared by every image in the template. The empty text means the image passed.
    if (bytes.size() > kImageBytes)
        return QStringLiteral("the image is larger than %1 KB").arg(kImageBytes / 1024);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The header gives the size without decoding: a small file can claim a huge picture.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kImageSide || size.height() > kImageSide))
        return QStringLiteral("the image is %1 x %2 pixels, more than %3 on a side")
            .arg(size.width())
            .arg(size.height())
            .arg(kImageSide);
    const QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("the image cannot be read (%1)").arg(reader.errorString());
    if (image.width() > kImageSide || image.height() > kImageSide)
        return QStringLiteral("the image is %1 x %2 pixels, more than %3 on a side")
            .arg(image.width())
            .arg(image.height())
            .arg(kImageSide);
    *pixels += qint64(image.width()) * image.height();
    if (*pixels > kImagePixels)
        return QStringLiteral("the images together have more than %1 million pixels").arg(kImagePixels / (1024 * 1024));
    return QString();
}

// The shortest text that reads back as the same double: ten digits turned a
// hand-written 6.3333333333333 into another number on every save.
QString numberText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// A carriage return written as it stands reads back as a line feed (XML
// normalises line ends), so it goes out as a character reference.
void writeText(QXmlStreamWriter &w, const QString &text)
{
    // For example, "a\r\nb" splits into "a" and "\nb" and is written as "a", &#13;, "\nb". Empty
    // parts are skipped, so a trailing \r writes only the reference.
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            w.writeEntityReference(QStringLiteral("#13"));
        if (!parts.at(i).isEmpty())
            w.writeCharacters(parts.at(i));
    }
}

}

namespace TemplateIO {

ReportTemplate parse(const QByteArray &xml, const QString &fileName)
{
    // Checked again here because parse may be given bytes that did not come from read().
    if (xml.size() > TemplateLimits::kFileBytes)
        throw TemplateError(fileName, 0, QStringLiteral("the file is larger than %1 MB").arg(TemplateLimits::kFileBytes / (1024 * 1024)));
    ReportTemplate t = Reader(xml, fileName).run();
    validate(t, fileName);
    return t;
}

ReportTemplate read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(fileName, 0, QStringLiteral("فایل باز نشد: %1").arg(file.errorString()));
    // Refused before it is read into memory.
    if (file.size() > TemplateLimits::kFileBytes)
        throw TemplateError(fileName, 0, QStringLiteral("the file is larger than %1 MB").arg(TemplateLimits::kFileBytes / (1024 * 1024)));
    // At most kFileBytes + 1 bytes are read, so a file that grew after the size check still meets
    // parse's size refusal.
    return parse(file.read(TemplateLimits::kFileBytes + 1), fileName);
}

void validate(const ReportTemplate &report, const QString &fileName)
{
    using namespace TemplateLimits;
    // The counts run across all bands, so the limits apply to the template as a whole. save calls
    // this too, so templates edited in memory meet the same limits.
    int items = 0;
    qint64 totalText = 0;
    qint64 pixels = 0;
    for (const ReportBand &band : report.bands)
        for (const ReportItem &item : band.items) {
            // The item's name, when it has one, prefixes the detail so the fault can be found in
            // the file.
            auto refuse = [&](const QString &detail) {
                throw TemplateError(fileName, item.line, item.name.isEmpty() ? detail : QStringLiteral("%1: %2").arg(item.name, detail));
            };
            // Every item is laid out and painted once per band it stands in,
            // for every day of the month.
            if (++items > kItems)
                refuse(QStringLiteral("the template has more than %1 items").arg(kItems));
            if (item.name.size() > kNameLength || item.fontFamily.size() > kNameLength)
                refuse(QStringLiteral("a name or font is longer than %1 characters").arg(kNameLength));
            // An image item with no bytes passes unchecked.
            if (item.kind == ItemKind::Image && !item.image.isEmpty()) {
                const QString fault = imageFault(item.image, &pixels);
                if (!fault.isEmpty())
                    refuse(fault);
            }
            if (item.kind != ItemKind::Text)
                continue;
            if (item.text.size() > kTextLength)
                refuse(QStringLiteral("the text is longer than %1 characters").arg(kTextLength));
            totalText += item.text.size();
            if (totalText > kTotalTextLength)
                refuse(QStringLiteral("the texts together are longer than %1 characters").arg(kTotalTextLength));
            try {
                // Only the check matters, so the parse result is discarded; a ReportExpr::Error
                // becomes this item's refusal.
                ReportExpr::parse(item.text);
            } catch (const ReportExpr::Error &e) {
                refuse(e.detail);
            }
        }
}

QByteArray write(const ReportTemplate &t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QString::number(t.version));
    if (!t.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), t.name);
    // The report's font and font-size are always written. Item attributes below are written only
    // when they differ from the reader's defaults.
    w.writeAttribute(QStringLiteral("font"), t.fontFamily);
    w.writeAttribute(QStringLiteral("font-size"), numberText(t.fontSize));
    w.writeAttribute(QStringLiteral("digits"), t.persianDigits ? QStringLiteral("persian") : QStringLiteral("latin"));

    w.writeStartElement(QStringLiteral("page"));
    QString sizeName;
    // A size matching no named page is written as width and height in millimetres.
    for (const PageSizeName &p : kPageSizes)
        if (qFuzzyCompare(p.size.width(), t.pageSize.width()) && qFuzzyCompare(p.size.height(), t.pageSize.height()))
            sizeName = QString::fromLatin1(p.name);
    if (!sizeName.isEmpty()) {
        w.writeAttribute(QStringLiteral("size"), sizeName);
    } else {
        w.writeAttribute(QStringLiteral("width"), numberText(t.pageSize.width()));
        w.writeAttribute(QStringLiteral("height"), numberText(t.pageSize.height()));
    }
    w.writeAttribute(QStringLiteral("orientation"), t.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("margin-left"), numberText(t.margins.left()));
    w.writeAttribute(QStringLiteral("margin-top"), numberText(t.margins.top()));
    w.writeAttribute(QStringLiteral("margin-right"), numberText(t.margins.right()));
    w.writeAttribute(QStringLiteral("margin-bottom"), numberText(t.margins.bottom()));
    w.writeAttribute(QStringLiteral("direction"), t.rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
    w.writeEndElement();

    for (const ReportBand &band : t.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), bandKindName(band.kind));
        w.writeAttribute(QStringLiteral("height"), numberText(band.height));
        for (const ReportItem &it : band.items) {
            w.writeStartElement(itemKindName(it.kind));
            if (!it.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), it.name);
            w.writeAttribute(QStringLiteral("x"), numberText(it.geometry.x()));
            w.writeAttribute(QStringLiteral("y"), numberText(it.geometry.y()));
            w.writeAttribute(QStringLiteral("w"), numberText(it.geometry.width()));
            w.writeAttribute(QStringLiteral("h"), numberText(it.geometry.height()));
            if (!it.fontFamily.isEmpty())
                w.writeAttribute(QStringLiteral("font"), it.fontFamily);
            if (it.fontSize > 0)
                w.writeAttribute(QStringLiteral("font-size"), numberText(it.fontSize));
            if (it.bold)
                w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
            if (it.wrap)
                w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("true"));
            if (!qFuzzyCompare(it.lineWidth, 0.2))
                w.writeAttribute(QStringLiteral("line-width"), numberText(it.lineWidth));
            if (it.align != ItemAlign::Start)
                w.writeAttribute(QStringLiteral("align"), QString::fromLatin1(kAlignNames[int(it.align)]));
            // All is written as "all". Otherwise the parts go out in start, top, end, bottom
            // order, and the reader accepts any order.
            if (it.borders) {
                QStringList b;
                if (it.borders == ItemBorder::All) b << QStringLiteral("all");
                else {
                    if (it.borders & ItemBorder::Start) b << QStringLiteral("start");
                    if (it.borders & ItemBorder::Top) b << QStringLiteral("top");
                    if (it.borders & ItemBorder::End) b << QStringLiteral("end");
                    if (it.borders & ItemBorder::Bottom) b << QStringLiteral("bottom");
                }
                w.writeAttribute(QStringLiteral("border"), b.join(QLatin1Char(',')));
            }
            if (!it.format.isEmpty())
                w.writeAttribute(QStringLiteral("format"), it.format);
            if (it.digits != ItemDigits::Inherit)
                w.writeAttribute(QStringLiteral("digits"), it.digits == ItemDigits::Persian ? QStringLiteral("persian") : QStringLiteral("latin"));
            // Alpha below 255 is written as #AARRGGBB, otherwise as #RRGGBB. QColor reads both
            // back.
            if (it.fill.isValid())
                w.writeAttribute(QStringLiteral("fill"), it.fill.name(it.fill.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb));
            if (it.kind == ItemKind::Text)
                writeText(w, it.text);
            else if (it.kind == ItemKind::Image)
                w.writeCharacters(QString::fromLatin1(it.image.toBase64()));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void save(const ReportTemplate &report, const QString &fileName)
{
    // A template naming a field that does not exist is refused before the file is touched.
    // Lines refer to the template as it was read (0 for items added since).
    validate(report, fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old template in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(write(report)) < 0 || !file.commit())
        throw TemplateError(fileName, 0, QStringLiteral("فایل نوشته نشد: %1").arg(file.errorString()));
}

}
