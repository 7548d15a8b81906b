#pragma once
// The one shared connection of the whole run and the statement helpers that let
// the same statement text mean the same thing on SQLite and on PostgreSQL.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <stdexcept>

enum class Dialect { SQLite, PostgreSQL };

// A database failure carrying the driver's own text; shown as it stands by the
// general error display.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Where the data lives: a SQLite file path, or a PostgreSQL connection URL
// postgresql://user[:password]@host[:port]/dbname[?host=/socket/dir].
struct StoreLocation {
    Dialect dialect = Dialect::SQLite;
    QString file;          // SQLite
    QString host;          // PostgreSQL host name or socket directory
    int port = 5432;
    QString databaseName;
    QString user;
    QString password;      // empty: the configured database password is used

    // Throws DbError with a clear text for a malformed URL.
    static StoreLocation parse(const QString &text);
    // What is shown to users: never contains the password.
    QString display() const;
};

// Settings with the order command-line option, environment variable, default.
namespace Settings {
// The store named by --database, else DORV_DATABASE, else "Dorv.db".
QString databaseSpec(const QString &commandLineValue = QString());
// The database password: DORV_DB_PASSWORD, else the built-in default.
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
    static StoreLocation location();
    static Dialect dialect();

    // Opens the shared connection now. A SQLite file that does not exist is an
    // error unless createIfMissing. The schema is created or upgraded in place.
    static void open(bool createIfMissing = false);
    static bool isOpen();
    static void close();

    // The shared connection, opened on first use. Throws DbError.
    static QSqlDatabase connection();

    // Prepares a statement written in the system's SQL (see Sql::adapt).
    static QSqlQuery prepare(const QString &statement);
    // Executes a prepared query; throws DbError with the driver's text.
    static void exec(QSqlQuery &query);
    // Prepares, binds the given named values and executes.
    static QSqlQuery run(const QString &statement,
                         const QList<QPair<QString, QVariant>> &values = {});

    // Transactions on the shared connection.
    static bool inTransaction();
    static void begin();
    static void commit();
    static void rollback();

    // After rows were written with explicit keys, the store's own counter must
    // go past them (PostgreSQL identity columns do not follow explicit values).
    static void syncIdentity(const QString &table, const QString &keyColumn);

    static QString connectionName();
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

namespace Sql {
// Rewrites a statement in the system's SQL for a store:
//  - "select [distinct] top N ..." becomes "... limit N";
//  - the Boolean literals True and False become the store's own;
//  - [Name] becomes a plain name on PostgreSQL;
//  - "/" is real division on both stores, as the statements expect.
QString adapt(const QString &statement, Dialect dialect);
QString boolLiteral(bool value, Dialect dialect);
}
