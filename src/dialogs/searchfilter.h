#pragma once
// The filter rule of the search-and-pick dialog: up to two search texts, each
// on one column, combined with "and" or "or".

#include <QString>

struct SearchTerm {
    QString text;
    bool anywhere = true;    // the text may occur anywhere in the value
    bool wholeValue = false; // the value must equal the text; wins over anywhere
    int column = -1;         // the column of the pick list it looks at

    // Exact and case-sensitive, without trimming; neither box ticked means
    // the value must start with the text.
    bool matches(const QString &value) const;
};

struct SearchFilter {
    SearchTerm first;
    SearchTerm second;
    bool useOr = false;

    // An empty text imposes nothing: with "and" every non-empty text must match,
    // with "or" either (so an empty first text lets every row through).
    bool accepts(const QString &value1, const QString &value2) const;
    bool isEmpty() const { return first.text.isEmpty() && second.text.isEmpty(); }
};
