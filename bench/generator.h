#pragma once
// Bench data: a realistic office written into an empty store through the
// shared connection, for the benchmarks of the timesheet and of the report.
//
// persons x years: users p0001...; five project types with eight titles each
// (one commute title per type); forty projects; a standard-time calendar per
// year (Fridays holidays with 0:00, Thursdays 4:00, other days 8:00); and for
// every person every working day of every year one timesheet day with its
// allocation rows, its amounts computed by the day computation. Identifiers
// grow with the date, as when an office records day by day.

#include <QString>
#include <QStringList>

struct CalendarDay;
struct DayRecord;

namespace BenchData {
struct Options {
    int firstYear = 1395;
    int rowsPerDay = 5;    // allocation rows of an ordinary day
    int projects = 40;
    quint32 seed = 1;
    bool progress = false; // print a line per year generated
};

struct Summary {
    int persons = 0;
    int years = 0;
    int firstYear = 0;
    int days = 0;
    int rows = 0;
    QStringList userNames;
};

// Fills the store behind the shared connection (which must hold no users,
// projects, calendar or days). Throws DbError.
Summary generate(int persons, int years, const Options &options = Options());

// Persons needed for about `days` days over `years` years.
int personsFor(int days, int years);

// The day the save benchmarks write: an ordinary day with ten rows, entered
// by its own person on calendar day `c`.
DayRecord savedDay(const QString &person, const CalendarDay &c);
}
