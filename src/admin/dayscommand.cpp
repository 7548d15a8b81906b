// days: timesheet days in and out as CSV, through the same core as the form.
#include "commands.h"
#include "csv.h"
#include "common/atomicfile.h"
#include "common/outsidetext.h"
#include "progressline.h"
#include "data/database.h"
#include "timesheet/dayimport.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringDecoder>
#include <QTextStream>
#include <stdexcept>

namespace {
// Each field is quoted by OutsideText::csvField, the fields are joined by commas, and the row ends
// in CRLF.
QString csvLine(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << OutsideText::csvField(f);
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

// pos[0] is the action word "import" and pos[1] is the CSV path.
int importDays(QCommandLineParser &parser, const QStringList &pos)
{
    if (pos.size() != 2)
        throw std::runtime_error("days import needs a CSV file");
    // The imported days are recorded under this user, so an empty --as is refused before the file
    // is read.
    const QString asUser = parser.value(QStringLiteral("as"));
    if (asUser.isEmpty())
        throw std::runtime_error("days import needs --as USER: the user who records the days");
    QFile file(pos[1]);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(pos[1], file.errorString()).toStdString());
    // The whole file is decoded at once. Any byte sequence that is not UTF-8 sets hasError, and
    // the file is refused.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        throw std::runtime_error(QStringLiteral("%1 is not UTF-8 text").arg(pos[1]).toStdString());
    // A leading byte order mark is dropped, so it does not become part of the first header name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<CsvRecord> records;
    // An unclosed quote is reported like a refused row: on stderr with "Nothing was stored.",
    // returning 1 instead of throwing.
    try {
        records = parseCsv(text);
    } catch (const std::runtime_error &e) {
        // A file cut off inside a quoted field: refused as a bad row is.
        QTextStream(stderr) << "error: " << QString::fromUtf8(e.what()) << "\nNothing was stored.\n";
        return 1;
    }
    // The first record is the header and must exist, even when no days follow.
    if (records.isEmpty())
        throw std::runtime_error(QStringLiteral("%1 is empty: a header row is needed").arg(pos[1]).toStdString());
    QList<DayTableRow> rows;
    // Data rows start after the header, and each keeps its source line for DayTable's messages.
    for (qsizetype i = 1; i < records.size(); ++i)
        rows << DayTableRow{records[i].line, records[i].fields};

    // The database is opened only after the whole file has parsed.
    openDatabaseAs(parser, asUser);
    DayImportResult r;
    {
        ProgressLine line(QStringLiteral("days import"));
        // --replace is passed through. The callback forwards done and total counts to the progress
        // line.
        r = DayTable::importRows(records[0].fields, rows, asUser, parser.isSet(QStringLiteral("replace")),
                                 [&](qint64 done, qint64 total) { line.update(done, total); });
    }
    QTextStream err(stderr);
    // Warnings are printed whether or not the import succeeded; only errors make the result fail
    // with exit status 1.
    for (const QString &w : r.warnings)
        err << w << '\n';
    for (const QString &e : r.errors)
        err << "error: " << e << '\n';
    if (!r.ok()) {
        err << "Nothing was stored.\n";
        return 1;
    }
    QTextStream(stdout) << "Stored " << r.stored << " days\n";
    return 0;
}

int exportDays(QCommandLineParser &parser, const QStringList &pos)
{
    // pos[0] is "export", so one extra argument at most: the output file.
    if (pos.size() > 2)
        throw std::runtime_error("days export takes at most one file");
    DayExportFilter filter;
    filter.person = parser.value(QStringLiteral("person"));
    // The loop visits --year and then --month, writing each given value through its pointer into
    // the filter. An unset option leaves that field as the filter has it. "0", "-3" or "abc" are
    // refused.
    for (auto [name, target] : {std::pair{QStringLiteral("year"), &filter.year},
                                std::pair{QStringLiteral("month"), &filter.month}}) {
        if (!parser.isSet(name))
            continue;
        bool ok = false;
        *target = parser.value(name).toInt(&ok);
        if (!ok || *target <= 0)
            throw std::runtime_error(QStringLiteral("--%1 must be a positive number").arg(name).toStdString());
    }
    // Export opens the database without a user, unlike import.
    openDatabase(parser);
    QList<QStringList> rows;
    {
        ProgressLine line(QStringLiteral("days export"));
        rows = DayTable::exportRows(filter, [&](qint64 done, qint64 total) { line.update(done, total); });
    }
    // The header row comes from DayTable::exportColumns, and each exported row follows in order.
    QString text = csvLine(DayTable::exportColumns());
    for (const QStringList &row : rows)
        text += csvLine(row);
    // With a file, the text is written through AtomicFile and the count goes to stderr. Without
    // one, the raw UTF-8 bytes go to standard output and no count is printed.
    if (pos.size() == 2) {
        QString error;
        if (!AtomicFile::write(pos[1], text.toUtf8(), &error))
            throw std::runtime_error(error.toStdString());
        QTextStream(stderr) << "Exported " << rows.size() << " days\n";
    } else {
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        out.write(text.toUtf8());
    }
    return 0;
}
} // namespace

// Both are defined in daysmaintenance.cpp; delete and duplicates read their options from this same
// parser.
int deleteDayCommand(QCommandLineParser &parser);
int listDuplicateDaysCommand(QCommandLineParser &parser);

int runDaysCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Timesheet days in and out as CSV (UTF-8, a header row naming the columns, any order).\n"
        "  days import FILE --as USER [--replace]\n"
        "      Each row is a new day, handled as the form handles one: PersonalCode and Date (yyyy/mm/dd)\n"
        "      are required; the entered amounts by their column names (StartHour, StartMinute, ...), the\n"
        "      flags (MEstehghaghi, MamoriatRoozane, ...: 1 set, 0 or empty not), Tozihat, and Allocations\n"
        "      as ProjectDetailID/ActivityPartID/hours/minutes rows separated by ';'. Holiday work comes\n"
        "      from the calendar. One refused row and nothing of the file is stored.\n"
        "  days export [--person P] [--year Y] [--month M] [FILE]\n"
        "      The same columns plus the computed amounts and references; standard output without FILE.\n"
        "  days delete --person P --date yyyy/mm/dd --as USER [--yes]\n"
        "      Deletes the person's day with its allocation rows, after a question (No unless answered y;\n"
        "      --yes answers it). Only a supervisor deletes another person's day or one in a month the\n"
        "      supervisor approved.\n"
        "  days duplicates\n"
        "      Lists every person and date with more than one day (exit 1 when there are any); an older\n"
        "      database holding such days is upgraded once they are deleted."));
    addDatabaseOption(parser);
    parser.addOption({QStringLiteral("as"), QStringLiteral("The user who records the imported days."),
                      QStringLiteral("user")});
    parser.addOption({QStringLiteral("replace"),
                      QStringLiteral("Rewrite a day already stored for the person and date under its identifier.")});
    parser.addOption({QStringLiteral("person"), QStringLiteral("Export only this person's days (delete: whose day)."),
                      QStringLiteral("code")});
    parser.addOption({QStringLiteral("date"), QStringLiteral("delete: the day's Jalali date yyyy/mm/dd."),
                      QStringLiteral("date")});
    parser.addOption({QStringLiteral("yes"), QStringLiteral("delete: answer the question with yes.")});
    parser.addOption({QStringLiteral("year"), QStringLiteral("Export only this Jalali year."), QStringLiteral("year")});
    parser.addOption({QStringLiteral("month"), QStringLiteral("Export only this month."), QStringLiteral("month")});
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("import, export, delete or duplicates"));
    // A non-negative result from parseOrExit is the exit status to return at once; a negative one
    // means go on.
    if (const int status = parseOrExit(parser, args); status >= 0)
        return status;
    const QStringList pos = parser.positionalArguments();
    // import and export check their own number of positional arguments. delete and duplicates need
    // the action word alone, so "delete x" falls through to the error below.
    if (!pos.isEmpty() && pos[0] == QLatin1String("import"))
        return importDays(parser, pos);
    if (!pos.isEmpty() && pos[0] == QLatin1String("export"))
        return exportDays(parser, pos);
    if (pos.size() == 1 && pos[0] == QLatin1String("delete"))
        return deleteDayCommand(parser);
    if (pos.size() == 1 && pos[0] == QLatin1String("duplicates"))
        return listDuplicateDaysCommand(parser);
    // No action, or an unknown one, prints the help to stderr with exit status 2.
    QTextStream(stderr) << "error: days needs import, export, delete or duplicates\n\n" << parser.helpText();
    return 2;
}
