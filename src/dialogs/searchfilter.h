#pragma once
// The filter rule of the search-and-pick dialog: up to two search texts, each
// on one column, combined with "and" or "or".

#include <QString>

// The form in which a search compares texts: a Persian keyboard types ی and ک
// where older rows hold the Arabic ي and ك, and may add a zero-width
// non-joiner or Persian digits. Arabic yeh and alef maksura become Persian
// yeh, Arabic kaf becomes keheh, the non-joiner goes, Persian and
// Arabic-Indic digits become ASCII. Latin case is kept: the search stays
// case-sensitive. For comparison only; never stored.
QString searchFold(const QString &text);

struct SearchTerm {
    QString text;
    bool anywhere = true;    // the text may occur anywhere in the value
    bool wholeValue = false; // the value must equal the text; wins over anywhere
    int column = -1;         // the column of the pick list it looks at

    // Case-sensitive, without trimming, on the folded forms of both texts;
    // neither box ticked means the value must start with the text.
    bool matches(const QString &value) const;
    // The same, with `text` and `foldedValue` both already folded.
    bool matchesFolded(const QString &foldedValue) const;
};

struct SearchFilter {
    SearchTerm first;
    SearchTerm second;
    bool useOr = false;

    // An empty text imposes nothing: with "and" every non-empty text must match,
    // with "or" either (so an empty first text lets every row through).
    bool accepts(const QString &value1, const QString &value2) const;
    // The same filter with both search texts folded, and the rule applied to
    // values that are folded already (the pick list folds each column once).
    SearchFilter folded() const;
    bool acceptsFolded(const QString &foldedValue1, const QString &foldedValue2) const;
    bool isEmpty() const { return first.text.isEmpty() && second.text.isEmpty(); }
};
