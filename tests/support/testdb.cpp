/*
 * Gives each test a fresh store and makes it the shared Database connection. SQLite uses a file in
 * a temporary folder. PostgreSQL uses a newly created, randomly named database on the server named
 * by DORV_TEST_PG_URL, and the destructor drops that database and its roles through a separate
 * admin connection. insertUser adds TbPass rows whose passwords are stored as digests, and it
 * remembers each plain password in a process-wide map, which passwordOf reads for runAdmin.
 */
#include "testdb.h"
#include "accounts/passwordhash.h"
#include "accounts/pgroles.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QHash>
#include <QUuid>

namespace {
QString adminConnectionName() { return QStringLiteral("dorv-test-admin"); }

// Uses its own fixed connection name, so the shared Database connection is never touched. Any
// failure to connect or to run the statement stops the whole test run with qFatal.
void adminExec(const StoreLocation &server, const QString &statement, QStringList *firstColumn = nullptr)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), adminConnectionName());
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(server.databaseName);
        db.setUserName(server.user);
        db.setPassword(server.password);
        if (!db.open())
            qFatal("cannot reach the test PostgreSQL server: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (!q.exec(statement))
            qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
        while (firstColumn && q.next())
            *firstColumn << q.value(0).toString();
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(adminConnectionName());
}
} // namespace

bool TestDb::postgresAvailable() { return !qEnvironmentVariable("DORV_TEST_PG_URL").isEmpty(); }

void TestDb::addStoreRows()
{
    QTest::addColumn<int>("dialect");
    QTest::newRow("sqlite") << int(Dialect::SQLite);
    // With no server, PostgreSQL rows are simply left out, except under CI, where their absence
    // stops the run.
    if (postgresAvailable())
        QTest::newRow("postgresql") << int(Dialect::PostgreSQL);
    else if (qEnvironmentVariableIsSet("CI"))
        qFatal("CI run without the throwaway PostgreSQL server (DORV_TEST_PG_URL unset)");
}

Dialect TestDb::currentDialect()
{
    // Reads the current row's "dialect" column as an int. The current test's data table must
    // therefore have such a column, as addStoreRows and changePassword_data give it.
    return Dialect(*static_cast<int *>(QTest::qData("dialect", qMetaTypeId<int>())));
}

TestDb::TestDb(Dialect dialect, bool withSchema) : m_dialect(dialect)
{
    if (dialect == Dialect::SQLite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_location.dialect = Dialect::SQLite;
        m_location.file = m_dir->filePath(QStringLiteral("test.db"));
    } else {
        const StoreLocation server = StoreLocation::parse(qEnvironmentVariable("DORV_TEST_PG_URL"));
        // The database name is "dorvt_" plus the first 16 of the 32 hex digits of a new UUID, so
        // each TestDb on the same server gets its own database.
        m_pgDatabase = QStringLiteral("dorvt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        adminExec(server, QStringLiteral("CREATE DATABASE %1").arg(m_pgDatabase));
        m_location = server;
        m_location.databaseName = m_pgDatabase;
    }
    Database::configure(m_location);
    // The schema as `dorv-admin init` makes it; a plain open no longer creates one.
    if (withSchema)
        Database::initialize();
}

TestDb::~TestDb()
{
    // The shared connection is closed first, because PostgreSQL will not drop a database while
    // connections to it are open.
    Database::close();
    if (!m_pgDatabase.isEmpty()) {
        const StoreLocation server = StoreLocation::parse(qEnvironmentVariable("DORV_TEST_PG_URL"));
        adminExec(server, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_pgDatabase));
        // Roles belong to the server, not to the dropped database.
        const QString base = PgRoles::roleBase(m_pgDatabase);
        QStringList roles;
        // Matches roles whose name starts with the base followed by '.' or '_'. With a base of
        // "abc", left(rolname, 4) must equal "abc." or "abc_".
        adminExec(server,
                  QStringLiteral("SELECT rolname FROM pg_roles WHERE left(rolname, %1) IN ('%2.', '%2_')")
                      .arg(base.size() + 1)
                      .arg(base),
                  &roles);
        for (const QString &role : roles)
            adminExec(server, QStringLiteral("DROP ROLE \"%1\"").arg(QString(role).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    }
}

QString TestDb::spec() const
{
    if (m_location.dialect == Dialect::SQLite)
        return m_location.file;
    return QStringLiteral("postgresql://%1@localhost:%2/%3?host=%4")
        .arg(m_location.user)
        .arg(m_location.port)
        .arg(m_location.databaseName, m_location.host);
}

namespace {
QHash<QString, QString> &passwords()
{
    // One map serves the whole process. It is keyed by the lower-cased user name and is never
    // cleared between tests, so a name inserted again simply replaces its entry.
    static QHash<QString, QString> known;
    return known;
}
} // namespace

// Because the lookup is lower-cased, "ALI" finds the password given to "ali". An unknown name
// yields an empty string.
QString TestDb::passwordOf(const QString &userName) { return passwords().value(userName.toLower()); }

int TestDb::insertUser(const QString &userName, const QString &password, const QString &personName,
                       bool supervisor)
{
    QSqlQuery q = Database::run(
        QStringLiteral("insert into TbPass (UserName, Pass, PersonName, PersonalID, ISSarparast) "
                       "values (:UserName, :Pass, :PersonName, :PersonalID, :ISSarparast)"),
        {{QStringLiteral("UserName"), userName},
         {QStringLiteral("Pass"), PasswordHash::hash(password)},
         {QStringLiteral("PersonName"), personName},
         {QStringLiteral("PersonalID"), QString()},
         {QStringLiteral("ISSarparast"), supervisor}});
    passwords().insert(userName.toLower(), password);
    // A PostgreSQL store gives the user a login role with that password, as
    // dorv-admin user add does (not in a store left without its schema).
    if (Database::dialect() == Dialect::PostgreSQL
        && scalar(QStringLiteral("select count(*) from pg_tables where tablename = 'dorvroles'")).toInt() > 0)
        PgRoles::setUserRole(userName, password);
    // The new row's id is read back as the largest IDPass in the table.
    return scalar(QStringLiteral("select max(IDPass) from TbPass")).toInt();
}

QVariant TestDb::scalar(const QString &statement, const QList<QPair<QString, QVariant>> &values)
{
    QSqlQuery q = Database::run(statement, values);
    // With no result row, the call returns an invalid QVariant, which reads as false, 0 or an
    // empty string.
    if (!q.next())
        return {};
    return q.value(0);
}
