// dorv-admin report month: the month as the report form shows it, for payroll
// and scripts, read through the same month query.
#include "commands.h"
#include "console.h"
#include "progressline.h"
#include "reportpdf.h"

#include "common/atomicfile.h"
#include "common/persiantext.h"
#include "data/database.h"
#include "report/monthexport.h"
#include "report/monthquery.h"
#include "report/officepdf.h"
#include "report/reportstore.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {
// Usage mistakes print the message and the full help to standard error and exit 2.
int usageError(const QString &message, const QCommandLineParser &parser)
{
    err() << "dorv-admin report: " << message << "\n\n" << parser.helpText();
    return 2;
}

// A number in range (Persian digits accepted); empty stays empty.
bool validNumber(const QString &text, int low, int high)
{
    // Empty input passes because an empty filter field means every person, year or month. Example:
    // '۱۴۰۵' becomes 1405 and passes for a year; '0' or '13' fails for a month.
    if (trimControl(text).isEmpty())
        return true;
    bool ok = false;
    const int n = PersianText::toLatinDigits(trimControl(text)).toInt(&ok);
    return ok && n >= low && n <= high;
}

// Written through AtomicFile; a failure is thrown as a runtime_error, which main reports with exit
// status 1.
void writeFile(const QString &path, const QByteArray &data)
{
    QString error;
    if (!AtomicFile::write(path, data, &error))
        throw std::runtime_error(error.toStdString());
}
} // namespace

// Parses and validates the options, runs the month query once, turns an empty result into an error
// when the filter names something that does not exist, and then writes exactly one output.
int runReportCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "report month: a person's month with its days, allocations, totals, projects and approvals.\n"
        "Without --person every person, without --month every month, without --year every year\n"
        "(month 7 without a year lists month 7 of every year). Plain text by default.\n"
        "With --year and --month but no --person, --json gives an array with one object per person\n"
        "who has days in the month, --pdf prints each of them on pages of their own (own header,\n"
        "totals and signature lines), --xlsx adds a summary sheet with one line per person (totals and\n"
        "approvals) before the day sheets; --csv lists the days of all of them with their person columns.\n"
        "A user name that does not exist, or a year or month the calendar does not have, is an error;\n"
        "a known person's month without days is an empty report."));
    addDatabaseOption(parser);
    parser.addPositionalArgument(QStringLiteral("month"), QStringLiteral("The subcommand: month."));
    parser.addOption({QStringLiteral("person"), QStringLiteral("The person's user name."), QStringLiteral("USER")});
    parser.addOption({QStringLiteral("year"), QStringLiteral("The Jalali year, e.g. 1405."), QStringLiteral("Y")});
    parser.addOption({QStringLiteral("month"), QStringLiteral("The month, 1 to 12."), QStringLiteral("M")});
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print the month as one JSON object.")});
    parser.addOption({QStringLiteral("csv"), QStringLiteral("Write the day list and a totals line as CSV."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("xlsx"),
                      QStringLiteral("Write a workbook: days, allocations and totals sheets."), QStringLiteral("FILE")});
    ReportPdf::addOption(parser);
    parser.addHelpOption();
    // Parse errors exit 2 with the help text; --help prints to standard output and exits 0.
    if (!parser.parse(args))
        return usageError(parser.errorText(), parser);
    if (parser.isSet(QStringLiteral("help"))) {
        out() << parser.helpText();
        return 0;
    }
    const QStringList pos = parser.positionalArguments();
    // The command word 'report' was taken as the program name, so the single positional argument
    // must be 'month'.
    if (pos.size() != 1 || pos.at(0) != QLatin1String("month"))
        return usageError(QStringLiteral("the only subcommand is 'month'"), parser);
    // Each set flag counts as 1, so two output options give 2 and are refused; at most one branch
    // of the output chain below can then be chosen.
    const int outputs = int(parser.isSet(QStringLiteral("json"))) + int(parser.isSet(QStringLiteral("csv"))) +
                        int(parser.isSet(QStringLiteral("xlsx"))) + int(ReportPdf::isSet(parser));
    if (outputs > 1)
        return usageError(QStringLiteral("give at most one of --json, --csv, --xlsx and --pdf"), parser);
    // The filter keeps the raw text; only the range is checked here, and the later checks read
    // month.filter as returned by the query.
    MonthFilter filter{parser.value(QStringLiteral("person")), parser.value(QStringLiteral("year")),
                       parser.value(QStringLiteral("month"))};
    if (!validNumber(filter.year, 1, 9999))
        return usageError(QStringLiteral("--year takes a year such as 1405"), parser);
    if (!validNumber(filter.month, 1, 12))
        return usageError(QStringLiteral("--month takes a month from 1 to 12"), parser);

    openDatabase(parser);
    const MonthResult month = MonthQuery::run(filter);
    // An empty month of a known person is a real answer; a mistyped user name or
    // a month the calendar does not have is not, and no file is written for it.
    if (month.days.isEmpty()) {
        // Reached only when no days came back: the person is checked first, then the calendar.
        const MonthFilter &f = month.filter;
        if (!f.personCode.isEmpty() && ReportStore::personNames(f.personCode).isEmpty())
            throw std::runtime_error(QStringLiteral("no user named '%1'").arg(f.personCode).toStdString());
        if ((!f.year.isEmpty() || !f.month.isEmpty()) && !ReportStore::calendarHas(f)) {
            // Example: only --year 1405 gives 'year 1405'; only --month 7 gives 'month 7 in any
            // year'.
            const QString what = f.month.isEmpty()  ? QStringLiteral("year %1").arg(f.year)
                                 : f.year.isEmpty() ? QStringLiteral("month %1 in any year").arg(f.month)
                                                    : QStringLiteral("month %1 of %2").arg(f.month, f.year);
            throw std::runtime_error(QStringLiteral("the calendar has no %1").arg(what).toStdString());
        }
    }
    // The whole office's month: each person with days in it on their own.
    const bool office = filter.personCode.isEmpty() && !month.filter.year.isEmpty() && !month.filter.month.isEmpty();
    // office means no --person and both a year and a month; persons is filled only for office
    // --json, --pdf or --xlsx and stays empty otherwise, so --csv and plain text keep the combined
    // month.
    QList<MonthResult> persons;
    if (office && (parser.isSet(QStringLiteral("json")) || ReportPdf::isSet(parser) ||
                   parser.isSet(QStringLiteral("xlsx")))) {
        // Person codes come from the day rows without duplicates and are sorted, so the per-person
        // reports follow code order.
        QStringList codes;
        for (const DayRow &d : month.days) {
            const QString code = d.value(QStringLiteral("PersonalCode")).toString();
            if (!codes.contains(code))
                codes << code;
        }
        std::sort(codes.begin(), codes.end());
        // The progress line lives only in this block, so its closing newline is written before any
        // report output.
        ProgressLine line(QStringLiteral("persons"));
        persons = *OfficeReport::readMonths(codes, month.filter.year.toInt(), month.filter.month.toInt(),
                                            [&](qint64 done, qint64 total) {
                                                line.update(done, total);
                                                return true;
                                            });
    }
    // Office JSON and PDF are checked before the single-month formats; office XLSX falls to the
    // branch below, which gets persons for its summary sheet.
    if (office && parser.isSet(QStringLiteral("json"))) {
        QJsonArray all;
        for (const MonthResult &m : std::as_const(persons))
            all << MonthExport::toJson(m);
        out() << QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented));
    } else if (office && ReportPdf::isSet(parser)) {
        ReportPdf::writeOffice(parser, persons);
    } else if (parser.isSet(QStringLiteral("json"))) {
        out() << QString::fromUtf8(QJsonDocument(MonthExport::toJson(month)).toJson(QJsonDocument::Indented));
    } else if (parser.isSet(QStringLiteral("csv"))) {
        writeFile(parser.value(QStringLiteral("csv")), MonthExport::toCsv(month).toUtf8());
        // The day count is of the combined month, which holds all persons' days together when no
        // --person is given.
        out() << month.days.size() << " days written to " << parser.value(QStringLiteral("csv")) << '\n';
    } else if (ReportPdf::isSet(parser)) {
        ReportPdf::write(parser, month);
    } else if (parser.isSet(QStringLiteral("xlsx"))) {
        MonthExport::writeXlsx(month, parser.value(QStringLiteral("xlsx")), persons);
        out() << month.days.size() << " days written to " << parser.value(QStringLiteral("xlsx")) << '\n';
    } else {
        out() << MonthExport::toText(month);
    }
    return 0;
}
