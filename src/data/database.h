#pragma once
// The one shared connection of the whole run and the statement helpers that let
// the same statement text mean the same thing on SQLite and on PostgreSQL.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <stdexcept>

enum class Dialect { SQLite, PostgreSQL };

// A database failure carrying the driver's own text; shown as it stands by the
// general error display.
class DbError : public std::runtime_error {
public:
    // What callers may want to tell apart; most errors are Other.
    enum class Kind {
        Other,
        ReadOnly,        // the store can be read but not written (file, folder or medium)
        UniqueViolation, // a unique index or constraint refused the row
        Busy,            // another writer held the store longer than the busy timeout
        AuthenticationFailed, // the server refused the user name or password
        PermissionDenied,     // the server's grants or row policies refused the statement
    };
    explicit DbError(const QString &message, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind) {}
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    Kind m_kind;
};

// Where the data lives: a SQLite file path, or a PostgreSQL connection URL
// postgresql://user[:password]@host[:port]/dbname[?host=/socket/dir]; the user
// part ends at the last "@" before the host, so a password may hold "@" and "/".
struct StoreLocation {
    Dialect dialect = Dialect::SQLite;
    QString file;          // SQLite
    QString host;          // PostgreSQL host name or socket directory
    int port = 5432;
    QString databaseName;
    QString user;
    QString password;      // empty: DORV_DB_PASSWORD, else the server's own sources (~/.pgpass)

    // Throws DbError with a clear text for a malformed URL or an empty name;
    // the text never repeats a password written in the URL.
    static StoreLocation parse(const QString &text);
    // What is shown to users: never contains the password.
    QString display() const;
};

// Settings with the order command-line option, environment variable, default.
namespace Settings {
// The store named by --database, else DORV_DATABASE, else "Dorv.db". When the
// option was given (given = true) its value is used even when empty, so that
// StoreLocation::parse refuses it instead of falling back to the default.
QString databaseSpec(const QString &commandLineValue = QString(), bool given = false);
// The database password: DORV_DB_PASSWORD, else empty (the client library
// then looks in ~/.pgpass). There is no built-in password.
QString databasePassword();
// Administrator login names: DORV_ADMIN_NAMES (comma separated), else qv and QV.
QStringList administratorNames();
}

class Database {
public:
    // Sets where the shared connection points; closes an open one. Nothing is
    // opened here: the connection opens with the first statement.
    static void configure(const StoreLocation &location);
    static bool isConfigured();
    // Where the shared connection points now; on PostgreSQL its user may be the
    // logged-in person (useCredentials).
    static StoreLocation location();
    // The store as configured, before any person's credentials were put in.
    static StoreLocation configuredLocation();
    // Points the shared connection at the configured store as another database
    // user (a person's own role on PostgreSQL); closes an open connection.
    static void useCredentials(const QString &user, const QString &password);
    static Dialect dialect();

    // Opens the shared connection now. The store must already be this system's
    // database (Schema::check): a store without its tables, or one written by a
    // newer program, is refused with a message naming it, and nothing is written
    // to it. An older version of this system's schema is upgraded in place.
    // A SQLite file that does not exist is an error. open(true) is initialize().
    static void open(bool createIfMissing = false);
    // The same without the upgrade of an older version of this system's
    // schema: for mending what an upgrade step refuses (duplicate days, say),
    // which only runs once they are mended.
    static void openAsStored();
    // What `dorv-admin init` does: opens the store (a missing SQLite file is
    // created) and creates the schema in an empty store, adopts the tables of an
    // older program that kept no version row, or upgrades an older version
    // (Schema::initialize). The connection stays open.
    static void initialize();
    static bool isOpen();
    static void close();

    // The shared connection, opened on first use. Throws DbError.
    static QSqlDatabase connection();

    // Prepares a statement written for both stores (see data/statement.h), anew
    // on every call: for statements run once. Statements run often go through
    // Statement (data/statement.h), which is written portably and prepared once
    // per connection.
    static QSqlQuery prepare(const QString &statement);
    // Executes a prepared query; throws DbError with the driver's text.
    static void exec(QSqlQuery &query);
    // Prepares, binds the given named values and executes.
    static QSqlQuery run(const QString &statement,
                         const QList<QPair<QString, QVariant>> &values = {});

    // Transactions on the shared connection. On SQLite a transaction takes the
    // write lock at its start (BEGIN IMMEDIATE), so a transaction that reads and
    // then writes waits for another writer (the busy timeout) instead of failing
    // halfway. A COMMIT that fails rolls the transaction back before it throws.
    static bool inTransaction();
    static void begin();
    static void commit();
    static void rollback();

    // After rows were written with explicit keys, the store's own counter must
    // go past them (PostgreSQL identity columns do not follow explicit values).
    static void syncIdentity(const QString &table, const QString &keyColumn);

    static QString connectionName();

    // A second connection under its own name, with the same settings as the
    // shared one (busy timeout, password), for work that reads one store while
    // writing another. No schema check is made and nothing is written; the
    // caller closes it with closeAdditional. Throws DbError.
    static QSqlDatabase openAdditional(const QString &name, const StoreLocation &location,
                                       bool createIfMissing = false);
    static void closeAdditional(const QString &name);

    // The DbError for a driver error: a write refused because the store is
    // read-only, or that waited out the busy timeout behind another writer,
    // gets a Persian text the users can act on; a unique violation is marked so
    // callers can say what was duplicated.
    static DbError error(const QSqlError &error, const QString &context = QString());
};

// Begins a transaction unless one is open; rolls back on scope exit unless committed.
class Transaction {
public:
    Transaction();
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    bool m_owner = false;
    bool m_done = false;
};


