#include "searchfilter.h"

namespace {
// 0 for a character that folding drops.
char16_t foldChar(char16_t c)
{
    if (c >= 0x06F0 && c <= 0x06F9)
        return char16_t(u'0' + (c - 0x06F0));
    if (c >= 0x0660 && c <= 0x0669)
        return char16_t(u'0' + (c - 0x0660));
    switch (c) {
    case 0x064A: // Arabic yeh
    case 0x0649: // alef maksura
        return 0x06CC;
    case 0x0643: // Arabic kaf
        return 0x06A9;
    case 0x200C: // zero-width non-joiner
        return 0;
    default:
        return c;
    }
}

bool needsFolding(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x0600 && foldChar(c) != c)
            return true;
    }
    return false;
}
} // namespace

QString searchFold(const QString &text)
{
    if (!needsFolding(text))
        return text; // shared, not copied: most values need nothing
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (const char16_t c = foldChar(ch.unicode()))
            out.append(QChar(c));
    return out;
}

bool SearchTerm::matchesFolded(const QString &value) const
{
    if (wholeValue)
        return value == text;
    if (anywhere)
        return value.contains(text, Qt::CaseSensitive);
    return value.startsWith(text, Qt::CaseSensitive);
}

bool SearchTerm::matches(const QString &value) const
{
    SearchTerm folded = *this;
    folded.text = searchFold(text);
    return folded.matchesFolded(searchFold(value));
}

SearchFilter SearchFilter::folded() const
{
    SearchFilter f = *this;
    f.first.text = searchFold(first.text);
    f.second.text = searchFold(second.text);
    return f;
}

bool SearchFilter::acceptsFolded(const QString &value1, const QString &value2) const
{
    bool accept = true;
    if (!first.text.isEmpty())
        accept = first.matchesFolded(value1);
    // The second text is only asked when it can still change the outcome:
    // a row still in with "and", a row still out with "or".
    if (accept != useOr && !second.text.isEmpty())
        accept = second.matchesFolded(value2);
    return accept;
}

bool SearchFilter::accepts(const QString &value1, const QString &value2) const
{
    return folded().acceptsFolded(searchFold(value1), searchFold(value2));
}
