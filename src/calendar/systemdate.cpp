/*
 * Writes and reads Gregorian dates as yyyy/mm/dd for years 1 to 9999, raising EConvertError
 * outside that range.
 */
#include "systemdate.h"
#include "conversion.h"
#include "common/persiantext.h"

namespace SystemDate {

bool inRange(const QDate &date) { return date.isValid() && date.year() >= 1 && date.year() <= 9999; }

QString format(const QDate &date)
{
    if (!inRange(date))
        throw EConvertError(QStringLiteral("Date out of range (years 1 to 9999)"));
    // The year is zero-padded, e.g. 0721/03/22.
    return QStringLiteral("%1/%2/%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

namespace {
bool allDigits(QStringView s, int minLength, int maxLength)
{
    if (s.size() < minLength || s.size() > maxLength)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

QDate parse(const QString &text)
{
    const QString t = trimControl(text);
    // One separator per text: a "/" anywhere means the split is on "/", so "2024/03-20" gives two
    // parts and is refused.
    const QChar sep = t.contains(separator) ? QChar(separator) : QChar(u'-');
    const QList<QStringView> parts = QStringView(t).split(sep);
    if (parts.size() == 3 && allDigits(parts[0], 4, 4) && allDigits(parts[1], 1, 2) && allDigits(parts[2], 1, 2)) {
        // Digits that make no day, such as 2024/02/30, give an invalid QDate and fall through to
        // the error.
        const QDate date(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        if (inRange(date))
            return date;
    }
    throw EConvertError(QStringLiteral("\"%1\" is not a valid date (yyyy/mm/dd)").arg(text));
}
} // namespace SystemDate
