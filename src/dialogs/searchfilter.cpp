#include "searchfilter.h"

bool SearchTerm::matches(const QString &value) const
{
    if (wholeValue)
        return value == text;
    if (anywhere)
        return value.contains(text, Qt::CaseSensitive);
    return value.startsWith(text, Qt::CaseSensitive);
}

bool SearchFilter::accepts(const QString &value1, const QString &value2) const
{
    bool accept = true;
    if (!first.text.isEmpty())
        accept = first.matches(value1);
    // The second text is only asked when it can still change the outcome:
    // a row still in with "and", a row still out with "or".
    if (accept != useOr && !second.text.isEmpty())
        accept = second.matches(value2);
    return accept;
}
