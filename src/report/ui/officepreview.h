#pragma once
// The print preview of several persons' months (the month-close form's print):
// each person on pages of their own, as the command line's whole-office PDF.
// Reading and laying out a large office shows a progress dialog that can be
// cancelled; a cancelled print opens nothing and a cancelled PDF leaves no file.

#include <QStringList>

class QWidget;

namespace OfficePrinting {
// Looks the template up as the single-person preview does; a missing or bad
// template raises TemplateError before anything is read or shown. Returns false
// when the user cancelled the preparation.
bool preview(QWidget *parent, const QStringList &persons, int year, int month);
}
