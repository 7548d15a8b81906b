#pragma once
// The month of the report written out for payroll and scripts: as one JSON
// object, as CSV (the day list and a totals line), as an XLSX workbook (days,
// allocations and totals on their own right-to-left sheets, times as durations
// that add up) and as plain text for a terminal.

#include "report/monthquery.h"

#include <QJsonObject>
#include <QString>

namespace MonthExport {
QJsonObject toJson(const MonthResult &month);
QString toCsv(const MonthResult &month);
QString toText(const MonthResult &month);
// Throws std::runtime_error naming the file when it cannot be written.
// `persons` (the whole office's month, one result per person): a summary
// sheet comes first, one line per person with the totals and approvals.
void writeXlsx(const MonthResult &month, const QString &path, const QList<MonthResult> &persons = {});

// Pairs of hour and minute columns that the exports show as one amount of time.
struct TimePair {
    QString hourColumn;
    QString minuteColumn;
};
const QList<TimePair> &timePairs();
}
