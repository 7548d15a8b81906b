#pragma once
// The subcommands of dorv-admin. Each takes its arguments starting with the
// command name (args[0]) and returns the process exit status; errors are
// printed to standard error and give a non-zero status.

#include <QStringList>

int runInitCommand(const QStringList &args);
int runUserCommand(const QStringList &args);
int runImportCommand(const QStringList &args);
int runDemoCommand(const QStringList &args);
int runDateCommand(const QStringList &args);
int runDaysCommand(const QStringList &args);
int runReportCommand(const QStringList &args);
int runMonthCommand(const QStringList &args);
int runBackupCommand(const QStringList &args);
int runCopyCommand(const QStringList &args);
int runCheckCommand(const QStringList &args);
int runCalendarCommand(const QStringList &args);

// Shared by the commands that use the database: --database, else
// DORV_DATABASE, else Dorv.db. Opens the shared connection (throws DbError).
class QCommandLineParser;
void addDatabaseOption(QCommandLineParser &parser);
// Adds --help and parses a subcommand's options; prints the help or the error
// and returns the exit status when the command must not go on, else -1.
int parseOrExit(QCommandLineParser &parser, const QStringList &args);
void openDatabase(QCommandLineParser &parser, bool createIfMissing = false);

// Reads a password from the terminal without echo, or one line of standard input.
QString readPassword(const QString &prompt);
