// dorv-admin date: converts dates between the Jalali and the Gregorian calendar
// for scripts and administrators, with the same converters the program uses.
#include "commands.h"
#include "console.h"

#include "calendar/jalalicalendar.h"
#include "calendar/simplejalali.h"
#include "calendar/systemdate.h"
#include "common/outsidetext.h"
#include "common/persiantext.h"

#include <QFile>
#include <QTextStream>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Printed for "dorv-admin date --help", "-h" or "help".
const char16_t *const dateUsage =
    u"Usage: dorv-admin date <command> [options] [DATE...]\n"
    u"\n"
    u"Converts dates between the Jalali and the Gregorian calendar.\n"
    u"\n"
    u"Commands:\n"
    u"  to-gregorian [--simple|--table] [DATE...]  Jalali date (1403/01/01) to Gregorian (2024/03/20)\n"
    u"  to-jalali [--simple|--table] [DATE...]     Gregorian date (2024/03/20) to Jalali (1403/01/01)\n"
    u"  weekday DATE                                weekday of a Jalali date: its number\n"
    u"                                              (0 = Saturday ... 6 = Friday) and name\n"
    u"\n"
    u"Run \"dorv-admin date <command> --help\" for the details of a command.\n";

// runConvert fills %1 to %5 with the command name, the source and target calendar names, and one
// example date in each calendar.
const char16_t *const convertUsage =
    u"Usage: dorv-admin date %1 [--simple|--table] [DATE...]\n"
    u"\n"
    u"Converts %2 dates to %3 dates (%4 to %5).\n"
    u"\n"
    u"  --table   the table calendar: Jalali leap years from a fixed table (default);\n"
    u"            Jalali years 1197 to 1453 only\n"
    u"  --simple  the simple converter: day-of-year arithmetic; agrees with the table\n"
    u"            calendar from 1372/01/01 to 1407/12/29 and may be a day off outside\n"
    u"  --help    this text\n"
    u"\n"
    u"With no DATE the dates are read from standard input, one per line. Each input\n"
    u"gives one output line: the converted date, or \"error: \" and the reason. An empty\n"
    u"input line gives an empty output line. A Jalali date is exactly three numbers\n"
    u"separated by \"/\"; Gregorian dates are written yyyy/mm/dd.\n"
    u"\n"
    u"Exit status: 0 when every date converted, 1 when any failed, 2 for a usage error.\n";

const char16_t *const weekdayUsage =
    u"Usage: dorv-admin date weekday DATE\n"
    u"\n"
    u"Prints the weekday of a Jalali date (1403/01/01) in the table calendar: its\n"
    u"number, 0 = Saturday ... 6 = Friday, and its Persian name.\n"
    u"\n"
    u"Exit status: 0 on success, 1 for a date that is not valid, 2 for a usage error.\n";

// Standard output is flushed first, so dates already converted appear before the error message.
// The return value 2 is the usage-error exit status. With an empty command the hint points to
// "dorv-admin date --help".
int usageError(const QString &message, const QString &command)
{
    out().flush();
    err() << "dorv-admin date: " << message << "\n"
          << "Run \"dorv-admin date " << (command.isEmpty() ? QString() : command + u' ') << "--help\" for usage.\n";
    err().flush();
    return 2;
}

using Converter = std::function<QString(const QString &)>;

// The years the table calendar's leap-year table covers; outside them it would
// take every year as common, so the command refuses them.
constexpr int kTableFirstYear = 1197;
constexpr int kTableLastYear = 1453;

// A date as a message quotes it: a whole date is far shorter, and a line of a
// megabyte is repeated by its start only.
QString shown(const QString &text) { return OutsideText::quoted(text, 40); }

// Messages quote the input through shown, so a very long line is cut to its start.
QString notADate(const QString &text, const QString &why)
{
    return QStringLiteral("\"%1\" is not a Jalali date (yyyy/mm/dd): %2").arg(shown(text), why);
}

// Reads a Jalali date strictly: exactly three fields of decimal digits (Persian
// and Arabic-Indic digits too), each checked against 65535 before it is held in
// the 16 bits of the date records, and a month of 1 to 12.
TJalaliDate readJalali(const QString &text)
{
    // Persian digits become Latin before the split. "1403/1/1" gives three fields, while
    // "1403-01-01" gives one field and is refused.
    const QStringList fields = PersianText::toLatinDigits(text).split(u'/');
    if (fields.size() != 3)
        throw EConvertError(notADate(text, QStringLiteral("it has %1 fields, not 3").arg(fields.size())));
    static const char16_t *const names[] = {u"year", u"month", u"day"};
    int value[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromUtf16(names[i]);
        const QString &f = fields[i];
        if (f.isEmpty())
            throw EConvertError(notADate(text, QStringLiteral("the %1 is empty").arg(name)));
        // After the digit conversion only the ASCII digits 0 to 9 may remain, so signs, spaces and
        // letters are refused with their own message.
        for (const QChar c : f)
            if (c < u'0' || c > u'9')
                throw EConvertError(notADate(
                    text, QStringLiteral("the %1 \"%2\" is not a number").arg(name, OutsideText::quoted(f))));
        bool ok = false;
        // Eighteen decimal digits always fit in a qulonglong, so the 65535 check sees the real
        // value. A longer field skips conversion and counts as too large even when its value is
        // small: "0000000000000000001" (19 characters) is refused.
        const qulonglong n = f.size() <= 18 ? f.toULongLong(&ok) : 0;
        if (!ok || n > 65535)
            throw EConvertError(
                notADate(text, QStringLiteral("the %1 %2 is too large").arg(name, OutsideText::quoted(f))));
        value[i] = int(n);
    }
    // The day is checked only for being at least 1. Each caller checks it against the month length
    // of its own calendar.
    if (value[0] < 1)
        throw EConvertError(notADate(text, QStringLiteral("the year must be 1 or more")));
    if (value[1] < 1 || value[1] > 12)
        throw EConvertError(notADate(text, QStringLiteral("the month must be 1 to 12")));
    if (value[2] < 1)
        throw EConvertError(notADate(text, QStringLiteral("the day must be 1 or more")));
    // Every value was checked above to be at most 65535, so the narrowing to quint16 keeps it
    // whole.
    return {quint16(value[0]), quint16(value[1]), quint16(value[2])};
}

// A date of the table calendar: inside its years and a day its month has.
TJalaliDate readTableDate(const QString &text)
{
    const TJalaliDate j = readJalali(text);
    // Checked here because outside these years the table calendar would treat every year as
    // common.
    if (j.Year < kTableFirstYear || j.Year > kTableLastYear)
        throw EConvertError(QStringLiteral("\"%1\": the year %2 is outside the table calendar's years %3 to %4")
                                .arg(shown(text))
                                .arg(j.Year)
                                .arg(kTableFirstYear)
                                .arg(kTableLastYear));
    // The day limit comes from the table calendar for this year and month, so leap years follow
    // the table.
    const int days = JalaliMonthDays(j.Year, j.Month);
    if (j.Day > days)
        throw EConvertError(QStringLiteral("\"%1\" is not a valid Jalali date: month %2 of %3 has %4 days")
                                .arg(shown(text))
                                .arg(j.Month)
                                .arg(j.Year)
                                .arg(days));
    return j;
}

QString tableToGregorian(const QString &text)
{
    const TJalaliDate j = readTableDate(text);
    // The checked date is written again by FormatJalaliDate before the text converter reads it.
    // Inputs such as "1403/1/1" or Persian digits therefore reach the converter in the formatter's
    // form.
    return JalaliTextToGregorianText(FormatJalaliDate(j.Year, j.Month, j.Day));
}

QString simpleToGregorian(const QString &text)
{
    // The simple converter reads its fields by position: yyyy/mm/dd exactly.
    const QString latin = PersianText::toLatinDigits(text);
    // "1403/01/01" has 10 characters with '/' at positions 4 and 7 and passes. "1403/1/1" is
    // refused here, even though the table converter accepts it.
    if (latin.size() != 10 || latin[4] != u'/' || latin[7] != u'/')
        throw EConvertError(
            QStringLiteral("\"%1\" is not a Jalali date of 10 characters (yyyy/mm/dd)").arg(shown(text)));
    // The positional check does not reject letters or a month of 13; readJalali does.
    const TJalaliDate j = readJalali(text);
    // It knows no leap years: months 1 to 6 have 31 days, the others 30.
    const int days = j.Month <= 6 ? 31 : 30;
    if (j.Day > days)
        throw EConvertError(
            QStringLiteral("\"%1\" is not a valid Jalali date: month %2 has %3 days")
                .arg(shown(text))
                .arg(j.Month)
                .arg(days));
    // The Latin-digit text goes on, so the converter never sees Persian digits.
    return SimpleJalaliToGregorian(latin);
}

// A Gregorian date; a text longer than any date is refused by its start alone.
QDate readGregorian(const QString &text)
{
    // The 40-character limit keeps a huge line out of the parser; the message quotes only its
    // start.
    if (text.size() > 40)
        throw EConvertError(QStringLiteral("\"%1\" is not a valid date (yyyy/mm/dd)").arg(shown(text)));
    return SystemDate::parse(text);
}

QString tableToJalali(const QString &text)
{
    // The whole Gregorian date is converted first. The refusal depends on the Jalali year the date
    // falls in, not on the Gregorian year given.
    const TJalaliDate j = GregorianToJalali(fromQDate(readGregorian(text)));
    if (j.Year < kTableFirstYear || j.Year > kTableLastYear)
        throw EConvertError(QStringLiteral("\"%1\" falls in the Jalali year %2, outside the table calendar's years "
                                           "%3 to %4")
                                .arg(shown(text))
                                .arg(j.Year)
                                .arg(kTableFirstYear)
                                .arg(kTableLastYear));
    return FormatJalaliDate(j.Year, j.Month, j.Day);
}

QString simpleToJalali(const QString &text)
{
    const QDate date = readGregorian(text);
    quint16 year = quint16(date.year()), month = quint16(date.month()), day = quint16(date.day());
    return SimpleGregorianToJalali(year, month, day);
}

// One input, one output line; false when it failed.
bool convertLine(const Converter &convert, const QString &input)
{
    // Input that trims to nothing still writes an empty line, so output line N always answers
    // input line N.
    const QString text = trimControl(input);
    if (text.isEmpty()) {
        out() << '\n';
        return true;
    }
    // Failures go to standard output as "error: " lines, keeping the line-for-line pairing. Only
    // the exit status tells the caller of failure.
    try {
        out() << convert(text) << '\n';
        return true;
    } catch (const std::exception &e) {
        // An EConvertError gives its QString message. Any other std::exception falls back to
        // what(), decoded as UTF-8.
        const auto *convertError = dynamic_cast<const EConvertError *>(&e);
        out() << "error: " << (convertError ? convertError->message() : QString::fromUtf8(e.what())) << '\n';
        return false;
    }
}

// dorv-admin hands a --database given before the command on to the command;
// dates need no database, so it is taken off and ignored.
QStringList withoutDatabase(const QStringList &args)
{
    // "--database X", "-d X" and "--database=X" are all removed. A trailing "--database" with no
    // value only ends the loop.
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--database" || args[i] == u"-d")
            ++i; // and its value
        else if (!args[i].startsWith(u"--database="))
            rest << args[i];
    }
    return rest;
}

int runConvert(const QString &command, const QStringList &args)
{
    // runDateCommand calls this only for to-gregorian and to-jalali, so any other value means
    // to-jalali.
    const bool toGregorian = command == u"to-gregorian";
    bool simple = false, table = false, optionsDone = false;
    QStringList dates;
    for (const QString &a : args) {
        // Arguments not starting with "--" are dates, so "-x" is converted and fails as a date.
        // After "--", even "--5" is read as a date.
        if (optionsDone || !a.startsWith(u"--")) {
            dates << a;
        } else if (a == u"--") {
            optionsDone = true;
        } else if (a == u"--help") {
            out() << QString::fromUtf16(convertUsage)
                         .arg(command, toGregorian ? u"Jalali"_s : u"Gregorian"_s,
                              toGregorian ? u"Gregorian"_s : u"Jalali"_s,
                              toGregorian ? u"1403/01/01"_s : u"2024/03/20"_s,
                              toGregorian ? u"2024/03/20"_s : u"1403/01/01"_s);
            return 0;
        } else if (a == u"--simple") {
            simple = true;
        } else if (a == u"--table") {
            table = true;
        } else {
            return usageError(QStringLiteral("unknown option %1").arg(a), command);
        }
    }
    // Neither flag means the table converter, as the selection below shows.
    if (simple && table)
        return usageError(QStringLiteral("choose one of --simple and --table"), command);

    const Converter convert = toGregorian ? (simple ? Converter(simpleToGregorian) : Converter(tableToGregorian))
                                          : (simple ? Converter(simpleToJalali) : Converter(tableToJalali));
    bool allConverted = true;
    if (!dates.isEmpty()) {
        for (const QString &d : dates)
            allConverted = convertLine(convert, d) && allConverted;
    } else {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return usageError(QStringLiteral("cannot read standard input"), command);
        QTextStream in(&input);
        QString line;
        // readLineInto strips the line terminator and reads until end of input. Each line,
        // including empty ones, gives one output line.
        while (in.readLineInto(&line))
            allConverted = convertLine(convert, line) && allConverted;
    }
    out().flush();
    // Returns 1 if any one line failed, even when later lines converted.
    return allConverted ? 0 : 1;
}

int runWeekday(const QStringList &args)
{
    // "--help" anywhere among the arguments wins over a wrong number of dates.
    if (args.contains(u"--help"_s)) {
        out() << QString::fromUtf16(weekdayUsage);
        return 0;
    }
    if (args.size() != 1)
        return usageError(QStringLiteral("weekday takes exactly one DATE"), QStringLiteral("weekday"));
    // Reuses convertLine, so an invalid date prints an "error: " line on standard output and the
    // exit status is 1.
    const bool ok = convertLine(
        [](const QString &text) {
            const TJalaliDate j = readTableDate(text);
            // JalaliDayOfWeek counts Saturday as 0 to Friday as 6, which also indexes the name
            // table.
            const int weekday = JalaliDayOfWeek(j.Year, j.Month, j.Day);
            return QStringLiteral("%1 %2").arg(weekday).arg(JalaliWeekdayNames[weekday]);
        },
        args[0]);
    out().flush();
    return ok ? 0 : 1;
}
} // namespace

int runDateCommand(const QStringList &args)
{
    // The first argument is dropped, so the list starts with the subcommand. A --database anywhere
    // is removed first.
    const QStringList rest = withoutDatabase(args.mid(1));
    if (rest.isEmpty())
        return usageError(QStringLiteral("missing command"), QString());
    const QString command = rest[0];
    if (command == u"--help" || command == u"-h" || command == u"help") {
        out() << QString::fromUtf16(dateUsage);
        out().flush();
        return 0;
    }
    // Only the two known paths set status; any other command returns from the else branch first.
    int status;
    if (command == u"to-gregorian" || command == u"to-jalali")
        status = runConvert(command, rest.mid(1));
    else if (command == u"weekday")
        status = runWeekday(rest.mid(1));
    else
        return usageError(QStringLiteral("unknown command %1").arg(command), QString());
    // Flushed here because out() is one shared, buffered stream that lives until the program ends.
    out().flush();
    return status;
}
