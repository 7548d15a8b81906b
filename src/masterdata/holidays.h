#pragma once
// The official holidays of a standard-time year: read from a holiday list (CSV
// rows or an iCalendar file), checked against the year's calendar, and written
// as holidays with standard time 0:00 and their titles. Also what the table
// calendar proposes for a year's header and the scripted generation of a year.

#include "standarddays.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Holidays {

// Limits for outside holiday lists; a list beyond them is refused.
constexpr qsizetype kMaxFileBytes = 1 << 20;
constexpr int kMaxEntries = 1000;
constexpr int kMaxTitleLength = 255;

struct Entry {
    QString place; // "line 3" (CSV) or "event 2 (UID ...)" (iCalendar), for messages
    int year = 0;
    int month = 0;
    int day = 0;
    QString title;
    bool tentative = false;
};

struct Parsed {
    QList<Entry> entries;
    QStringList errors; // each names its place
};

struct CsvRow {
    int line = 0;
    QStringList fields;
};

// Columns Date (yyyy/mm/dd, Jalali), Title and optional Tentative (0/1), in any
// order, named by the header row.
Parsed fromCsv(const QStringList &header, const QList<CsvRow> &rows);
// A whole CSV text (header row first; RFC 4180 quoting, a BOM allowed).
Parsed fromCsvText(const QString &text);
// A holiday list file: iCalendar when it is named .ics or begins so, else
// UTF-8 CSV. Files over kMaxFileBytes are refused.
Parsed readFile(const QString &path);
// All-day events (DTSTART as a date); an event over several days gives each of
// its days. SUMMARY is the title, STATUS:TENTATIVE marks it tentative.
Parsed fromIcs(const QByteArray &data);

// A titled holiday as the calendar controls and the report show it.
struct Mark {
    QString title;
    bool tentative = false;
};
// The titled holidays of a year by date (yyyy/mm/dd with two-digit month and
// day); empty when the year has no calendar.
QHash<QString, Mark> marks(int year);
// The text shown for a holiday: its title, marked when it is tentative.
QString markText(const Mark &mark);

// What the table calendar says about a year: the weekday of its first day
// (Saturday 1 .. Friday 7, as the header stores it) and whether it is leap.
int proposedFirstWeekday(int year);
bool proposedLeapYear(int year);

struct Change {
    Entry entry;
    QString before; // what the day was: "working day 8:00", "holiday", "holiday (title)"
    int recordedDays = 0; // timesheet days already saved on that date (kept as saved)
};

struct ImportResult {
    QList<Change> changes;   // days that change
    int unchanged = 0;       // listed days that already were so
    QStringList errors;      // nothing was written when not empty
    QStringList recorded;    // "1403/01/02: 3 recorded days", to tell the office
    bool cancelled = false;  // stopped by the progress callback; nothing was written
    bool ok() const { return errors.isEmpty() && !cancelled; }
};

// Checks every entry against the year's calendar (outside the year, not in
// its calendar, twice in the list) and, unless dryRun or an error was found,
// writes them in one transaction. Days already recorded on those dates keep
// what was saved. `progress` (optional) hears entries checked and written of
// all; returning false cancels, and nothing is written.
using Progress = std::function<bool(qint64 done, qint64 total)>;
ImportResult apply(int year, const QList<Entry> &entries, bool dryRun, const Progress &progress = {});

// The fixed official holidays of any Jalali year, as shipped with the program
// (the same CSV form): resources or the file's own text.
QString fixedHolidaysCsv();

struct GenerateOptions {
    int year = 0;
    int firstWeekday = -1; // -1: from the table calendar
    int leap = -1;         // -1: from the table calendar
    int hour = 8, minute = 0;
    int halfDay = 0;       // weekday 1..7 or 0 for none
    int halfHour = 0, halfMinute = 0;
};

// Writes a new year's header and its days as the standard-time form does;
// throws DbError when the year exists or a time is invalid. Returns the header key.
int generateYear(const GenerateOptions &options);
}
