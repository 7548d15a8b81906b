#include "database.h"
#include "schema.h"
#include "statement.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
const QString kConnectionName = QStringLiteral("dorv");

struct SharedState {
    StoreLocation location;
    StoreLocation asConfigured; // before any person's credentials
    bool configured = false;
    bool inTransaction = false;
};

SharedState &state()
{
    static SharedState s;
    return s;
}

QString driverText(const QSqlError &error)
{
    QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

// Where the user part of a URL's authority ends: at the last "@" that a host
// and a database path still follow, since a password typed as it stands may
// hold "@" and "/" (an "@" in the query after the path does not count). -1:
// the URL names no user.
qsizetype userInfoEnd(const QString &spec, qsizetype authorityStart)
{
    for (qsizetype at = spec.lastIndexOf(QLatin1Char('@')); at >= authorityStart;
         at = at > 0 ? spec.lastIndexOf(QLatin1Char('@'), at - 1) : -1) {
        const qsizetype slash = spec.indexOf(QLatin1Char('/'), at);
        const qsizetype query = spec.indexOf(QLatin1Char('?'), at);
        if (slash >= 0 && (query < 0 || slash < query))
            return at;
    }
    return -1;
}

// A URL as typed with whatever stands between "user:" and the end of its user
// part masked; for messages about a URL that did not parse.
QString withoutPassword(const QString &spec)
{
    const qsizetype schemeEnd = spec.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return spec;
    const qsizetype start = schemeEnd + 3;
    const qsizetype at = userInfoEnd(spec, start);
    if (at < 0)
        return spec;
    const qsizetype colon = spec.indexOf(QLatin1Char(':'), start);
    if (colon < 0 || colon > at)
        return spec;
    return spec.left(colon + 1) + QStringLiteral("***") + spec.mid(at);
}

// SQLite's primary result codes of interest (the extended codes keep them in the low byte).
constexpr int kSqliteConstraint = 19;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteBusy = 5;

bool pathWritable(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
#else
    return QFileInfo(path).isWritable();
#endif
}

// A SQLite file in WAL mode keeps its readers' shared index in "<file>-shm".
// Without write access to the folder and without that file no reader can make
// it, and SQLite refuses even to read; such a file is opened immutable, which
// reads the main file alone. Anyone who can write there has the -shm file.
bool needsImmutableOpen(const QFileInfo &info)
{
    if (pathWritable(info.absolutePath()) || QFileInfo::exists(info.absoluteFilePath() + QStringLiteral("-shm")))
        return false;
    QFile f(info.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(20);
    // Bytes 18 and 19 of the header are the write and read versions: 2 is WAL.
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
}
} // namespace

// ---------------------------------------------------------------- settings

QString Settings::databaseSpec(const QString &commandLineValue, bool given)
{
    if (given || !commandLineValue.isEmpty())
        return commandLineValue;
    const QString env = qEnvironmentVariable("DORV_DATABASE");
    if (!env.isEmpty())
        return env;
    return QStringLiteral("Dorv.db");
}

QString Settings::databasePassword()
{
    return qEnvironmentVariable("DORV_DB_PASSWORD");
}

QStringList Settings::administratorNames()
{
    const QString env = qEnvironmentVariable("DORV_ADMIN_NAMES");
    if (!env.isEmpty())
        return env.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return {QStringLiteral("qv"), QStringLiteral("QV")};
}

// ---------------------------------------------------------------- location

StoreLocation StoreLocation::parse(const QString &text)
{
    StoreLocation loc;
    const QString spec = text.trimmed();
    if (spec.isEmpty())
        throw DbError(QStringLiteral("No database was named: the name of the store is empty."));
    if (spec.startsWith(QLatin1String("postgres://")) || spec.startsWith(QLatin1String("postgresql://"))) {
        // The user part is taken apart here, not by QUrl: a password with an
        // "@" or a "/" would end it early there, and the rest of the password
        // would be read as the host and the path, and shown as them.
        const qsizetype start = spec.indexOf(QLatin1String("://")) + 3;
        const qsizetype at = userInfoEnd(spec, start);
        const QString userInfo = at < 0 ? QString() : spec.mid(start, at - start);
        const QUrl url(spec.left(start) + spec.mid(at < 0 ? start : at + 1), QUrl::StrictMode);
        // QUrl's own error text repeats the whole URL, password included.
        if (!url.isValid())
            throw DbError(QStringLiteral("Malformed database URL %1; the form is "
                                         "postgresql://user@host[:port]/dbname[?host=/socket/dir]")
                              .arg(withoutPassword(spec)));
        loc.dialect = Dialect::PostgreSQL;
        loc.host = url.host();
        loc.port = url.port(5432);
        const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
        const QString encodedUser = colon < 0 ? userInfo : userInfo.left(colon);
        const QString encodedPassword = colon < 0 ? QString() : userInfo.mid(colon + 1);
        // A percent escape that does not decode is refused, as QUrl refuses one elsewhere.
        static const QRegularExpression badEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
        if (userInfo.contains(badEscape))
            throw DbError(QStringLiteral("Malformed database URL %1; the form is "
                                         "postgresql://user@host[:port]/dbname[?host=/socket/dir]")
                              .arg(withoutPassword(spec)));
        loc.user = QUrl::fromPercentEncoding(encodedUser.toUtf8());
        loc.password = QUrl::fromPercentEncoding(encodedPassword.toUtf8());
        loc.databaseName = url.path().mid(1);
        const QUrlQuery query(url);
        if (query.hasQueryItem(QStringLiteral("host")))
            loc.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
        if (loc.host.isEmpty())
            loc.host = QStringLiteral("localhost");
        if (loc.databaseName.isEmpty() || loc.databaseName.contains(QLatin1Char('/')))
            throw DbError(QStringLiteral("The database URL names no database: %1").arg(loc.display()));
        return loc;
    }
    loc.dialect = Dialect::SQLite;
    loc.file = spec;
    return loc;
}

QString StoreLocation::display() const
{
    if (dialect == Dialect::SQLite)
        return QFileInfo(file).absoluteFilePath();
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(databaseName);
}

// ---------------------------------------------------------------- database

void Database::configure(const StoreLocation &location)
{
    close();
    state().location = location;
    state().asConfigured = location;
    state().configured = true;
}

StoreLocation Database::configuredLocation() { return state().asConfigured; }

void Database::useCredentials(const QString &user, const QString &password)
{
    close();
    state().location = state().asConfigured;
    state().location.user = user;
    state().location.password = password;
}

bool Database::isConfigured() { return state().configured; }
StoreLocation Database::location() { return state().location; }
Dialect Database::dialect() { return state().location.dialect; }
QString Database::connectionName() { return kConnectionName; }

bool Database::isOpen()
{
    return QSqlDatabase::contains(kConnectionName) && QSqlDatabase::database(kConnectionName, false).isOpen();
}

void Database::close()
{
    // The kept statements belong to the connection and must go before it.
    Statement::forgetAll();
    if (QSqlDatabase::contains(kConnectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(kConnectionName);
    }
    state().inTransaction = false;
}

namespace {
// Opens the connection itself; no statement that could write is run.
void openConnection(bool createIfMissing, const StoreLocation &loc = state().location,
                    const QString &name = Database::connectionName())
{
    if (QSqlDatabase::contains(name)) {
        if (name == Database::connectionName())
            Statement::forgetAll();
        QSqlDatabase::removeDatabase(name);
    }

    auto fail = [&](QSqlDatabase &db, const QString &message, DbError::Kind kind = DbError::Kind::Other) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(message, kind);
    };
    if (loc.dialect == Dialect::SQLite) {
        const QFileInfo info(loc.file);
        if (!info.exists() && !createIfMissing)
            throw DbError(QStringLiteral("Database file not found: %1").arg(info.absoluteFilePath()));
        if (info.exists() && !info.isFile())
            throw DbError(QStringLiteral("Not a database file: %1").arg(info.absoluteFilePath()));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // A writer waits up to five seconds for another one instead of failing at once.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
        if (!createIfMissing && needsImmutableOpen(info)) {
            options += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
            db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                               QStringLiteral("?immutable=1"));
        } else {
            db.setDatabaseName(loc.file);
        }
        db.setConnectOptions(options);
        if (!db.open())
            fail(db, QStringLiteral("Cannot open the database file %1: %2")
                         .arg(info.absoluteFilePath(), driverText(db.lastError())));
        QSqlQuery probe(db);
        // SQLite reads the file lazily; a file that is not a database fails here, by a read.
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QString text = driverText(probe.lastError());
            probe = QSqlQuery();
            fail(db, QStringLiteral("Cannot open the database file %1: %2").arg(info.absoluteFilePath(), text));
        }
        probe.finish();
        probe.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(loc.host);
        db.setPort(loc.port);
        db.setDatabaseName(loc.databaseName);
        db.setUserName(loc.user);
        db.setPassword(loc.password.isEmpty() ? Settings::databasePassword() : loc.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (!db.open()) {
            // libpq gives no SQLSTATE for a refused connection; its texts are
            // told apart instead (a server in another language shows its own).
            const QString text = driverText(db.lastError());
            const bool refused = text.contains(QLatin1String("password authentication failed"))
                || text.contains(QLatin1String("no password supplied"))
                || (text.contains(QLatin1String("role \"")) && text.contains(QLatin1String("does not exist")))
                || (text.contains(QLatin1String("role \"")) && text.contains(QLatin1String("is not permitted to log in")))
                || text.contains(QLatin1String("permission denied for database"));
            fail(db, QStringLiteral("Cannot connect to the database server %1: %2").arg(loc.display(), text),
                 refused ? DbError::Kind::AuthenticationFailed : DbError::Kind::Other);
        }
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
    }
}
} // namespace

namespace {
// Opens the connection and runs a check of what the store is; a store the
// check refuses is closed again.
void openChecked(void (*check)())
{
    if (!state().configured)
        throw DbError(QStringLiteral("No database is configured."));
    if (Database::isOpen())
        return;
    openConnection(false);
    try {
        check();
    } catch (...) {
        Database::close();
        throw;
    }
}
} // namespace

void Database::open(bool createIfMissing)
{
    if (createIfMissing) {
        initialize();
        return;
    }
    openChecked(&Schema::check);
}

void Database::openAsStored() { openChecked(&Schema::checkWithoutUpgrade); }

void Database::initialize()
{
    if (!state().configured)
        throw DbError(QStringLiteral("No database is configured."));
    if (!isOpen())
        openConnection(true);
    try {
        Schema::initialize();
    } catch (...) {
        close();
        throw;
    }
}

QSqlDatabase Database::connection()
{
    if (!isOpen())
        open(false);
    return QSqlDatabase::database(kConnectionName, false);
}

QSqlQuery Database::prepare(const QString &statement)
{
    QSqlQuery query(connection());
    if (!query.prepare(statement))
        throw error(query.lastError(), statement.simplified());
    return query;
}

void Database::exec(QSqlQuery &query)
{
    if (!query.exec())
        throw error(query.lastError());
}

DbError Database::error(const QSqlError &error, const QString &context)
{
    const QString text = context.isEmpty() ? driverText(error)
                                           : QStringLiteral("%1\n[%2]").arg(driverText(error), context);
    const QString code = error.nativeErrorCode();
    if (dialect() == Dialect::SQLite) {
        const int primary = code.toInt() & 0xff;
        if (primary == kSqliteReadOnly)
            return DbError(QStringLiteral("پايگاه داده فقط خواندني است و تغييرات ذخيره نشد؛ فايل يا پوشه آن "
                                          "قابل نوشتن نيست:\n%1")
                               .arg(location().display()),
                           DbError::Kind::ReadOnly);
        // Another writer held the file for the whole busy timeout: nothing is
        // wrong with the data, the user only has to try again.
        if (primary == kSqliteBusy)
            return DbError(QStringLiteral("پايگاه داده در حال حاضر در دست کاربر ديگري است و تغييرات ذخيره نشد؛ "
                                          "لطفا چند لحظه ديگر دوباره سعي کنيد:\n%1")
                               .arg(location().display()),
                           DbError::Kind::Busy);
        if (primary == kSqliteConstraint && text.contains(QLatin1String("UNIQUE")))
            return DbError(text, DbError::Kind::UniqueViolation);
    } else {
        if (code == QLatin1String("23505")) // unique_violation
            return DbError(text, DbError::Kind::UniqueViolation);
        // The server's own grants and row policies: the program checks first
        // and says why; this is what is left when someone else's rule refuses.
        if (code == QLatin1String("42501")) // insufficient_privilege, row-level security
            return DbError(QStringLiteral("سرور پايگاه داده اين کار را براي کاربر شما مجاز نمي‌داند و تغييرات "
                                          "ذخيره نشد."),
                           DbError::Kind::PermissionDenied);
        if (code == QLatin1String("25006")) // read_only_sql_transaction
            return DbError(QStringLiteral("پايگاه داده فقط خواندني است و تغييرات ذخيره نشد:\n%1")
                               .arg(location().display()),
                           DbError::Kind::ReadOnly);
    }
    return DbError(text);
}

QSqlQuery Database::run(const QString &statement, const QList<QPair<QString, QVariant>> &values)
{
    QSqlQuery query = prepare(statement);
    for (const auto &v : values)
        query.bindValue(QLatin1Char(':') + v.first, v.second);
    exec(query);
    return query;
}

QSqlDatabase Database::openAdditional(const QString &name, const StoreLocation &location, bool createIfMissing)
{
    if (name == kConnectionName)
        throw DbError(QStringLiteral("The shared connection cannot be opened as an additional one."));
    openConnection(createIfMissing, location, name);
    return QSqlDatabase::database(name, false);
}

void Database::closeAdditional(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool Database::inTransaction() { return state().inTransaction; }

void Database::begin()
{
    QSqlDatabase db = connection();
    if (dialect() == Dialect::SQLite) {
        // A deferred BEGIN takes the write lock only at the first write; if another
        // process wrote since this one read, SQLite then fails at once without
        // waiting. Taking the lock first lets the busy timeout apply.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw error(q.lastError());
    } else if (!db.transaction()) {
        throw error(db.lastError());
    }
    state().inTransaction = true;
}

void Database::commit()
{
    QSqlDatabase db = connection();
    state().inTransaction = false;
    if (!db.commit()) {
        const DbError failure = error(db.lastError());
        // SQLite keeps the transaction open after a failed COMMIT (a busy store, a
        // deferred constraint); left so, every later statement would run inside it.
        // PostgreSQL has already ended it.
        if (dialect() == Dialect::SQLite)
            db.rollback();
        throw failure;
    }
}

void Database::rollback()
{
    if (!isOpen()) {
        state().inTransaction = false;
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
    state().inTransaction = false;
    db.rollback();
}

void Database::syncIdentity(const QString &table, const QString &keyColumn)
{
    if (dialect() != Dialect::PostgreSQL)
        return; // SQLite's counter follows the largest key by itself
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(table).hasMatch() || !name.match(keyColumn).hasMatch())
        throw DbError(QStringLiteral("Invalid table or column name"));
    QSqlQuery q(connection());
    const QString text = QStringLiteral(
        "SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
                             .arg(table.toLower(), keyColumn.toLower());
    if (!q.exec(text))
        throw DbError(driverText(q.lastError()));
}

// ---------------------------------------------------------------- transaction

Transaction::Transaction()
{
    if (!Database::inTransaction()) {
        Database::begin();
        m_owner = true;
    }
}

Transaction::~Transaction()
{
    if (m_owner && !m_done)
        Database::rollback();
}

void Transaction::commit()
{
    if (m_owner && !m_done) {
        m_done = true;
        Database::commit();
    }
}
