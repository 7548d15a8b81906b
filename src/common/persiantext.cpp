/*
 * Text helpers for trimming, for "h:mm" time display, and for folding Persian, Arabic and Latin
 * text into one comparable form.
 */
#include "persiantext.h"

QString trimControl(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // An all-control or empty text meets in the middle and gives an empty string.
    while (start < end && text.at(start).unicode() <= 32)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}

QString hoursMinutesText(qint64 minutes)
{
    // For example, -65 gives a = 65, so the result is "-" + "1" + ":" + "05".
    const qint64 a = minutes < 0 ? -minutes : minutes;
    return (minutes < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 60) + QLatin1Char(':')
        + QStringLiteral("%1").arg(a % 60, 2, 10, QLatin1Char('0'));
}

namespace {
char16_t latinDigit(char16_t c)
{
    // Each range maps by offset; U+06F5 and U+0665 both become '5'.
    if (c >= 0x06F0 && c <= 0x06F9)
        return char16_t(u'0' + (c - 0x06F0));
    if (c >= 0x0660 && c <= 0x0669)
        return char16_t(u'0' + (c - 0x0660));
    return c;
}
}

QString PersianText::toLatinDigits(const QString &text)
{
    QString out = text;
    for (QChar &ch : out)
        ch = QChar(latinDigit(ch.unicode()));
    return out;
}

QString PersianText::fold(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        char16_t c = latinDigit(ch.unicode());
        switch (c) {
        case 0x200C: // zero-width non-joiner
            // The joiner is dropped by skipping the append.
            continue;
        case 0x064A: // Arabic yeh
        case 0x0649: // alef maksura
            c = 0x06CC;
            break;
        case 0x0643: // Arabic kaf
            c = 0x06A9;
            break;
        default:
            // Only ASCII letters are lower-cased; other scripts pass unchanged.
            if (c < 0x80)
                c = QChar(c).toLower().unicode();
            break;
        }
        out.append(QChar(c));
    }
    return out;
}
