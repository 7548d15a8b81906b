#pragma once
// The bridge from the month query to the report engine: the month result as
// the five named sources, and the month printed to PDF with the template that
// the report file lookup finds.

#include "enginedata.h"

#include <QString>

struct MonthResult;

namespace ReportMonth {
// Day rows with every stored column, the computed date texts and the person's
// name; each day's allocation rows and its own total (real hours, as the
// template's day-total source gives them); the project list; the month totals.
ReportData toReportData(const MonthResult &month);

// Looks up "RepTimeSheet.rtm", reads it and writes the month as a PDF file.
// Throws TemplateError for a missing or unreadable template and
// std::runtime_error when the file cannot be written. Needs a GUI application
// object (fonts), which may run on the offscreen platform.
void writePdf(const MonthResult &month, const QString &fileName);
}
