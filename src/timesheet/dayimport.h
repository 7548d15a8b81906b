#pragma once
// Days in and out as table rows (the command line reads and writes them as CSV).
// Each imported row is handled as the form handles a day started with New: the
// calendar day of its date, the entered amounts, the flags set in load order
// with their rules, then the save answering Yes, as a given user. All rows go
// in one transaction: one refused row and nothing is stored.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct DayTableRow {
    int line = 0; // line number in the file, for messages
    QStringList fields;
};

struct DayImportResult {
    int stored = 0;       // days stored (0 when anything was refused)
    QStringList warnings; // "line N: ..." a rule cleared what the row gave
    QStringList errors;   // "line N: ..." refused rows and header errors
    bool ok() const { return errors.isEmpty(); }
};

struct DayExportFilter {
    QString person; // empty: every person
    int year = 0;   // 0: every year
    int month = 0;  // 0: every month
};

namespace DayTable {
// The columns the import reads; every other column of the export is accepted
// in an import header and ignored (computed amounts, references, identifier).
QStringList importColumns();
QStringList exportColumns();

// Imports rows under `header` as `asUser` (recorder, and the month lock by that
// user's supervisor flag); a row without exactly the header's number of fields
// is refused. `replace`: a day already stored for the person and date is
// rewritten under its identifier instead of being refused. Throws
// DbError only when the store cannot be reached; refusals are in the result.
// `progress` (optional) hears rows done and the total now and then.
using Progress = std::function<void(qint64 done, qint64 total)>;
DayImportResult importRows(const QStringList &header, const QList<DayTableRow> &rows, const QString &asUser,
                           bool replace, const Progress &progress = {});

// The stored days in identifier order as rows of exportColumns(), a text cell
// that starts like a spreadsheet formula guarded by an apostrophe (importRows
// takes it off again).
QList<QStringList> exportRows(const DayExportFilter &filter, const Progress &progress = {});
}
