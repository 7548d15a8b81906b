/*
 * Draws one rendered report item with the same rules on any device. The item's millimetre rect is
 * scaled by sx and sy. Lines, rectangles, images and charts are drawn and return at once. Text
 * items get their fill, then borders, then text, which is elided or shrunk when it does not wrap
 * and is too wide. Options choose between pixel and point fonts, and set the ink and clipping.
 */
#include "reportpainter.h"
#include "reportchart.h"
#include "reporttext.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>
#include <QTextOption>
#include <cmath>

namespace {
// With pixelsPerPoint set, the point size becomes a pixel size of at least 1; 10 pt at 2.5 pixels
// per point gives 25 px. Otherwise the font stays in points.
QFont sized(QFont font, const ReportPainter::Options &options)
{
    if (options.pixelsPerPoint > 0)
        font.setPixelSize(qMax(1, int(std::lround(font.pointSizeF() * options.pixelsPerPoint))));
    return font;
}
}

void ReportPainter::paintItem(QPainter &painter, const ReportTemplate &t, const ReportData &data, const RenderedItem &r,
                              double sx, double sy, const QImage *image, const Options &options)
{
    const ReportItem &item = *r.item;
    const QRectF dev(r.rect.x() * sx, r.rect.y() * sy, r.rect.width() * sx, r.rect.height() * sy);
    QPen pen(Qt::black);
    // At least half a device unit wide; flat caps end lines exactly at their points.
    pen.setWidthF(qMax(item.lineWidth * sx, 0.5));
    pen.setCapStyle(Qt::FlatCap);
    switch (item.kind) {
    case ItemKind::Line:
        painter.setPen(pen);
        painter.drawLine(QLineF(r.line.x1() * sx, r.line.y1() * sy, r.line.x2() * sx, r.line.y2() * sy));
        return;
    case ItemKind::Rect:
        // A zero line width draws no outline and an invalid fill draws no interior. The brush is
        // reset afterwards so it does not carry over to later drawing.
        painter.setPen(item.lineWidth > 0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(dev);
        painter.setBrush(Qt::NoBrush);
        return;
    case ItemKind::Image: {
        // Decodes only when no picture is passed in; otherwise decoded stays a null image.
        const QImage decoded = image ? QImage() : QImage::fromData(item.image);
        const QImage &picture = image ? *image : decoded;
        if (!picture.isNull()) {
            // Kept in proportion, centred in the box.
            const QSizeF fit = QSizeF(picture.size()).scaled(dev.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), fit);
            target.moveCenter(dev.center());
            painter.drawImage(target, picture);
        }
        return;
    }
    case ItemKind::Chart: {
        // The item's own digit setting wins; Inherit follows the template.
        const bool persian = item.digits == ItemDigits::Persian || (item.digits == ItemDigits::Inherit && t.persianDigits);
        const ChartLayout chart = ReportChart::layout(data, r.days, r.rect, t.rightToLeft, persian);
        ReportChart::paint(painter, chart, sx, sy, sized(chartFont(t, item), options));
        return;
    }
    case ItemKind::Text:
        break;
    }
    // Fill first, then borders, then text, so the text lies on top.
    if (item.fill.isValid())
        painter.fillRect(dev, item.fill);
    if (item.borders) {
        painter.setPen(pen);
        const bool rtl = t.rightToLeft;
        if (item.borders & ItemBorder::Top)
            painter.drawLine(dev.topLeft(), dev.topRight());
        if (item.borders & ItemBorder::Bottom)
            painter.drawLine(dev.bottomLeft(), dev.bottomRight());
        // Start and End are logical edges. In right-to-left the start border is the right edge; in
        // left-to-right it is the left.
        if (item.borders & (rtl ? ItemBorder::Start : ItemBorder::End))
            painter.drawLine(dev.topRight(), dev.bottomRight());
        if (item.borders & (rtl ? ItemBorder::End : ItemBorder::Start))
            painter.drawLine(dev.topLeft(), dev.bottomLeft());
    }
    if (r.text.isEmpty())
        return;
    // A small inner margin keeps text off the borders.
    const double pad = 0.8 * sx;
    const QRectF box = dev.adjusted(pad, 0, -pad, 0);
    QFont font = sized(reportFont(t, item), options);
    QString text = r.text;
    if (!item.wrap) {
        // Only a non-wrapping text is fitted; a wrapping text flows inside the box.
        const double width = ReportText::width(text, font, painter.device());
        if (width > box.width() && width > 0) {
            if (options.elide) {
                text = QFontMetricsF(font, painter.device()).elidedText(text, Qt::ElideRight, box.width());
            } else if (options.pixelsPerPoint > 0) {
                // Shrink rather than cut off a text wider than its box.
                font.setPixelSize(qMax(1, int(std::floor(qMax(font.pixelSize() * box.width() / width, font.pixelSize() * 0.5)))));
            } else {
                // Scales by box width over text width, but never below half the size. A 10 pt text
                // 80 mm wide in a 60 mm box drops to 7.5 pt; one 200 mm wide stops at 5 pt.
                font.setPointSizeF(qMax(font.pointSizeF() * box.width() / width, font.pointSizeF() * 0.5));
            }
        }
    }
    // AlignAbsolute keeps Left and Right literal, so the Start/End swap below is the only
    // mirroring.
    Qt::Alignment align = Qt::AlignVCenter | Qt::AlignAbsolute;
    switch (item.align) {
    case ItemAlign::Start: align |= t.rightToLeft ? Qt::AlignRight : Qt::AlignLeft; break;
    case ItemAlign::End: align |= t.rightToLeft ? Qt::AlignLeft : Qt::AlignRight; break;
    case ItemAlign::Centre: align |= Qt::AlignHCenter; break;
    }
    QTextOption option(align);
    option.setTextDirection(t.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(item.wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    painter.setPen(options.ink);
    // The clip is saved and restored, so it does not narrow the items painted after this one.
    if (options.clipText) {
        painter.save();
        painter.setClipRect(dev, Qt::IntersectClip);
    }
    ReportText::draw(painter, box, text, font, option);
    if (options.clipText)
        painter.restore();
}
