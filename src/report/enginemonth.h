#pragma once
// The bridge from the month query to the report engine: the month result as
// the named sources, and what a PDF of it says about itself.

#include "engine.h"
#include "enginedata.h"

#include <QString>

struct MonthResult;
struct MonthFilter;

namespace ReportMonth {
// Day rows with every stored column, the computed date texts and the person's
// name; each day's allocation rows and its own total (real hours, as the
// template's day-total source gives them); the project list; the month totals;
// the hours per project and title; the approvals (read from the store: the
// approvers' names and the dates of their approvals).
ReportData toReportData(const MonthResult &month);
// The day rows alone, with their allocations and day totals (what the form's chart draws).
ReportData dayData(const MonthResult &month);

// The month's allocated time per project and allocation title: rows by project
// code, then title, each with its own hours and minutes and its project's total;
// the first row of a project says so (the template prints the project once).
// Rows without a project are left out, as from the project list.
QList<ReportRecord> projectHours(const MonthResult &month);

// The month's approval state for one person's month: whether each approval is
// in force, the approver's login and person name, and the Jalali date (local
// time) of the change that put it in force, from the approval history; the
// date is empty when the history has no such change (an approval older than
// the history). Empty for a listing of every person or every month. Throws DbError.
ReportRecord approvals(const MonthResult &month);

// What a PDF of the data says about itself: the title names the person and the
// month when the days are one person's in one month.
PdfInfo pdfInfo(const ReportData &data);
// The name the PDF button suggests: "کارکرد-ali-1405-03.pdf", without the
// person or the month when the listing has none.
QString pdfFileName(const MonthFilter &filter);
}
