#pragma once
// The language object's form operations over Qt's layout direction. Forms are
// designed right to left; for a left-to-right language they are mirrored. In
// this system the language is Farsi for the whole run, so both do nothing
// unless the language is changed (no form calls them; they are kept whole).

class QWidget;

// Mirrors the form for a left-to-right language: its anchors (InitAnchors),
// its layout direction, and every child placed by position rather than by a
// layout (new x = parent's width - width - old x), at every nesting level.
void InitForms(QWidget *form);
// Swaps left and right for every control of the form that sticks to one side
// only (its alignment in its layout); one that sticks to both or neither keeps
// its alignment. Top and bottom never change.
void InitAnchors(QWidget *form);
