/*
 * Reads strict decimal integers: tryReadInt keeps a 64-bit total and fails on anything else, and
 * StrToInt turns that failure into EConvertError.
 */
#include "conversion.h"

#include <limits>

bool tryReadInt(QStringView text, int *value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return false;
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
        // The bound is INT_MAX + 1 so that "-2147483648" passes; "2147483648" also gets past here
        // and is refused below once its sign is applied.
        if (n > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        n = -n;
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
        return false;
    *value = int(n);
    return true;
}

int StrToInt(QStringView text)
{
    int value = 0;
    if (!tryReadInt(text, &value))
        throw EConvertError(QStringLiteral("\"%1\" is not a valid integer value").arg(text));
    return value;
}
