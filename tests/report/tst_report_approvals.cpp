// Approvals on both stores: the paths of the two boxes (insert, update, withdraw,
// nothing), one row per person and month also when several processes tick at
// once, and the upgrade that makes the store enforce it.
#include "data/schema.h"
#include "report/monthquery.h"
#include "report/reportstore.h"
#include "reportfixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using ReportStore::ApprovalWrite;

namespace {
// Worker processes for the concurrency test: the test program started again
// with DORV_APPROVAL_WORKER set ticks and unticks both boxes of one month.
int approvalWorker()
{
    try {
        Database::configure(StoreLocation::parse(qEnvironmentVariable("DORV_APPROVAL_DB")));
        Database::open(false);
        const QString me = qEnvironmentVariable("DORV_APPROVAL_WORKER");
        for (int i = 0; i < 15; ++i) {
            ReportStore::cbSarparastClick(u"ali"_qs, u"1405"_qs, u"7"_qs, me, i % 3 != 2, true);
            ReportStore::cbModirClick(u"ali"_qs, u"1405"_qs, u"7"_qs, me, true, true);
        }
        return 0;
    } catch (const DbError &e) {
        fprintf(stderr, "worker: %s\n", qPrintable(e.message()));
        return 1;
    }
}

QString storeSpec(const StoreLocation &l)
{
    if (l.dialect == Dialect::SQLite)
        return l.file;
    QString url = QStringLiteral("postgresql://%1@%2:%3/%4").arg(l.user, l.host.startsWith(QLatin1Char('/')) ? u"localhost"_qs : l.host).arg(l.port).arg(l.databaseName);
    if (l.host.startsWith(QLatin1Char('/')))
        url += QStringLiteral("?host=") + l.host;
    return url;
}

int rowCount()
{
    return TestDb::scalar(u"select count(*) from TaeedTimSheet"_qs).toInt();
}

QVariant stored(const char *column)
{
    return TestDb::scalar(QStringLiteral("select %1 from TaeedTimSheet").arg(QLatin1String(column)));
}
} // namespace

class TestReportApprovals : public QObject {
    Q_OBJECT
private slots:
    void boxPaths_data() { TestDb::addStoreRows(); }
    void boxPaths()
    {
        TestDb db(TestDb::currentDialect());
        // Nothing to approve: no row, so unticking or ticking an empty report writes nothing.
        QCOMPARE(ReportStore::cbSarparastClick(u"ali"_qs, u"1405"_qs, u"7"_qs, u"boss"_qs, false, true),
                 ApprovalWrite::Nothing);
        QCOMPARE(ReportStore::cbModirClick(u"ali"_qs, u"1405"_qs, u"7"_qs, u"boss"_qs, true, false),
                 ApprovalWrite::Nothing);
        // An empty person or month writes nothing either.
        QCOMPARE(ReportStore::cbSarparastClick(QString(), u"1405"_qs, u"7"_qs, u"boss"_qs, true, true),
                 ApprovalWrite::Nothing);
        QCOMPARE(ReportStore::cbSarparastClick(u"ali"_qs, QString(), QString(), u"boss"_qs, true, true),
                 ApprovalWrite::Nothing);
        QCOMPARE(rowCount(), 0);

        // The supervisor's tick inserts the row with the name as typed; the manager's updates it.
        QCOMPARE(ReportStore::cbSarparastClick(u"ali"_qs, u"1405"_qs, u"7"_qs, u"Boss "_qs, true, true),
                 ApprovalWrite::Inserted);
        QCOMPARE(stored("TaeedKonnade1"), QVariant(u"Boss "_qs));
        QVERIFY(stored("TaeedKonnade2").isNull());
        QCOMPARE(ReportStore::cbModirClick(u"ali"_qs, u"1405"_qs, u"07"_qs, u"chief"_qs, true, true),
                 ApprovalWrite::Updated);
        QCOMPARE(rowCount(), 1);

        // Withdrawing stores the empty text; the other approval stays.
        QCOMPARE(ReportStore::cbSarparastClick(u"ali"_qs, u"1405"_qs, u"7"_qs, u"Boss "_qs, false, true),
                 ApprovalWrite::Updated);
        QCOMPARE(stored("TaeedKonnade1"), QVariant(QString(QLatin1String(""))));
        QCOMPARE(stored("TaeedKonnade2"), QVariant(u"chief"_qs));
        ApprovalState s = MonthQuery::approval(u"ali"_qs, u"1405"_qs, u"7"_qs);
        QVERIFY(s.rowExists);
        QVERIFY(!s.supervisorApproved());
        QVERIFY(s.managerApproved());
        QCOMPARE(s.manager, u"chief"_qs);

        // Another year's month 7 is another row; the first is untouched.
        QCOMPARE(ReportStore::cbSarparastClick(u"ali"_qs, u"1404"_qs, u"7"_qs, u"boss"_qs, true, true),
                 ApprovalWrite::Inserted);
        QCOMPARE(rowCount(), 2);
        QVERIFY(!MonthQuery::approval(u"ali"_qs, u"1405"_qs, u"7"_qs).supervisorApproved());
        QVERIFY(MonthQuery::approval(u"ali"_qs, u"1404"_qs, u"7"_qs).supervisorApproved());
        // The lookup of empty choices finds nothing.
        QVERIFY(!MonthQuery::approval(QString(), QString(), QString()).rowExists);

        // The store itself refuses a second row for a month.
        QVERIFY_THROWS_EXCEPTION(DbError, Database::run(u"insert into TaeedTimSheet (Year, Month, PersonCode) "
                                                        "values (1405, 7, 'ali')"_qs));
        QCOMPARE(rowCount(), 2);
    }

    void concurrentTicks_data() { TestDb::addStoreRows(); }
    void concurrentTicks()
    {
        TestDb db(TestDb::currentDialect());
        const QString spec = storeSpec(db.location());
        QList<QProcess *> workers;
        for (int i = 0; i < 4; ++i) {
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"DORV_APPROVAL_WORKER"_qs, QStringLiteral("boss%1").arg(i));
            env.insert(u"DORV_APPROVAL_DB"_qs, spec);
            if (!db.location().password.isEmpty())
                env.insert(u"DORV_DB_PASSWORD"_qs, db.location().password);
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            workers << p;
        }
        for (QProcess *p : workers)
            p->start(QCoreApplication::applicationFilePath(), {});
        for (QProcess *p : workers) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        QCOMPARE(rowCount(), 1);
        const ApprovalState s = MonthQuery::approval(u"ali"_qs, u"1405"_qs, u"7"_qs);
        QVERIFY(s.manager.startsWith(u"boss"_qs));
        qDeleteAll(workers);
    }

    // A database made before the unique index, holding two rows for one month:
    // opening it names the month and changes nothing; once merged it upgrades.
    void upgradeReportsDuplicates_data() { TestDb::addStoreRows(); }
    void upgradeReportsDuplicates()
    {
        TestDb db(TestDb::currentDialect());
        const Dialect d = db.dialect();
        auto raw = [](const QString &text) {
            QSqlQuery q(Database::connection());
            if (!q.exec(text))
                QFAIL(qPrintable(q.lastError().text()));
        };
        // Back to the tables as an office's own store has them: no version row, no indexes.
        for (const Schema::Table &t : Schema::tables())
            raw(QStringLiteral("DROP TABLE %1").arg(t.name));
        raw(u"DROP TABLE DorvSchemaVersion"_qs);
        for (const Schema::Table &t : Schema::tables()) {
            QStringList cols;
            for (const Schema::Column &c : t.columns)
                cols << c.name + QLatin1Char(' ') + Schema::columnSql(c, d);
            raw(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(u", "_qs)));
        }
        raw(u"insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1) values (1405, 7, 'ali', 'a')"_qs);
        raw(u"insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade2) values (1405, 7, 'ali', 'b')"_qs);
        raw(u"insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1) values (1405, 8, 'ali', 'a')"_qs);
        Database::close();

        // Taking over an office's store is what init (open(true)) does.
        try {
            Database::open(true);
            QFAIL("an upgrade over duplicate approvals must not pass");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u"ali 1405/7 (2 rows)"_qs), qPrintable(e.message()));
            QVERIFY(!e.message().contains(u"1405/8"_qs));
        }
        QVERIFY(!Database::isOpen());

        // Merged by hand, the same store opens and enforces one row per month.
        Database::configure(db.location());
        {
            QSqlDatabase side = QSqlDatabase::addDatabase(d == Dialect::SQLite ? u"QSQLITE"_qs : u"QPSQL"_qs, u"side"_qs);
            const StoreLocation l = db.location();
            side.setDatabaseName(d == Dialect::SQLite ? l.file : l.databaseName);
            side.setHostName(l.host);
            side.setPort(l.port);
            side.setUserName(l.user);
            side.setPassword(l.password.isEmpty() ? Settings::databasePassword() : l.password);
            QVERIFY(side.open());
            QSqlQuery q(side);
            QVERIFY(q.exec(u"delete from TaeedTimSheet where TaeedKonnade2 = 'b'"_qs));
            q = QSqlQuery();
            side.close();
        }
        QSqlDatabase::removeDatabase(u"side"_qs);
        Database::open(true);
        QCOMPARE(rowCount(), 2);
        QVERIFY_THROWS_EXCEPTION(DbError, Database::run(u"insert into TaeedTimSheet (Year, Month, PersonCode) "
                                                        "values (1405, 8, 'ali')"_qs));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("DORV_APPROVAL_WORKER")) {
        QCoreApplication app(argc, argv);
        return approvalWorker();
    }
    QCoreApplication app(argc, argv);
    TestReportApprovals tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_report_approvals.moc"
