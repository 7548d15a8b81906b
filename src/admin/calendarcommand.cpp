// calendar: a standard-time year generated as the form does, and its holidays
// imported from a holiday list (CSV or iCalendar).
#include "commands.h"
#include "console.h"
#include "data/database.h"
#include "masterdata/holidays.h"
#include "progressline.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <stdexcept>

namespace {
// Ends the command by throwing std::runtime_error with the message; never returns.
[[noreturn]] void fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

// The range is inclusive. An unset option gives an empty value, which fails toInt and so reports
// the same range message. For example, --leap 2 against 0..1 fails.
int number(const QCommandLineParser &parser, const QString &name, int low, int high)
{
    bool ok = false;
    const int n = parser.value(name).toInt(&ok);
    if (!ok || n < low || n > high)
        fail(QStringLiteral("--%1 must be a number from %2 to %3").arg(name).arg(low).arg(high));
    return n;
}

void hoursMinutes(const QCommandLineParser &parser, const QString &name, int *hour, int *minute)
{
    // Exactly two parts are needed: "8:30" gives hour 8 and minute 30, while "8" has one part and
    // fails. When okM is false, the check stops before *minute is read, so an unwritten minute is
    // never tested.
    const QStringList parts = parser.value(name).split(QLatin1Char(':'));
    bool okH = false, okM = parts.size() == 2;
    *hour = parts.value(0).toInt(&okH);
    if (okM)
        *minute = parts[1].toInt(&okM);
    if (!okH || !okM || *hour < 0 || *hour > 24 || *minute < 0 || *minute > 59)
        fail(QStringLiteral("--%1 must be H:M (0:00 to 24:00)").arg(name));
}

// Saturday 1 .. Friday 7, by number or English name.
int weekday(const QString &text)
{
    static const QStringList names = {QStringLiteral("saturday"), QStringLiteral("sunday"),
                                      QStringLiteral("monday"),   QStringLiteral("tuesday"),
                                      QStringLiteral("wednesday"), QStringLiteral("thursday"),
                                      QStringLiteral("friday")};
    // A number from 1 to 7 is taken as it stands: "3" is Monday. Anything else is looked up as an
    // English name, trimmed and lowercased, so "Friday" gives index 6 and returns 7. "0" and "8"
    // reach the name lookup and fail.
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n >= 1 && n <= 7)
        return n;
    const qsizetype at = names.indexOf(text.trimmed().toLower());
    if (at < 0)
        fail(QStringLiteral("'%1' is not a weekday (1 Saturday .. 7 Friday, or its English name)").arg(text));
    return int(at) + 1;
}

QString dateText(const Holidays::Entry &e)
{
    // Month and day are zero-padded to two digits; year 1403, month 1, day 5 prints as 1403/01/05.
    return QStringLiteral("%1/%2/%3").arg(e.year).arg(e.month, 2, 10, QLatin1Char('0')).arg(e.day, 2, 10, QLatin1Char('0'));
}

// Prints what changes (or would) and what was refused; the exit status.
int report(const Holidays::ImportResult &r, const QString &source, bool dryRun)
{
    // Every error goes to standard error, prefixed with the source file. If the result is not ok,
    // the command exits with 1 and nothing is printed as changed.
    QTextStream err(stderr);
    for (const QString &e : r.errors)
        err << source << ": " << e << '\n';
    if (!r.ok()) {
        err << "Nothing was stored.\n";
        return 1;
    }
    // Each change shows the entry's title, whether it is tentative, and the day's previous value.
    // Lines in recorded are printed separately. In a dry run the verbs become "would".
    for (const Holidays::Change &c : r.changes)
        out() << (dryRun ? "would set " : "set ") << dateText(c.entry) << ' ' << c.entry.title
              << (c.entry.tentative ? " (tentative)" : "") << ": was " << c.before << '\n';
    for (const QString &line : r.recorded)
        out() << "recorded: " << line << '\n';
    out() << (dryRun ? "Would change " : "Changed ") << r.changes.size() << " days, " << r.unchanged
          << " already so\n";
    return 0;
}

int generate(QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("year")))
        fail(QStringLiteral("calendar generate needs --year Y"));
    Holidays::GenerateOptions o;
    o.year = number(parser, QStringLiteral("year"), 1, 9999);
    if (parser.isSet(QStringLiteral("first-weekday")))
        o.firstWeekday = weekday(parser.value(QStringLiteral("first-weekday")));
    if (parser.isSet(QStringLiteral("leap")))
        o.leap = number(parser, QStringLiteral("leap"), 0, 1);
    if (parser.isSet(QStringLiteral("hours")))
        hoursMinutes(parser, QStringLiteral("hours"), &o.hour, &o.minute);
    // The two options must be given together or not at all: one without the other makes the isSet
    // values differ.
    if (parser.isSet(QStringLiteral("half-day")) != parser.isSet(QStringLiteral("half-hours")))
        fail(QStringLiteral("--half-day and --half-hours go together"));
    if (parser.isSet(QStringLiteral("half-day"))) {
        o.halfDay = weekday(parser.value(QStringLiteral("half-day")));
        hoursMinutes(parser, QStringLiteral("half-hours"), &o.halfHour, &o.halfMinute);
    }
    openDatabase(parser);
    // The generated year and the optional fixed holidays are committed together. A refused
    // fixed-holiday list throws before commit.
    Transaction tx;
    Holidays::generateYear(o);
    if (parser.isSet(QStringLiteral("with-fixed-holidays"))) {
        // The built-in list goes through the same CSV reader as an imported file and is applied
        // for real, never as a dry run. Reader and apply errors are joined one per line into a
        // single failure.
        const Holidays::Parsed list = Holidays::fromCsvText(Holidays::fixedHolidaysCsv());
        const Holidays::ImportResult r = Holidays::apply(o.year, list.entries, false);
        if (!list.errors.isEmpty() || !r.ok())
            fail((list.errors + r.errors).join(QLatin1Char('\n')));
    }
    tx.commit();
    // An option left unset is shown through the table calendar's proposal: a negative firstWeekday
    // or leap means it was not given. This matches the values that were used to generate the year.
    out() << "Generated the year " << o.year << " (first weekday "
          << (o.firstWeekday >= 0 ? o.firstWeekday : Holidays::proposedFirstWeekday(o.year)) << ", "
          << ((o.leap >= 0 ? o.leap == 1 : Holidays::proposedLeapYear(o.year)) ? "leap" : "common") << " year)"
          << (parser.isSet(QStringLiteral("with-fixed-holidays")) ? " with the fixed holidays" : "") << '\n';
    return 0;
}

int importHolidays(QCommandLineParser &parser, const QStringList &pos)
{
    // The expected positional arguments are holidays, import and FILE, which is three.
    if (pos.size() != 3)
        fail(QStringLiteral("calendar holidays import needs one file"));
    if (!parser.isSet(QStringLiteral("year")))
        fail(QStringLiteral("calendar holidays import needs --year Y"));
    const int year = number(parser, QStringLiteral("year"), 1, 9999);
    // The file is read and parsed before the database is opened, so a faulty file is reported,
    // with exit status 1, without touching the store.
    const Holidays::Parsed list = Holidays::readFile(pos[2]);
    if (!list.errors.isEmpty()) {
        Holidays::ImportResult r;
        r.errors = list.errors;
        return report(r, pos[2], false);
    }
    openDatabase(parser);
    const bool dryRun = parser.isSet(QStringLiteral("dry-run"));
    Holidays::ImportResult r;
    {
        // The inner block ends the ProgressLine's lifetime before report prints. The callback
        // passes each step's done and total to the line and returns true for every step.
        ProgressLine line(QStringLiteral("holidays"));
        r = Holidays::apply(year, list.entries, dryRun, [&](qint64 done, qint64 total) {
            line.update(done, total);
            return true;
        });
    }
    return report(r, pos[2], dryRun);
}
} // namespace

int runCalendarCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The standard working-time calendar.\n"
        "  calendar generate --year Y [--first-weekday N] [--leap 0|1] [--hours H:M]\n"
        "                    [--half-day WEEKDAY --half-hours H:M] [--with-fixed-holidays]\n"
        "      A new year as the standard-time form generates it: Fridays are holidays, the half-day weekday\n"
        "      gets its own time. The first weekday (1 Saturday .. 7 Friday) and the leap flag default to\n"
        "      the table calendar's; --with-fixed-holidays marks the fixed official holidays.\n"
        "  calendar holidays import FILE --year Y [--dry-run]\n"
        "      Marks the listed days as holidays with standard time 0:00 and their titles. FILE is a UTF-8\n"
        "      CSV with the columns Date (yyyy/mm/dd Jalali, or mm/dd for the year given), Title and\n"
        "      optional Tentative (0/1), or an iCalendar file (.ics) of all-day events (STATUS:TENTATIVE\n"
        "      marks a tentative one). A refused line and nothing is stored. Importing a date again with\n"
        "      Tentative 0 confirms it. Timesheet days already recorded on a date keep what was saved.\n"
        "  calendar propose --year Y\n"
        "      The first weekday and leap flag the table calendar gives for the year."));
    addDatabaseOption(parser);
    parser.addOption({QStringLiteral("year"), QStringLiteral("The Jalali year."), QStringLiteral("year")});
    parser.addOption({QStringLiteral("first-weekday"), QStringLiteral("Weekday of the year's first day."),
                      QStringLiteral("weekday")});
    parser.addOption({QStringLiteral("leap"), QStringLiteral("1 for a leap year, 0 for a common one."),
                      QStringLiteral("0|1")});
    parser.addOption({QStringLiteral("hours"), QStringLiteral("Standard time of a working day (default 8:00)."),
                      QStringLiteral("H:M")});
    parser.addOption({QStringLiteral("half-day"), QStringLiteral("The weekday with its own standard time."),
                      QStringLiteral("weekday")});
    parser.addOption({QStringLiteral("half-hours"), QStringLiteral("Standard time of the half-day weekday."),
                      QStringLiteral("H:M")});
    parser.addOption({QStringLiteral("with-fixed-holidays"), QStringLiteral("Mark the fixed official holidays.")});
    parser.addOption({QStringLiteral("dry-run"), QStringLiteral("Print what would change; store nothing.")});
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("generate, holidays import or propose"));
    if (const int status = parseOrExit(parser, args); status >= 0)
        return status;
    const QStringList pos = parser.positionalArguments();
    const QString action = pos.value(0);
    // generate and propose accept no extra positional argument. holidays import checks its own
    // count, so "generate x" falls through to the error below.
    if (action == QLatin1String("generate") && pos.size() == 1)
        return generate(parser);
    if (action == QLatin1String("holidays") && pos.value(1) == QLatin1String("import"))
        return importHolidays(parser, pos);
    if (action == QLatin1String("propose") && pos.size() == 1) {
        if (!parser.isSet(QStringLiteral("year")))
            fail(QStringLiteral("calendar propose needs --year Y"));
        // propose never opens the database: the answer is computed from the year alone.
        const int year = number(parser, QStringLiteral("year"), 1, 9999);
        out() << "first weekday " << Holidays::proposedFirstWeekday(year) << ", "
              << (Holidays::proposedLeapYear(year) ? "leap" : "common") << '\n';
        return 0;
    }
    // Any other action prints the help to standard error and exits with 2, the same status as a
    // parse error.
    QTextStream(stderr) << "error: calendar needs generate, holidays import or propose\n\n" << parser.helpText();
    return 2;
}
