#include "monthfilter.h"
#include "common/persiantext.h"

namespace {
// A decimal number without leading zeros; other text stays as it is.
QString decimalText(const QString &text)
{
    QString t = PersianText::toLatinDigits(trimControl(text));
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok && n >= 0 ? QString::number(n) : t;
}
} // namespace

MonthFilter MonthFilter::normalized() const
{
    return {trimControl(personCode), decimalText(year), decimalText(month)};
}
