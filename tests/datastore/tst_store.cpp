// The store on SQLite and PostgreSQL: schema, identifiers, the statement helper's
// rewrites keeping their meaning, transactions, and clear errors for bad stores.
// Run with --worker, the program is one of several processes writing at once.
#include "data/database.h"
#include "data/statement.h"
#include "data/schema.h"
#include "accounts/loginstore.h"
#include "accounts/passwordhash.h"
#include "accounts/userstore.h"
#include "testdb.h"
#include "unprivileged.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace {
// A connection of the test's own beside the shared one, for fixtures that the
// system would refuse to open and for looking at a store without opening it.
class RawConnection {
public:
    explicit RawConnection(const StoreLocation &loc)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            loc.dialect == Dialect::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name());
        if (loc.dialect == Dialect::SQLite) {
            db.setDatabaseName(loc.file);
        } else {
            db.setHostName(loc.host);
            db.setPort(loc.port);
            db.setDatabaseName(loc.databaseName);
            db.setUserName(loc.user);
        }
        if (!db.open())
            qFatal("fixture connection: %s", qPrintable(db.lastError().text()));
    }
    ~RawConnection()
    {
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    void exec(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(name()));
        if (!q.exec(statement))
            qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    }
    QStringList tables() const
    {
        QStringList t = QSqlDatabase::database(name()).tables(QSql::Tables);
        t.sort(Qt::CaseInsensitive);
        return t;
    }

private:
    static QString name() { return QStringLiteral("fixture"); }
};

// What must not change when the system refuses a store: the SQLite file byte for
// byte, or the PostgreSQL database's tables and their rows.
QByteArray snapshot(const StoreLocation &loc)
{
    if (loc.dialect == Dialect::SQLite) {
        QFile f(loc.file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
    }
    RawConnection raw(loc);
    QByteArray out;
    for (const QString &t : raw.tables()) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("fixture")));
        q.exec(QStringLiteral("select count(*) from %1").arg(t));
        q.next();
        out += t.toUtf8() + ':' + q.value(0).toByteArray() + '\n';
    }
    return out;
}

// The tables as an older program kept them: every table, no version row, no
// indexes, and a password column of 20 characters.
void createOlderProgramsTables(RawConnection &raw, Dialect d)
{
    for (const Schema::Table &t : Schema::tables()) {
        QStringList cols;
        for (const Schema::Column &c : t.columns)
            cols << c.name + QLatin1Char(' ') +
                        (c.name == QLatin1String("Pass") && d == Dialect::PostgreSQL ? QStringLiteral("varchar(20)")
                                                                                     : Schema::columnSql(c, d));
        raw.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", "))));
    }
}

void addStoreKindRows(const QStringList &kinds, const QStringList &sqliteOnly = {})
{
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("kind");
    for (const QString &k : kinds + sqliteOnly)
        QTest::newRow(qPrintable(QStringLiteral("sqlite: ") + k)) << int(Dialect::SQLite) << k;
    if (TestDb::postgresAvailable())
        for (const QString &k : kinds)
            QTest::newRow(qPrintable(QStringLiteral("postgresql: ") + k)) << int(Dialect::PostgreSQL) << k;
}

QString messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// The login worker: exits 0 when the login with the given name and password succeeds.
int runLoginWorker(const QStringList &args)
{
    try {
        Database::configure(StoreLocation::parse(args.value(2)));
        if (LoginStore::qryselectPass(args.value(3), args.value(4)))
            return 0;
        QTextStream(stderr) << "no such user\n";
        return 1;
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 2;
    }
}

// The worker: counts its own row of KindProjects up, one step per transaction
// that reads the value and then writes it.
int runWorker(const QStringList &args)
{
    if (args.size() != 5)
        return 3;
    const int row = args[3].toInt();
    const int rounds = args[4].toInt();
    try {
        Database::configure(StoreLocation::parse(args[2]));
        for (int i = 0; i < rounds; ++i) {
            Transaction tx;
            const int value = TestDb::scalar(QStringLiteral("select KindProjectCode from KindProjects "
                                                            "where KindProjectID = :Id"),
                                             {{QStringLiteral("Id"), row}})
                                  .toInt();
            Database::run(QStringLiteral("update KindProjects set KindProjectCode = :V where KindProjectID = :Id"),
                          {{QStringLiteral("V"), value + 1}, {QStringLiteral("Id"), row}});
            tx.commit();
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "worker " << row << ": " << e.message() << '\n';
        return 2;
    }
    return 0;
}
} // namespace

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void schemaHasEveryTable_data() { TestDb::addStoreRows(); }
    void schemaHasEveryTable()
    {
        TestDb db(TestDb::currentDialect());
        for (const Schema::Table &t : Schema::tables()) {
            const QSqlRecord rec = Database::connection().record(t.name.toLower() == t.name ? t.name : t.name);
            QSqlQuery q = Database::run(QStringLiteral("select * from %1 where 1 = 0").arg(t.name));
            QCOMPARE(q.record().count(), t.columns.size());
            for (int i = 0; i < t.columns.size(); ++i)
                QCOMPARE(q.record().fieldName(i).toLower(), t.columns[i].name.toLower());
        }
        // Opening again keeps the database as it is.
        Database::close();
        Database::open();
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbPass")).toInt(), 0);
    }

    void identifiers_data() { TestDb::addStoreRows(); }
    void identifiers()
    {
        TestDb db(TestDb::currentDialect());
        const QString next = QStringLiteral("select Max(TimeSheetMsID)+1 from TimeSheetMasters");
        QVERIFY(TestDb::scalar(next).isNull());
        for (int id : {1, 7}) {
            Database::run(QStringLiteral("insert into TimeSheetMasters (TimeSheetMsID, PersonalCode, Year, Month, "
                                         "ToDate) values (:Id, 'ali', '1403', '1', :Day)"),
                          {{QStringLiteral("Id"), id}, {QStringLiteral("Day"), QString::number(id)}});
        }
        QCOMPARE(TestDb::scalar(next).toInt(), 8);
        // A database-assigned key goes past explicit ones once synchronised.
        Database::run(QStringLiteral("insert into KindProjects (KindProjectID, KindProjectCode) values (5, 10)"));
        Database::syncIdentity(QStringLiteral("KindProjects"), QStringLiteral("KindProjectID"));
        Database::run(QStringLiteral("insert into KindProjects (KindProjectCode) values (11)"));
        QCOMPARE(TestDb::scalar(QStringLiteral("select KindProjectID from KindProjects where KindProjectCode = 11"))
                     .toInt(),
                 6);
    }

    void textParametersAgainstIntegers_data() { TestDb::addStoreRows(); }
    void textParametersAgainstIntegers()
    {
        TestDb db(TestDb::currentDialect());
        Database::run(QStringLiteral("insert into TbStandardTimeDt (StandardIdMs, Month, Day, StandardHour, "
                                     "StandardMinute, IsHoliday) values (1, 2, 5, 8, 0, False)"));
        Database::run(QStringLiteral("insert into ActivityParts (KindProjectID, ActivitTitle, CorporationId, "
                                     "IsAyabZahab) values (1, 'x', 1, True)"));
        QCOMPARE(TestDb::scalar(QStringLiteral("select StandardHour from TbStandardTimeDt where Month = :Month "
                                               "and Day = :Day"),
                                {{QStringLiteral("Month"), QStringLiteral("2")}, {QStringLiteral("Day"), QStringLiteral("5")}})
                     .toInt(),
                 8);
        QCOMPARE(TestDb::scalar(QStringLiteral("SELECT ActivityPartID, IsAyabZahab FROM ActivityParts where "
                                               "ActivityPartID= :ActivityPartID and IsAyabZahab =  True"),
                                {{QStringLiteral("ActivityPartID"), QStringLiteral("1")}})
                     .toInt(),
                 1);
        QVERIFY(TestDb::scalar(QStringLiteral("select ActivityPartID from ActivityParts where IsAyabZahab = False"))
                    .isNull());
    }

    // What differs between the stores is written once (SqlDialect), and the
    // statements' text goes to both as it stands.
    void realDivisionAndLimit_data() { TestDb::addStoreRows(); }
    void realDivisionAndLimit()
    {
        TestDb db(TestDb::currentDialect());
        for (int m : {30, 45, 10})
            Database::run(QStringLiteral("insert into TimeSheetDetails (TimeSheetMsID, StartHour, StartMinute) "
                                         "values (1, 1, :M)"),
                          {{QStringLiteral("M"), m}});
        QCOMPARE(TestDb::scalar(QStringLiteral("select %1 from TimeSheetDetails").arg(SqlDialect::realDivision(QStringLiteral("sum(StartMinute)"), QStringLiteral("60")))).toDouble(),
                 85.0 / 60.0);
        QCOMPARE(TestDb::scalar(QStringLiteral("select %1 from TimeSheetDetails where StartMinute = 10").arg(SqlDialect::realDivision(QStringLiteral("7"), QStringLiteral("2")))).toDouble(),
                 3.5);
        QCOMPARE(TestDb::scalar(QStringLiteral("select StartMinute from TimeSheetDetails order by "
                                               "StartMinute desc limit 1"))
                     .toInt(),
                 45);
        QCOMPARE(TestDb::scalar(QStringLiteral("select 'a/b' from TimeSheetDetails where StartMinute = 10")).toString(),
                 QStringLiteral("a/b"));
    }

    void transactionRollsBack_data() { TestDb::addStoreRows(); }
    void transactionRollsBack()
    {
        TestDb db(TestDb::currentDialect());
        {
            Transaction tx;
            Database::run(QStringLiteral("insert into KindProjects (KindProjectCode) values (1)"));
        }
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from KindProjects")).toInt(), 0);
        {
            Transaction tx;
            Database::run(QStringLiteral("insert into KindProjects (KindProjectCode) values (1)"));
            tx.commit();
        }
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from KindProjects")).toInt(), 1);
    }

    void loginLookup_data() { TestDb::addStoreRows(); }
    void loginLookup()
    {
        TestDb db(TestDb::currentDialect());
        TestDb::insertUser(QStringLiteral("qv"), QStringLiteral("secret"), QStringLiteral("مدير"), true);
        Database::run(QStringLiteral("insert into TbPass (UserName, Pass, PersonName, ISSarparast) values "
                                     "('reza', 'plain1', 'رضا', False)"));
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("qv"), QStringLiteral("secret")));
        QVERIFY(LoginStore::qryselectPass(QStringLiteral(" qv\t"), QStringLiteral(" secret ")));
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("QV"), QStringLiteral("secret")));
        QVERIFY(!LoginStore::qryselectPass(QStringLiteral("qv"), QStringLiteral("Secret")));
        QVERIFY(!LoginStore::qryselectPass(QStringLiteral("nobody"), QStringLiteral("secret")));
        const auto row = LoginStore::qryselectPass(QStringLiteral("qv"), QStringLiteral("secret"));
        QCOMPARE(row->PersonName, QStringLiteral("مدير"));
        QVERIFY(row->ISSarparast);
        // A typed password imported from outside works once and is then kept as a digest.
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("reza"), QStringLiteral("plain1")));
        const QString stored = TestDb::scalar(QStringLiteral("select Pass from TbPass where UserName = 'reza'")).toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("reza"), QStringLiteral("plain1")));
        QVERIFY(!LoginStore::qryselectPass(QStringLiteral("reza"), stored));

        // Rows without a password (put there from outside) match no password and
        // are not rewritten by a login.
        Database::run(QStringLiteral("insert into TbPass (UserName, Pass, PersonName) values ('nopass', NULL, 'x')"));
        Database::run(QStringLiteral("insert into TbPass (UserName, Pass, PersonName) values ('emptypass', '', 'x')"));
        for (const QString &name : {QStringLiteral("nopass"), QStringLiteral("emptypass")})
            for (const QString &typed : {QString(), QStringLiteral(" "), QStringLiteral("x")})
                QVERIFY2(!LoginStore::qryselectPass(name, typed), qPrintable(name));
        QVERIFY(TestDb::scalar(QStringLiteral("select Pass from TbPass where UserName = 'nopass'")).isNull());
        QCOMPARE(TestDb::scalar(QStringLiteral("select Pass from TbPass where UserName = 'emptypass'")).toString(),
                 QString());

        // Names typed on a Persian keyboard find the Arabic letter forms stored, and
        // the zero-width non-joiner does not matter.
        TestDb::insertUser(QStringLiteral("مريم"), QStringLiteral("pw"), QString());
        TestDb::insertUser(QStringLiteral("كاوه"), QStringLiteral("pw"), QString());
        TestDb::insertUser(QStringLiteral("نيک\u200Cنام"), QStringLiteral("pw"), QString());
        for (const QString &typed : {QStringLiteral("مریم"), QStringLiteral("کاوه"), QStringLiteral("نیکنام"),
                                     QStringLiteral("نيک\u200Cنام")})
            QVERIFY2(LoginStore::qryselectPass(typed, QStringLiteral("pw")), qPrintable(typed));
        QCOMPARE(LoginStore::qryselectPass(QStringLiteral("مریم"), QStringLiteral("pw"))->UserName,
                 QStringLiteral("مريم"));
        QVERIFY(!LoginStore::qryselectPass(QStringLiteral("مرim"), QStringLiteral("pw")));
    }

    void badStores()
    {
        // A missing file is reported and not created.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Dorv.db"));
        Database::configure(StoreLocation::parse(file));
        try {
            Database::connection();
            QFAIL("a missing database file opened");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("not found")), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(file));
        // A file that is not a database.
        QFile junk(file);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open());
        // An unreachable server.
        Database::configure(StoreLocation::parse(QStringLiteral("postgresql://nobody@127.0.0.1:1/none")));
        try {
            Database::open();
            QFAIL("an unreachable server opened");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Cannot connect")), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, StoreLocation::parse(QStringLiteral("postgresql://host:5432/")));
        Database::close();
    }

    // No open writes to a store that is not this system's database; it is refused
    // with a message naming the store and the command that makes one.
    void storesNotOursAreLeftAlone_data()
    {
        addStoreKindRows({QStringLiteral("empty"), QStringLiteral("another program's"),
                          QStringLiteral("an older program's")},
                         {QStringLiteral("zero bytes"), QStringLiteral("not a database")});
    }
    void storesNotOursAreLeftAlone()
    {
        QFETCH(int, dialect);
        QFETCH(QString, kind);
        TestDb db(Dialect(dialect), false);
        const StoreLocation loc = db.location();
        if (kind == QLatin1String("zero bytes") || kind == QLatin1String("not a database")) {
            QFile f(loc.file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("not a database"))
                f.write(QByteArray(4096, 'x'));
        } else {
            RawConnection raw(loc);
            if (kind == QLatin1String("another program's")) {
                raw.exec(QStringLiteral("CREATE TABLE Invoices (Id integer, Total integer)"));
                raw.exec(QStringLiteral("INSERT INTO Invoices VALUES (1, 100)"));
            } else if (kind == QLatin1String("an older program's")) {
                createOlderProgramsTables(raw, loc.dialect);
            } else if (loc.dialect == Dialect::SQLite) {
                raw.exec(QStringLiteral("PRAGMA user_version = 0")); // makes the (empty) file
            }
        }
        const QByteArray before = snapshot(loc);
        for (int attempt = 0; attempt < 2; ++attempt) { // an open, and the login's first statement
            const QString message = messageOf([&] {
                if (attempt == 0)
                    Database::open();
                else
                    LoginStore::qryselectPass(QStringLiteral("qv"), QStringLiteral("x"));
            });
            QVERIFY2(message.contains(loc.display()), qPrintable(message));
            if (kind != QLatin1String("not a database"))
                QVERIFY2(message.contains(QStringLiteral("dorv-admin init")), qPrintable(message));
            QVERIFY(!Database::isOpen());
        }
        QCOMPARE(snapshot(loc), before);
        if (kind == QLatin1String("another program's") || kind == QLatin1String("not a database")) {
            // init does not take it over either.
            QVERIFY(!messageOf([] { Database::initialize(); }).isEmpty());
            QCOMPARE(snapshot(loc), before);
        }
    }

    // init takes over an older program's tables: it names the user names that
    // would break uniqueness and changes nothing, then, once they are mended,
    // upgrades: digests fit in Pass, and the store refuses a case-twin of a name.
    void initAdoptsOlderProgramsTables_data() { TestDb::addStoreRows(); }
    void initAdoptsOlderProgramsTables()
    {
        TestDb db(TestDb::currentDialect(), false);
        {
            RawConnection raw(db.location());
            createOlderProgramsTables(raw, db.dialect());
            raw.exec(QStringLiteral("INSERT INTO TbPass (UserName, Pass, PersonName) VALUES ('sara', 'pw1', 'S')"));
            raw.exec(QStringLiteral("INSERT INTO TbPass (UserName, Pass, PersonName) VALUES ('Sara', 'pw2', 'S')"));
        }
        const QByteArray before = snapshot(db.location());
        const QString refusal = messageOf([] { Database::initialize(); });
        QVERIFY2(refusal.contains(QStringLiteral("sara (2 rows)")), qPrintable(refusal));
        QCOMPARE(snapshot(db.location()), before);

        RawConnection(db.location()).exec(QStringLiteral("DELETE FROM TbPass WHERE UserName = 'Sara'"));
        Database::initialize();
        QCOMPARE(TestDb::scalar(QStringLiteral("select max(Version) from DorvSchemaVersion")).toInt(),
                 Schema::currentVersion());
        // The typed password of the old row is taken as a digest, which fits.
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("sara"), QStringLiteral("pw1")));
        QVERIFY(PasswordHash::isHash(TestDb::scalar(QStringLiteral("select Pass from TbPass")).toString()));
        try {
            Database::run(QStringLiteral("insert into TbPass (UserName, Pass) values ('SARA', 'x')"));
            QFAIL("the store took a second row for sara");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::UniqueViolation);
        }
        Database::close();
        Database::open(); // an ordinary open of the taken-over store
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbPass")).toInt(), 1);
    }

    // An older version of this system's schema is upgraded on open; a newer one is
    // refused by open and by init, and left as it is.
    void schemaVersions_data() { addStoreKindRows({QStringLiteral("older"), QStringLiteral("newer")}); }
    void schemaVersions()
    {
        QFETCH(int, dialect);
        QFETCH(QString, kind);
        TestDb db{Dialect(dialect)};
        const int stored = kind == QLatin1String("older") ? 1 : Schema::currentVersion() + 1;
        Database::run(QStringLiteral("update DorvSchemaVersion set Version = :V"), {{QStringLiteral("V"), stored}});
        if (kind == QLatin1String("older"))
            QVERIFY(QSqlQuery(Database::connection()).exec(QStringLiteral("drop index UX_TbPass_UserName")));
        Database::close();
        if (kind == QLatin1String("older")) {
            Database::open();
            QCOMPARE(TestDb::scalar(QStringLiteral("select max(Version) from DorvSchemaVersion")).toInt(),
                     Schema::currentVersion());
            TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("pw"), QString());
            QVERIFY_THROWS_EXCEPTION(DbError, TestDb::insertUser(QStringLiteral("ALI"), QStringLiteral("pw"), QString()));
            return;
        }
        const QByteArray before = snapshot(db.location());
        for (const auto &attempt : {std::function<void()>([] { Database::open(); }), std::function<void()>([] {
                                        Database::initialize();
                                    })}) {
            const QString message = messageOf(attempt);
            QVERIFY2(message.contains(QStringLiteral("newer version")) && message.contains(db.location().display()),
                     qPrintable(message));
        }
        QCOMPARE(snapshot(db.location()), before);
    }

    // A COMMIT that fails (here a deferred constraint) leaves no transaction open.
    void failedCommitRollsBack_data() { TestDb::addStoreRows(); }
    void failedCommitRollsBack()
    {
        TestDb db(TestDb::currentDialect());
        const bool sqlite = db.dialect() == Dialect::SQLite;
        auto ddl = [](const QString &statement) { QVERIFY(QSqlQuery(Database::connection()).exec(statement)); };
        if (sqlite) {
            ddl(QStringLiteral("PRAGMA foreign_keys=ON"));
            ddl(QStringLiteral("create table TParent (Id integer primary key)"));
            ddl(QStringLiteral("create table TChild (ParentId integer references TParent(Id) "
                               "deferrable initially deferred)"));
        } else {
            ddl(QStringLiteral("create table TChild (ParentId integer unique deferrable initially deferred)"));
            ddl(QStringLiteral("insert into TChild values (5)"));
        }
        {
            Transaction tx;
            Database::run(QStringLiteral("insert into TChild values (5)")); // no parent / a second 5
            QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
        }
        QVERIFY(!Database::inTransaction());
        {
            Transaction tx;
            Database::run(QStringLiteral("insert into KindProjects (KindProjectCode) values (7)"));
            tx.commit();
        }
        Database::close(); // whatever was still open in a transaction is lost here
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TChild")).toInt(), sqlite ? 0 : 1);
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from KindProjects")).toInt(), 1);
    }

    // Several processes each count their own row up at once, each step a
    // transaction that reads and then writes: every step waits for the others
    // and succeeds.
    void concurrentReadThenWrite_data() { TestDb::addStoreRows(); }
    void concurrentReadThenWrite()
    {
        TestDb db(TestDb::currentDialect());
        const int workers = 3, rounds = 150;
        for (int w = 1; w <= workers; ++w)
            Database::run(QStringLiteral("insert into KindProjects (KindProjectID, KindProjectCode) values (:Id, 0)"),
                          {{QStringLiteral("Id"), w}});
        Database::close();
        std::vector<std::unique_ptr<QProcess>> running;
        for (int w = 1; w <= workers; ++w) {
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--worker"), db.spec(), QString::number(w), QString::number(rounds)});
        }
        for (auto &p : running) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     p->readAllStandardError().constData());
        }
        QCOMPARE(TestDb::scalar(QStringLiteral("select sum(KindProjectCode) from KindProjects")).toInt(),
                 workers * rounds);
    }

    // A store that can be read but not written still lets its users log in,
    // also one whose row holds a typed password (its digest must wait).
    void readOnlyStoreLogsIn_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::newRow("read-only file") << true;
        QTest::newRow("read-only folder") << false;
    }
    void readOnlyStoreLogsIn()
    {
        QFETCH(bool, folderWritable);
        TestDb db(Dialect::SQLite);
        TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("pw"), QString());
        Database::run(QStringLiteral("insert into TbPass (UserName, Pass) values ('reza', 'typed')"));
        Database::close();
        const QString file = db.location().file;
        const QString folder = QFileInfo(file).absolutePath();
        QFile::setPermissions(file, folderWritable ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                                   : QFile::Permissions(0x6666));
        QFile::setPermissions(folder, folderWritable ? QFile::Permissions(0x7777) : QFile::Permissions(0x5555));
        for (const auto &[user, password] : {std::pair{"ali", "pw"}, std::pair{"reza", "typed"}}) {
            QProcess p;
            Unprivileged::applyTo(p);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--login"), file, QString::fromLatin1(user), QString::fromLatin1(password)});
            QVERIFY(p.waitForFinished(60000));
            if (p.exitCode() == Unprivileged::kCannotDropRoot)
                QSKIP("cannot run as an unprivileged user here");
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        }
        QFile::setPermissions(folder, QFile::Permissions(0x7700));
        QCOMPARE(TestDb::scalar(QStringLiteral("select Pass from TbPass where UserName = 'reza'")).toString(),
                 QStringLiteral("typed"));
    }

    // A password written in a database URL appears in no message about it.
    void urlPasswordNeverShown_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("port out of range") << "postgresql://ali:Sec-ret9@db.office:99999/dorv";
        QTest::newRow("blank in the host") << "postgresql://ali:Sec-ret9@db office/dorv";
        QTest::newRow("slash in the password") << "postgresql://ali:Sec/ret9@db.office/dorv";
        QTest::newRow("bad percent escape") << "postgresql://ali:Sec-ret9%zz@db.office/dorv";
        QTest::newRow("no database name") << "postgresql://ali:Sec-ret9@db.office:5432/";
        QTest::newRow("no server there") << "postgresql://ali:Sec-ret9@127.0.0.1:1/dorv";
        QTest::newRow("@ and / in the password, no server") << "postgresql://ali:Sec@ret9/Tail@127.0.0.1:1/dorv";
        QTest::newRow("@ and / in the password, no database") << "postgresql://ali:Sec@ret9/Tail@db.office:5432/";
        QTest::newRow("@ and / in the password, blank in the host") << "postgresql://ali:Sec@ret9/Tail@db office/dorv";
    }
    void urlPasswordNeverShown()
    {
        QFETCH(QString, url);
        const QString message = messageOf([&] {
            Database::configure(StoreLocation::parse(url));
            Database::open();
        });
        QVERIFY(!message.isEmpty());
        QVERIFY2(!message.contains(QStringLiteral("Sec")) && !message.contains(QStringLiteral("ret9")),
                 qPrintable(message));
        Database::close();
    }

    // The user part of a URL ends at its last "@" before the host: a password
    // typed with "@" or "/" is the password, not a host and a path.
    void urlParts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        QTest::newRow("@ and / in the password")
            << "postgresql://pwuser:pa@ss/SecretTail@localhost:55490/dorvbase" << "pa@ss/SecretTail"
            << "postgresql://pwuser@localhost:55490/dorvbase";
        QTest::newRow("percent escapes") << "postgresql://pwuser:pa%40ss%2F1@db.office/dorvbase" << "pa@ss/1"
                                         << "postgresql://pwuser@db.office:5432/dorvbase";
        QTest::newRow("no password") << "postgresql://pwuser@db.office:6543/dorvbase" << ""
                                     << "postgresql://pwuser@db.office:6543/dorvbase";
        // An "@" in the query after the path belongs to the query.
        QTest::newRow("socket folder with an @") << "postgresql://pwuser:p@w@/dorvbase?host=/run/pg@x" << "p@w"
                                                 << "postgresql://pwuser@/run/pg@x:5432/dorvbase";
    }
    void urlParts()
    {
        QFETCH(QString, url);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        const StoreLocation loc = StoreLocation::parse(url);
        QCOMPARE(loc.user, QStringLiteral("pwuser"));
        QCOMPARE(loc.password, password);
        QCOMPARE(loc.databaseName, QStringLiteral("dorvbase"));
        QCOMPARE(loc.display(), shown);
    }

    // A write that waited out the busy timeout behind another connection's
    // write transaction says in Persian that the store is busy.
    void busyStoreSaysSo()
    {
        TestDb db(Dialect::SQLite);
        Database::run(QStringLiteral("select count(*) from KindProjects"));
        RawConnection other(db.location());
        other.exec(QStringLiteral("BEGIN IMMEDIATE"));
        other.exec(QStringLiteral("insert into KindProjects (KindProjectCode) values (1)"));
        DbError::Kind kind = DbError::Kind::Other;
        const QString message = messageOf([&] {
            try {
                Transaction tx;
                Database::run(QStringLiteral("insert into KindProjects (KindProjectCode) values (2)"));
                tx.commit();
            } catch (const DbError &e) {
                kind = e.kind();
                throw;
            }
        });
        other.exec(QStringLiteral("ROLLBACK"));
        QCOMPARE(kind, DbError::Kind::Busy);
        QVERIFY2(message.contains(QStringLiteral("دوباره سعي کنيد")) && !message.contains(QStringLiteral("locked")),
                 qPrintable(message));
        QVERIFY(!Database::inTransaction());
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--worker"))
        return runWorker(args);
    if (args.value(1) == QLatin1String("--login"))
        return runLoginWorker(args);
    TestStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_store.moc"
