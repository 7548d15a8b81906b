// backup, copy and check: a store saved, moved to another store, and examined.
#include "commands.h"
#include "console.h"
#include "progressline.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/storecheck.h"
#include "data/storecopy.h"
#include "accounts/pgroles.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <stdexcept>

namespace {
// The --database value and whether it was given go to Settings::databaseSpec, which picks the
// store; the result is parsed into a StoreLocation for each command.
StoreLocation sourceStore(const QCommandLineParser &parser)
{
    return StoreLocation::parse(Settings::databaseSpec(parser.value(QStringLiteral("database")),
                                                       parser.isSet(QStringLiteral("database"))));
}
} // namespace

// Parses its own arguments and needs exactly one positional file name, copying the store into it
// while a progress line runs; a non-negative status from parseOrExit ends the command before any
// work.
int runBackupCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "backup FILE: a consistent copy of the store into the new SQLite file FILE while others keep working.\n"
        "Restore it with 'dorv-admin copy --database FILE --to STORE' into an empty store."));
    addDatabaseOption(parser);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The new SQLite file."));
    if (int status = parseOrExit(parser, args); status >= 0)
        return status;
    const QStringList pos = parser.positionalArguments();
    // Zero names and two names both throw.
    if (pos.size() != 1)
        throw std::runtime_error("backup needs one new file name");
    const StoreLocation source = sourceStore(parser);
    {
        // A SQLite source is counted in bytes, any other dialect in rows.
        ProgressLine line(source.dialect == Dialect::SQLite ? QStringLiteral("backup bytes") : QStringLiteral("backup rows"));
        StoreCopy::backup(source, pos[0], [&](qint64 done, qint64 total) { line.update(done, total); });
    }
    // The file name is parsed as a store location only to print it the way display() writes it.
    out() << "Backup written: " << StoreLocation::parse(pos[0]).display() << '\n';
    return 0;
}

int runCopyCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "copy --to STORE: every table of the store, identifiers kept, into an empty store of either kind\n"
        "(a SQLite file or a postgresql:// URL), in one transaction; row counts and a checksum per table are\n"
        "compared before it is committed. A target that holds rows is refused."));
    addDatabaseOption(parser);
    parser.addOption({QStringLiteral("to"), QStringLiteral("The empty target store."), QStringLiteral("store")});
    if (int status = parseOrExit(parser, args); status >= 0)
        return status;
    // Stray positional arguments are refused first, then a missing --to, both before either store
    // location is parsed.
    if (!parser.positionalArguments().isEmpty())
        throw std::runtime_error("copy takes no arguments besides --to");
    if (!parser.isSet(QStringLiteral("to")))
        throw std::runtime_error("copy needs --to STORE");
    const StoreLocation source = sourceStore(parser);
    const StoreLocation target = StoreLocation::parse(parser.value(QStringLiteral("to")));
    QList<StoreCopy::TableSummary> tables;
    {
        ProgressLine line(QStringLiteral("copy rows"));
        // copy returns one summary per table, printed only after the progress line has closed.
        tables = StoreCopy::copy(source, target, [&](qint64 done, qint64 total) { line.update(done, total); });
    }
    qint64 rows = 0;
    for (const auto &t : tables) {
        out() << t.table << ": " << t.rows << " rows, checksum " << t.checksum << '\n';
        rows += t.rows;
    }
    out() << "Copied " << rows << " rows to " << target.display() << '\n';
    // Only a PostgreSQL target gets roles. The target is configured and opened, and syncRoles runs
    // in a transaction committed before close. Its count of users still waiting to set a password
    // is printed only when above zero.
    if (target.dialect == Dialect::PostgreSQL) {
        // The copied users get their login roles; a digest becomes the role's
        // password at the user's first login.
        Database::configure(target);
        Database::open();
        Transaction tx;
        const int pending = PgRoles::syncRoles();
        tx.commit();
        Database::close();
        if (pending > 0)
            out() << pending << " user(s) set their database role's password at their first login\n";
    }
    return 0;
}

// Prints every passed check as ok and every finding as FAULT, then returns 1 when there is at
// least one finding and 0 otherwise, so scripts can test the exit status.
int runCheckCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "check: the store's integrity (SQLite's integrity check), its schema version, allocation rows without\n"
        "their day, days without a calendar day and duplicate days. Reads only; exits 1 when anything is wrong."));
    addDatabaseOption(parser);
    if (int status = parseOrExit(parser, args); status >= 0)
        return status;
    if (!parser.positionalArguments().isEmpty())
        throw std::runtime_error("check takes no arguments");
    const StoreLocation store = sourceStore(parser);
    const StoreCheck::Report report = StoreCheck::run(store);
    for (const QString &p : report.passed)
        out() << "ok: " << p << '\n';
    for (const StoreCheck::Finding &f : report.findings)
        out() << "FAULT: " << f.what << ": " << f.where << '\n';
    out() << (report.findings.isEmpty() ? "The store is sound: " : "Faults found in ") << store.display() << '\n';
    return report.findings.isEmpty() ? 0 : 1;
}
