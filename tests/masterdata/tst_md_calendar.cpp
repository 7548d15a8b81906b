// The standard-time calendar as the store keeps it: one header per year and one
// day per date even under concurrent writers, an upgrade that names existing
// duplicates, years and days that timesheet days use kept from deletion, and
// standard times that are refused rather than stored out of range.
//
// The concurrent generators are this very program started again with
// DORV_MD_CHILD set: each waits for a start file, generates the year and says
// whether it wrote it.
#include "data/schema.h"
#include "masterdata/masterdatastore.h"
#include "mdfixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>

using namespace MdFixture;

namespace {
const char *const kChild = "DORV_MD_CHILD";

QVariantMap header(int year, int minute = 0)
{
    return {{QStringLiteral("Fyear"), year},      {QStringLiteral("FirstDayOfYear"), 1},
            {QStringLiteral("StandardHour"), 8},  {QStringLiteral("StandardMinute"), minute},
            {QStringLiteral("TbIsComplted"), true}};
}

// The child: generate the days of one header once the start file appears.
int runChild()
{
    const QString startFile = qEnvironmentVariable("DORV_MD_START");
    for (int i = 0; i < 3000 && !QFile::exists(startFile); ++i)
        QThread::msleep(5);
    StoreLocation loc;
    loc.dialect = qEnvironmentVariable(kChild) == QLatin1String("sqlite") ? Dialect::SQLite : Dialect::PostgreSQL;
    loc.file = qEnvironmentVariable("DORV_MD_FILE");
    loc.host = qEnvironmentVariable("DORV_MD_HOST");
    loc.port = qEnvironmentVariableIntValue("DORV_MD_PORT");
    loc.databaseName = qEnvironmentVariable("DORV_MD_DB");
    loc.user = qEnvironmentVariable("DORV_MD_USER");
    try {
        Database::configure(loc);
        Database::open();
        const bool wrote = MasterDataStore::createStandardDays(
            qEnvironmentVariableIntValue("DORV_MD_KEY"), StandardHeader::fromRecord(header(1402)));
        std::puts(wrote ? "generated" : "exists");
        Database::close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

// A person has one day per date: two days of one calendar day are two persons'.
int insertTimesheetDay(const QVariant &standardIdMs, const QVariant &standardTimeDtId,
                       const QString &person = QStringLiteral("p1"))
{
    Database::run(QStringLiteral("insert into TimeSheetMasters (PersonalCode, Year, Month, ToDate, StandardIdMs, "
                                 "StandardTimeDtId) values (:P, '1402', '1', '5', :Ms, :Dt)"),
                  {{QStringLiteral("P"), person}, {QStringLiteral("Ms"), standardIdMs}, {QStringLiteral("Dt"), standardTimeDtId}});
    return TestDb::scalar(QStringLiteral("select max(TimeSheetMsID) from TimeSheetMasters")).toInt();
}

int dayKey(int standardIdMs, int month, int day)
{
    return TestDb::scalar(QStringLiteral("select StandardTimeDtId from TbStandardTimeDt where StandardIdMs = :Ms "
                                         "and Month = :M and Day = :D"),
                          {{QStringLiteral("Ms"), standardIdMs}, {QStringLiteral("M"), month},
                           {QStringLiteral("D"), day}})
        .toInt();
}

bool rawInsertFails(const QString &statement)
{
    QSqlQuery q(Database::connection());
    return !q.exec(statement);
}
} // namespace

class TestMdCalendar : public QObject {
    Q_OBJECT
private slots:
    // Several processes generate the same year at once: one writes it, the
    // others find it written; the year holds each date once.
    void concurrentGenerationWritesTheYearOnce_data() { TestDb::addStoreRows(); }
    void concurrentGenerationWritesTheYearOnce()
    {
        TestDb db(TestDb::currentDialect());
        const int key = MasterDataStore::insertStandardHeader(header(1402));
        QTemporaryDir dir;
        const QString startFile = dir.filePath(QStringLiteral("go"));
        const StoreLocation loc = db.location();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChild),
                   db.dialect() == Dialect::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"));
        env.insert(QStringLiteral("DORV_MD_START"), startFile);
        env.insert(QStringLiteral("DORV_MD_FILE"), loc.file);
        env.insert(QStringLiteral("DORV_MD_HOST"), loc.host);
        env.insert(QStringLiteral("DORV_MD_PORT"), QString::number(loc.port));
        env.insert(QStringLiteral("DORV_MD_DB"), loc.databaseName);
        env.insert(QStringLiteral("DORV_MD_USER"), loc.user);
        env.insert(QStringLiteral("DORV_MD_KEY"), QString::number(key));

        constexpr int kProcesses = 4;
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < kProcesses; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(p->waitForStarted());
            children.push_back(std::move(p));
        }
        QThread::msleep(300); // every child is waiting for the start file
        QFile go(startFile);
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();

        QStringList outcomes;
        for (auto &p : children) {
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     p->readAllStandardError().constData());
            outcomes << QString::fromLatin1(p->readAllStandardOutput()).trimmed();
        }
        outcomes.sort();
        QStringList expected(kProcesses - 1, QStringLiteral("exists"));
        expected.prepend(QStringLiteral("generated"));
        expected.sort();
        QCOMPARE(outcomes, expected);
        QCOMPARE(dayCount(key), 365);
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from (select distinct Month, Day from "
                                               "TbStandardTimeDt) d"))
                     .toInt(),
                 365);
    }

    // The store itself refuses a second header of a year and a second row of a
    // date; the form's save says so instead of failing.
    void storeRefusesDuplicates_data() { TestDb::addStoreRows(); }
    void storeRefusesDuplicates()
    {
        TestDb db(TestDb::currentDialect());
        const int key = MasterDataStore::insertStandardYear(header(1402));
        QVERIFY(key > 0);
        QCOMPARE(MasterDataStore::insertStandardYear(header(1402)), 0);
        const int other = MasterDataStore::insertStandardYear(header(1403));
        QVERIFY(other > 0);
        QVERIFY(!MasterDataStore::updateStandardYear(other, header(1402)));
        QVERIFY(MasterDataStore::updateStandardYear(other, header(1404)));
        QVERIFY(rawInsertFails(QStringLiteral("insert into TbStandardTimeMs (Fyear) values (1402)")));

        QVERIFY(MasterDataStore::createStandardDays(key, StandardHeader::fromRecord(header(1402))));
        QVERIFY(rawInsertFails(QStringLiteral("insert into TbStandardTimeDt (StandardIdMs, Month, Day) "
                                              "values (%1, 1, 5)")
                                   .arg(key)));
        QVariantMap day = {{QStringLiteral("StandardIdMs"), key}, {QStringLiteral("Month"), 1},
                           {QStringLiteral("Day"), 5}};
        QCOMPARE(MasterDataStore::addStandardDay(day), 0);
        // The same date in another year is another day.
        day.insert(QStringLiteral("StandardIdMs"), other);
        QVERIFY(MasterDataStore::addStandardDay(day) > 0);
        QCOMPARE(dayCount(key), 365);
    }

    // A store made before the calendar was unique is upgraded when it holds no
    // duplicates; otherwise the upgrade names them and changes nothing.
    void upgradeNamesDuplicates_data() { TestDb::addStoreRows(); }
    void upgradeNamesDuplicates()
    {
        TestDb db(TestDb::currentDialect());
        const int key = MasterDataStore::insertStandardHeader(header(1402));
        // Back to the schema before the calendar step (version 3); the later
        // steps run again on the way up and must not mind.
        rawExec(QStringLiteral("DROP INDEX UX_TbStandardTimeMs_Fyear"));
        rawExec(QStringLiteral("DROP INDEX UX_TbStandardTimeDt_Day"));
        rawExec(QStringLiteral("UPDATE DorvSchemaVersion SET Version = %1").arg(2));
        MasterDataStore::insertStandardHeader(header(1402));
        MasterDataStore::insertStandardHeader(header(1403));
        for (int i = 0; i < 3; ++i)
            MasterDataStore::insertStandardDay({{QStringLiteral("StandardIdMs"), key},
                                                {QStringLiteral("Month"), 1},
                                                {QStringLiteral("Day"), 5}});
        Database::close();

        try {
            Database::open();
            QFAIL("the upgrade went through despite the duplicates");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("year 1402 (2 headers)")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("StandardIdMs %1, month 1, day 5 (3 rows)").arg(key)),
                     qPrintable(e.message()));
            QVERIFY(!e.message().contains(QStringLiteral("1403")));
        }
        Database::close();

        // Once the extra rows are gone the upgrade completes and the store is unique.
        QSqlDatabase raw = QSqlDatabase::addDatabase(
            db.dialect() == Dialect::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
            QStringLiteral("md-raw"));
        {
            const StoreLocation loc = db.location();
            raw.setDatabaseName(db.dialect() == Dialect::SQLite ? loc.file : loc.databaseName);
            raw.setHostName(loc.host);
            raw.setPort(loc.port);
            raw.setUserName(loc.user);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.exec(QStringLiteral("delete from TbStandardTimeMs where Fyear = 1402 and StandardIdMs <> %1")
                               .arg(key)));
            QVERIFY(q.exec(QStringLiteral("delete from TbStandardTimeDt where StandardTimeDtId not in "
                                          "(select min(StandardTimeDtId) from TbStandardTimeDt)")));
            raw.close();
        }
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("md-raw"));
        Database::open();
        QCOMPARE(TestDb::scalar(QStringLiteral("select max(Version) from DorvSchemaVersion")).toInt(),
                 Schema::currentVersion());
        QVERIFY(rawInsertFails(QStringLiteral("insert into TbStandardTimeMs (Fyear) values (1403)")));
        QVERIFY(rawInsertFails(QStringLiteral("insert into TbStandardTimeDt (StandardIdMs, Month, Day) "
                                              "values (%1, 1, 5)")
                                   .arg(key)));
    }

    // Recorded days keep their year and their day: the monthly report joins them.
    void usedYearsAndDaysAreNotDeleted_data() { TestDb::addStoreRows(); }
    void usedYearsAndDaysAreNotDeleted()
    {
        TestDb db(TestDb::currentDialect());
        const int year = createDemoStandardYear(1402, 3, false);
        const int used = dayKey(year, 1, 5);
        insertTimesheetDay(year, used);
        insertTimesheetDay(QVariant(QMetaType::fromType<int>()), used, QStringLiteral("p2")); // through its day only
        const QStringList before = snapshotAll();

        int count = -1;
        QVERIFY(!MasterDataStore::deleteStandardHeader(year, &count));
        QCOMPARE(count, 2);
        QVERIFY(!MasterDataStore::deleteStandardDay(used, &count));
        QCOMPARE(count, 2);
        QCOMPARE(snapshotAll(), before);

        // Days and years nobody uses go as before.
        QVERIFY(MasterDataStore::deleteStandardDay(dayKey(year, 1, 6), &count));
        QCOMPARE(count, 0);
        QCOMPARE(dayCount(year), 364);
        const int unused = createDemoStandardYear(1403, 4, true);
        QVERIFY(MasterDataStore::deleteStandardHeader(unused));
        QCOMPARE(dayCount(unused), 0);
        Database::run(QStringLiteral("delete from TimeSheetMasters"));
        QVERIFY(MasterDataStore::deleteStandardHeader(year));
        QVERIFY(MasterDataStore::tbStandardTimeMs().isEmpty());
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeDt")).toInt(), 0);
    }

    // A standard time above 24 hours or 59 minutes is refused before anything
    // is written: no header, and no year of 8:75 days.
    void timesOutOfRangeAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("minute 75") << QStringLiteral("StandardMinute") << 75 << false;
        QTest::newRow("minute 59") << QStringLiteral("StandardMinute") << 59 << true;
        QTest::newRow("hour 25") << QStringLiteral("StandardHour") << 25 << false;
        QTest::newRow("hour 24") << QStringLiteral("StandardHour") << 24 << true;
        QTest::newRow("negative hour") << QStringLiteral("StandardHour") << -1 << false;
        QTest::newRow("half-holiday minute 60") << QStringLiteral("StandardMinuteNimeTaetil") << 60 << false;
        QTest::newRow("half-holiday hour 30") << QStringLiteral("StandardHourNimeTaetil") << 30 << false;
    }
    void timesOutOfRangeAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(bool, valid);
        TestDb db(Dialect::SQLite);
        QVariantMap h = header(1402);
        h.insert(field, value);
        QCOMPARE(StandardHeader::fromRecord(h).timeError().isEmpty(), valid);
        if (valid) {
            QVERIFY(MasterDataStore::insertStandardYear(h) > 0);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(DbError, MasterDataStore::insertStandardYear(h));
        const int key = MasterDataStore::insertStandardHeader(h); // as an older program left it
        QVERIFY_THROWS_EXCEPTION(DbError, MasterDataStore::createStandardDays(key, StandardHeader::fromRecord(h)));
        QCOMPARE(dayCount(key), 0);
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeMs")).toInt(), 1);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChild))
        return runChild();
    TestMdCalendar test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_md_calendar.moc"
