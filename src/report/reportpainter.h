#pragma once
// One report item painted on any device. The engine's pages (PDF, printer,
// preview) and the designer's canvas both draw items through it, so the canvas
// shows what prints: the same borders, right-to-left swap, alignment, fill and
// image proportions.

#include "engine.h"

#include <QColor>

class QImage;
class QPainter;

namespace ReportPainter {

struct Options {
    QColor ink = Qt::black; // the text's colour
    // Fonts set in device pixels, this many to the point; 0: points resolve
    // against the device, as on paper and in the preview image.
    double pixelsPerPoint = 0;
    // A text wider than its box is cut with an ellipsis rather than shrunk
    // (a field's caption on the canvas is not the printed text).
    bool elide = false;
    // Text kept inside the item's box.
    bool clipText = false;
};

// Paints `r` (its rect and line in mm, as rendered) with sx and sy device units
// to the mm. `image` is the decoded picture of an image item; null decodes it here.
void paintItem(QPainter &painter, const ReportTemplate &report, const ReportData &data, const RenderedItem &r,
               double sx, double sy, const QImage *image = nullptr, const Options &options = Options());

}
