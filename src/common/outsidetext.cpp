#include "outsidetext.h"

namespace {
// Whether the text, after `skip` characters, starts with apostrophes (none or
// more) and then a character a spreadsheet reads as the start of a formula.
bool formulaAfterApostrophes(const QString &text, qsizetype skip)
{
    static const QString starters = QStringLiteral("=+-@\t\r");
    qsizetype i = skip;
    while (i < text.size() && text.at(i) == QLatin1Char('\''))
        ++i;
    return i < text.size() && starters.contains(text.at(i));
}
} // namespace

QString OutsideText::guardCell(const QString &text)
{
    return formulaAfterApostrophes(text, 0) ? QLatin1Char('\'') + text : text;
}

QString OutsideText::unguardCell(const QString &text)
{
    return text.startsWith(QLatin1Char('\'')) && formulaAfterApostrophes(text, 1) ? text.mid(1) : text;
}

QString OutsideText::csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString OutsideText::quoted(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Never half of a character written as two UTF-16 units.
    qsizetype cut = length;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}
