// dorv-admin: the outside door for what no form creates (the database itself,
// users, project types, projects and allocation titles), a demo office, and
// Jalali date conversion for scripts.
#include "commands.h"
#include "reportpdf.h"
#include "data/database.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
// Printed to standard error with exit status 2 when no command is given or the command is unknown,
// and to standard output with status 0 for --help, -h or help.
const char *kUsage =
    "Usage: dorv-admin COMMAND [options]\n"
    "\n"
    "Commands:\n"
    "  init      create the database, take over an older program's tables, or upgrade it in place\n"
    "  user      add, list and change users (add, list, set-supervisor, clear-supervisor, reset-password)\n"
    "  import    import project types, projects or allocation titles from CSV\n"
    "  demo      fill an empty database with a small demo office and print its logins\n"
    "  date      convert dates between the Jalali and Gregorian calendars\n"
    "  days      import, export, delete timesheet days; list duplicate days\n"
    "  month     the office's month: status of every person, approve, reopen, history\n"
    "  report    a person's month as text, JSON, CSV or XLSX (report month --help)\n"
    "  calendar  generate a standard-time year, import its holidays from CSV or iCalendar\n"
    "  backup    a consistent copy of the store into a new SQLite file\n"
    "  copy      copy every table into an empty store (a SQLite file or a PostgreSQL server)\n"
    "  check     the store's integrity and the references between its tables\n"
    "\n"
    "The database is named by --database, else the DORV_DATABASE environment variable, else Dorv.db\n"
    "in the current directory: a SQLite file path or a postgresql://user@host:port/name URL (the password\n"
    "comes from DORV_DB_PASSWORD). On PostgreSQL a command with --as USER connects as that user's own\n"
    "database role and needs that user's password (DORV_DB_PASSWORD, else a prompt); the others connect\n"
    "as the URL's user. Run 'dorv-admin COMMAND --help' for a command's options.\n";
}

int main(int argc, char **argv)
{
    // Held in app until main returns, so the application object outlives every command run below.
    const auto app = ReportPdf::createApplication(argc, argv); // GUI only for --pdf (fonts)
    QCoreApplication::setApplicationName(QStringLiteral("dorv-admin"));
    QStringList args = QCoreApplication::arguments();
    // QCoreApplication::arguments() starts with the program path; dropping it leaves the command
    // word first.
    args.removeFirst();
    QTextStream err(stderr);
    // Exit status 2 marks a usage mistake; errors raised while a command runs exit with 1.
    if (args.isEmpty()) {
        err << kUsage;
        return 2;
    }
    // A --database given before the command belongs to the command.
    QStringList leading;
    // Moves database options that come before the command to just after it, each with its separate
    // value unless written with '='. Example: 'dorv-admin -d x.db month status' becomes 'month -d
    // x.db status'.
    while (!args.isEmpty() && (args.first() == QLatin1String("--database") || args.first() == QLatin1String("-d") ||
                               args.first().startsWith(QLatin1String("--database=")))) {
        leading << args.takeFirst();
        // A trailing -d or --database with nothing after it is moved alone; args is then empty and
        // the usage below is printed.
        if (!leading.last().contains(QLatin1Char('=')) && !args.isEmpty())
            leading << args.takeFirst();
    }
    // The command word keeps first place because each command's QCommandLineParser takes the first
    // entry as the program name and skips it.
    if (!args.isEmpty())
        args = QStringList{args.first()} + leading + args.mid(1);
    if (args.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const QString command = args.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    // Failures thrown by any command end here as one 'error:' line and exit status 1; DbError is
    // caught before the general std::exception.
    try {
        if (command == QLatin1String("init"))
            return runInitCommand(args);
        if (command == QLatin1String("user"))
            return runUserCommand(args);
        if (command == QLatin1String("import"))
            return runImportCommand(args);
        if (command == QLatin1String("demo"))
            return runDemoCommand(args);
        if (command == QLatin1String("date"))
            return runDateCommand(args);
        if (command == QLatin1String("days"))
            return runDaysCommand(args);
        if (command == QLatin1String("report"))
            return runReportCommand(args);
        if (command == QLatin1String("month"))
            return runMonthCommand(args);
        if (command == QLatin1String("calendar"))
            return runCalendarCommand(args);
        if (command == QLatin1String("backup"))
            return runBackupCommand(args);
        if (command == QLatin1String("copy"))
            return runCopyCommand(args);
        if (command == QLatin1String("check"))
            return runCheckCommand(args);
    } catch (const DbError &e) {
        err << "error: " << e.message() << '\n';
        return 1;
    } catch (const std::exception &e) {
        err << "error: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    // Reached only when no command name matched, since every matched branch returns.
    err << "error: unknown command '" << command << "'\n\n" << kUsage;
    return 2;
}
