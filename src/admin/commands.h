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
// For a command that acts for a user (--as). On PostgreSQL the connection is
// that user's own role, proved by the user's password (DORV_DB_PASSWORD, else
// a prompt without echo, else one line of standard input), so that what is
// recorded as theirs was done by them and the server's rules for them apply.
// On SQLite the same as openDatabase: whoever can open the file acts for anyone.
// asStored: no upgrade of an older schema (Database::openAsStored).
void openDatabaseAs(QCommandLineParser &parser, const QString &asUser, bool asStored = false);

// Reads a password from the terminal without echo, or one line of standard input.
QString readPassword(const QString &prompt);
// The same, asked once (a password to prove, not a new one).
QString readSecret(const QString &prompt);
