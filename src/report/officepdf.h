#pragma once
// The printed report of several persons' months in one PDF: each person on
// pages of their own, with their own header, totals and signature lines, as
// if each were printed alone (the template's page counter counts each person's
// pages).

#include "report/monthquery.h"
#include "report/template.h"

#include <QList>
#include <QString>

namespace OfficeReport {
// Writes the months one after the other into `fileName` (the caller gives a
// temporary name and renames it, see AtomicFile). Throws TemplateError for a
// template text that is not a valid expression; false (with *error) when the
// file cannot be written.
bool writePdf(const ReportTemplate &report, const QList<MonthResult> &months, const QString &fileName,
              QString *error = nullptr);
}
