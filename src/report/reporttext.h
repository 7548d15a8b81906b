#pragma once
// Text of the printed report as people read it: every Persian digit in its
// Persian form, and the same digit back from a PDF's text.
//
// Faces differ in their digits. Noto Naskh Arabic draws U+06F4 and U+06F7 in
// their Urdu forms unless the shaper is asked for Persian, which Qt's shaping
// cannot be (it takes its language from the process's C locale), and its
// Persian six is the glyph of the Arabic-Indic six, so a PDF's text gives back
// U+0666. A face fits when its shaping keeps the glyph of each Persian digit's
// own character and no Arabic-Indic digit shares it; digits in a face that does
// not fit are drawn in one that does (Noto Sans Arabic), the letters stay in the
// item's face.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextOption>

class QPainter;
class QPaintDevice;

namespace ReportText {
// Whether the face of `font` prints Persian digits itself, as above.
bool fitsPersianDigits(const QFont &font);
// The face Persian digits are drawn in when the font's own do not fit: the same
// size and weight in the first installed face that fits, else the font itself.
QFont digitFont(const QFont &font);
// Draws like QPainter::drawText(box, text, option), digit runs in digitFont.
void draw(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, const QTextOption &option);
// The width of one unwrapped line on the device, as draw() sets it.
double width(const QString &text, const QFont &font, QPaintDevice *device);
// Whether the text holds a Persian digit (U+06F0 to U+06F9).
bool hasPersianDigit(const QString &text);
}
