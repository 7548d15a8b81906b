/*
 * Measures and draws report text so that Persian digits come out in a face whose shaping keeps
 * each of them apart from its Arabic-Indic twin. fitsPersianDigits tests a face once and caches
 * the answer under the resolved family, weight and style. digitFont picks a fallback face that
 * passes the same test. width and draw take the plain QFontMetricsF or QPainter path when the text
 * has no Persian digit or the face fits. Otherwise they build a QTextLayout whose Persian digit
 * runs are formatted in the digit face, while the letters keep the item's font.
 */
#include "reporttext.h"

#include <QFontInfo>
#include <algorithm>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace ReportText {

namespace {
// Only U+06F0 to U+06F9 count; the Arabic-Indic digits at U+0660 are left in the item's face.
bool isPersianDigit(QChar c) { return c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9; }
// Separators inside a number go with its digits, so a date or an amount is one face.
bool joinsDigits(QChar c)
{
    // U+066B and U+066C are the Arabic decimal and thousands separators.
    return c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('.') || c.unicode() == 0x066B ||
           c.unicode() == 0x066C;
}

// The glyph the shaper gives one character alone in the face.
quint32 shapedGlyph(const QFont &font, QChar c)
{
    // Laying the character out makes the shaper choose the glyph, not the cmap alone. Any result
    // other than one run with one glyph gives 0, which never equals the nonzero cmap glyph
    // computeFit requires.
    QTextLayout layout(QString(c), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1)
        return 0;
    return runs.first().glyphIndexes().first();
}

// For each d from 0 to 9, this compares the cmap glyph of U+06F0+d with that of U+0660+d. It fails
// when the Persian digit has no glyph, when it shares its twin's glyph, or when shaping swaps in
// another glyph. A face QRawFont cannot load also fails.
bool computeFit(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    for (int d = 0; d < 10; ++d) {
        const QChar persian(0x06F0 + d), arabic(0x0660 + d);
        quint32 own = 0, other = 0;
        // glyphIndexesForChars writes the glyph count back into n, so n is reset to 1 before each
        // call.
        int n = 1;
        raw.glyphIndexesForChars(&persian, 1, &own, &n);
        n = 1;
        raw.glyphIndexesForChars(&arabic, 1, &other, &n);
        if (own == 0 || own == other || shapedGlyph(font, persian) != own)
            return false;
    }
    return true;
}

QString faceKey(const QFont &font)
{
    // QFontInfo gives the face actually resolved, so requests that fall back to the same face
    // share one cache entry. Size is not in the key, so one answer serves every size.
    const QFontInfo info(font);
    return info.family() + QLatin1Char('|') + QString::number(info.weight()) + QLatin1Char('|') +
           QString::number(int(info.style()));
}
}

bool fitsPersianDigits(const QFont &font)
{
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QString key = faceKey(font);
    {
        QMutexLocker lock(&mutex);
        const auto it = known.constFind(key);
        if (it != known.constEnd())
            return *it;
    }
    // The test runs outside the lock so a slow shaping pass does not block other lookups. Two
    // threads missing on the same key compute the same answer, and the second insert stores an
    // equal value.
    const bool fits = computeFit(font);
    QMutexLocker lock(&mutex);
    known.insert(key, fits);
    return fits;
}

QFont digitFont(const QFont &font)
{
    // The families are tried in order. Comparing QFontInfo's family rejects a family that the
    // system merely substituted. The copy keeps the size, weight and style of `font`.
    for (const char *family : {"Noto Sans Arabic", "Noto Sans Arabic UI"}) {
        QFont f = font;
        f.setFamilies({QString::fromLatin1(family)});
        if (QFontInfo(f).family() == QLatin1String(family) && fitsPersianDigits(f))
            return f;
    }
    return font;
}

bool hasPersianDigit(const QString &text) { return std::any_of(text.cbegin(), text.cend(), isPersianDigit); }

namespace {
bool needsDigitFace(const QString &text, const QFont &font) { return hasPersianDigit(text) && !fitsPersianDigits(font); }

// Digit runs of the text in the digit face.
QList<QTextLayout::FormatRange> digitRuns(const QString &text, const QFont &font)
{
    QTextCharFormat format;
    format.setFont(digitFont(font), QTextCharFormat::FontPropertiesAll);
    QList<QTextLayout::FormatRange> ranges;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isPersianDigit(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() &&
               (isPersianDigit(text.at(end)) ||
                (joinsDigits(text.at(end)) && end + 1 < text.size() && isPersianDigit(text.at(end + 1)))))
            ++end;
        ranges.append({int(i), int(end - i), format});
        i = end;
    }
    return ranges;
}
}

double width(const QString &text, const QFont &font, QPaintDevice *device)
{
    if (!needsDigitFace(text, font))
        return QFontMetricsF(font, device).horizontalAdvance(text);
    // Wrapping is off so the result is the natural width of one line.
    QTextLayout layout(text, font, device);
    layout.setFormats(digitRuns(text, font));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

void draw(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, const QTextOption &option)
{
    if (!needsDigitFace(text, font)) {
        painter.setFont(font);
        painter.drawText(box, text, option);
        return;
    }
    QTextLayout layout(text, font, painter.device());
    layout.setFormats(digitRuns(text, font));
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    // Lines are stacked from y = 0 at the box's width, so the option's horizontal alignment
    // applies within the box.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // QTextLayout applies no vertical alignment, so the whole block is shifted here. For example,
    // a box 20 high holding text 8 high with AlignVCenter starts 6 below the box's top.
    double top = box.top();
    const Qt::Alignment align = option.alignment();
    if (align & Qt::AlignVCenter)
        top += (box.height() - height) / 2;
    else if (align & Qt::AlignBottom)
        top += box.height() - height;
    layout.draw(&painter, QPointF(box.left(), top));
}

}
