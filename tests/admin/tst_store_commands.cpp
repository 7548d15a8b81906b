// dorv-admin copy, backup and check on each store: a copy keeps every row and
// identifier across store kinds, refuses a target that holds data, a backup
// taken while another process saves days is consistent, and check names each
// planted fault.
#include "../timesheet/tsfixture.h"
#include "adminrun.h"
#include "data/schema.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Passes the arguments, the store spec and optional standard input on to runAdminOn. The AdminRun
// it returns carries the exit status, out and err that the tests check.
AdminRun admin(const QStringList &args, const QString &store, const QByteArray &input = QByteArray())
{
    return runAdminOn(args, store, input);
}

// The import and export header of 13 columns. Every CSV written below appends its day rows under
// it, and the Allocations column holds semicolon-separated items.
const QString kHeader = QStringLiteral("Date,PersonalCode,StartHour,StartMinute,LunchTime,LunchTimeMinute,MSaati,"
                                       "MsHour,MsMinute,MEstehghaghi,eatLunch,Tozihat,Allocations\n");

// An office with a year, days of two people with allocations, Persian and
// quoted remarks, an empty value, a leave and an approval; every table holds rows.
void fillOffice(const TestDb &db, const QTemporaryDir &dir)
{
    TsFixture::addOffice();
    TsFixture::addYear(1394, {{6, 5, 0, 0, true}});
    TsFixture::approve(QStringLiteral("ali"), 1394, 5, QStringLiteral("boss"), QVariant());
    // Four days are imported by boss, three of ali and one of boss, in this order. The tests below
    // rely on that order: day key 2 is ali on 1394/6/2, key 3 is boss on 6/3 and key 4 is ali on
    // 6/5. The first remark mixes a Persian comma, a plain comma and doubled quotes.
    const QString file = writeTextFile(
        dir, QStringLiteral("office.csv"),
        kHeader + QStringLiteral("1394/06/01,ali,8,0,0,45,,,,,1,\"یک، دو, \"\"سه\"\"\",1/1/5/30;1/2/0/40\n"
                                 "1394/06/02,ali,8,0,,,1,1,30,,,,1/1/4/\n"
                                 "1394/06/03,boss,8,0,,,,,,1,1,,1/1/2/0\n"
                                 "1394/06/05,ali,9,0,,,,,,,,,\n"));
    const AdminRun r = admin({QStringLiteral("days"), QStringLiteral("import"), file, QStringLiteral("--as"),
                              QStringLiteral("boss")},
                             db.spec());
    // qFatal ends the whole run, because no test can go on without its office.
    if (r.status != 0)
        qFatal("fixture import failed: %s", qPrintable(r.err));
}

QString exportOf(const QString &store)
{
    const AdminRun e = admin({QStringLiteral("days"), QStringLiteral("export")}, store);
    // A failed export stops the run rather than returning text that a later comparison would
    // misread.
    if (e.status != 0)
        qFatal("export failed: %s", qPrintable(e.err));
    return e.out;
}

// A store may refuse a second day of a person and date by a unique index;
// the stores that check is for may predate it.
void dropUniqueDayIndexes(QSqlDatabase db, Dialect dialect)
{
    // Lists the unique indexes on the days table from each dialect's catalog. PostgreSQL's catalog
    // holds the name in lower case, and the primary key's index is left out by its pkey suffix, so
    // the key itself stays.
    QSqlQuery q(db);
    q.exec(dialect == Dialect::SQLite
               ? QStringLiteral("select name from sqlite_master where type = 'index' and tbl_name = 'TimeSheetMasters' "
                                "and sql like '%UNIQUE%'")
               : QStringLiteral("select indexname from pg_indexes where tablename = 'timesheetmasters' "
                                "and indexdef like '%UNIQUE%' and indexname not like '%pkey'"));
    // All names are read before any DROP, so the listing query has finished on this connection
    // before the indexes change.
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    for (const QString &name : names)
        if (!QSqlQuery(db).exec(QStringLiteral("DROP INDEX %1").arg(name)))
            qFatal("cannot drop %s", qPrintable(name));
}
} // namespace

class TestStoreCommands : public QObject {
    Q_OBJECT
private slots:
    void copyRoundTrip_data()
    {
        QTest::addColumn<bool>("throughServer");
        // The PostgreSQL row is added only when a server is reachable, so the test also runs
        // without one.
        QTest::newRow("sqlite to sqlite") << false;
        if (TestDb::postgresAvailable())
            QTest::newRow("sqlite to postgresql to sqlite") << true;
    }

    // The same export after the round trip, identifiers included; the target's
    // key counters go on after the copied keys, and the copy passes check.
    void copyRoundTrip()
    {
        QFETCH(bool, throughServer);
        QTemporaryDir dir;
        TestDb source(Dialect::SQLite);
        fillOffice(source, dir);
        const QString before = exportOf(source.spec());
        // Five newlines mean the header line plus one line for each of the four imported days.
        QCOMPARE(before.count(QLatin1Char('\n')), 5);

        std::unique_ptr<TestDb> server;
        QString middle = dir.filePath(QStringLiteral("middle.db"));
        if (throughServer) {
            server = std::make_unique<TestDb>(Dialect::PostgreSQL, false);
            middle = server->spec();
        }
        // The first copy goes from the SQLite source to the middle store, and the second from the
        // middle store to a new SQLite file. The final export therefore also covers what the
        // middle store kind kept.
        AdminRun r = admin({QStringLiteral("copy"), QStringLiteral("--to"), middle}, source.spec());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The copy reports a row count for each table, and the three allocation rows are what the
        // key check at the end builds on.
        QVERIFY2(r.out.contains(QStringLiteral("TimeSheetDetails: 3 rows")), qPrintable(r.out));
        const QString last = dir.filePath(QStringLiteral("last.db"));
        r = admin({QStringLiteral("copy"), QStringLiteral("--to"), last}, middle);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(exportOf(last), before);
        // No hidden temporary file may be left next to the stores once the copies are done.
        QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden),
                 QStringList());

        // The middle store is changed here only after last was copied from it, so last's maxima
        // below reflect only its own import and user.
        for (const QString &store : {middle, last}) {
            r = admin({QStringLiteral("check")}, store);
            QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
            // A new day and a new user get keys after the copied ones.
            const QString more = writeTextFile(dir, QStringLiteral("more.csv"),
                                           kHeader + QStringLiteral("1394/06/06,ali,8,0,,,,,,,,,1/1/1/0\n"));
            r = admin({QStringLiteral("days"), QStringLiteral("import"), more, QStringLiteral("--as"),
                       QStringLiteral("ali")},
                      store);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            // "user add" reads the password from standard input, which is the third argument of
            // admin.
            r = admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("sara"), QStringLiteral("--name"),
                       QStringLiteral("سارا")},
                      store, "a long secret\n");
            QVERIFY2(r.status == 0, qPrintable(r.err));
        }
        // Points the in-process connection used by TestDb::scalar at the final store. The expected
        // keys follow from four copied days plus one (5), three copied allocations plus one (4),
        // and sara's key being 3.
        Database::configure(StoreLocation::parse(last));
        QCOMPARE(TestDb::scalar(QStringLiteral("select max(TimeSheetMsID) from TimeSheetMasters")).toInt(), 5);
        QCOMPARE(TestDb::scalar(QStringLiteral("select max(TimeSheetDtID) from TimeSheetDetails")).toInt(), 4);
        QCOMPARE(TestDb::scalar(QStringLiteral("select IDPass from TbPass where UserName = 'sara'")).toInt(), 3);
        Database::close();
    }

    void copyRefusesData_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("prepare");
        // The refusal text only has to be contained in err, next to "is not empty".
        QTest::addColumn<QString>("refusal"); // empty: the copy is taken
        QList<int> dialects{int(Dialect::SQLite)};
        if (TestDb::postgresAvailable())
            dialects << int(Dialect::PostgreSQL);
        const QList<std::array<QString, 3>> cases = {
            {QStringLiteral("no tables"), QString(), QString()},
            {QStringLiteral("schema without rows"), QStringLiteral("init"), QString()},
            {QStringLiteral("a user"), QStringLiteral("user"), QStringLiteral("TbPass holds 1 rows")},
            {QStringLiteral("another program's table"), QStringLiteral("foreign"),
             QStringLiteral("it holds the table")},
        };
        // Every case runs on SQLite, and also on PostgreSQL when a server is available, named
        // "dialect: case".
        for (int d : dialects)
            for (const auto &c : cases)
                QTest::addRow("%s: %s", d == int(Dialect::SQLite) ? "sqlite" : "postgresql", qPrintable(c[0]))
                    << d << c[1] << c[2];
    }

    // Only an empty target takes a copy; a refused one is left as it was.
    void copyRefusesData()
    {
        QFETCH(int, dialect);
        QFETCH(QString, prepare);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        TestDb source(Dialect::SQLite);
        fillOffice(source, dir);
        // Closes the default connection that fillOffice left open before the target store is set
        // up on its own.
        Database::close();
        // The schema is created only for the "init" and "user" cases, so "no tables" and "foreign"
        // start from a target without it.
        TestDb target(Dialect(dialect), prepare == QLatin1String("init") || prepare == QLatin1String("user"));
        if (prepare == QLatin1String("user"))
            TestDb::insertUser(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("x"));
        if (prepare == QLatin1String("foreign")) {
            QSqlDatabase db = Database::openAdditional(QStringLiteral("foreign"), target.location(), true);
            // A table that is not in the program's schema, in an otherwise empty target.
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Invoices (Id integer)"));
            // The local handle is dropped first, so no copy of the connection is alive when it is
            // closed by name.
            db = QSqlDatabase();
            Database::closeAdditional(QStringLiteral("foreign"));
        }
        const AdminRun r = admin({QStringLiteral("copy"), QStringLiteral("--to"), target.spec()}, source.spec());
        if (refusal.isEmpty()) {
            QVERIFY2(r.status == 0, qPrintable(r.err));
            QCOMPARE(exportOf(target.spec()), exportOf(source.spec()));
            return;
        }
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("is not empty")) && r.err.contains(refusal), qPrintable(r.err));
        // The refused target still holds its single user and no days, so nothing was written
        // before the refusal.
        if (prepare == QLatin1String("user")) {
            Database::configure(target.location());
            QCOMPARE(TsFixture::count(QStringLiteral("TbPass")), 1);
            QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 0);
        }
    }

    void backupWhileWriting_data() { TestDb::addStoreRows(); }

    // Another process keeps saving days, three at a time, while the backup is
    // taken: the backup opens, passes check, holds every day committed before
    // it began and each later file whole or not at all.
    void backupWhileWriting()
    {
        QTemporaryDir dir;
        TestDb db(TestDb::currentDialect());
        fillOffice(db, dir);
        const int files = 40;
        QStringList commands;
        for (int i = 0; i < files; ++i) {
            QString rows;
            for (int k = 0; k < 3; ++k) {
                // n runs from 0 to 119. For example, n = 119 gives month 7 + 3 = 10 and day 1 + 29
                // = 30, so no date repeats and none collides with the month-6 days of the fixture.
                const int n = i * 3 + k; // distinct dates from month 7 on
                rows += QStringLiteral("1394/%1/%2,boss,8,0,,,,,,,,writer %3,1/1/1/0\n")
                            .arg(7 + n / 30)
                            .arg(1 + n % 30)
                            .arg(i);
            }
            const QString file = writeTextFile(dir, QStringLiteral("w%1.csv").arg(i), kHeader + rows);
            // Each file is one import command with its output discarded. "|| exit 1" stops the
            // script at the first failed import, so a non-zero exit code shows that any file
            // failed.
            commands << QStringLiteral("\"%1\" days import \"%2\" --as boss --database \"%3\" >/dev/null || exit 1")
                            .arg(QStringLiteral(DORV_ADMIN_PATH), file, db.spec());
        }
        Database::close();
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DORV_DB_PASSWORD"), TestDb::passwordOf(QStringLiteral("boss"))); // --as on a server
        writer.setProcessEnvironment(env);
        // The 40 commands run in order, in one bash process, beside this test.
        writer.start(QStringLiteral("bash"), {QStringLiteral("-c"), commands.join(QLatin1Char('\n'))});
        QVERIFY(writer.waitForStarted());
        // Wait until the writer has committed something, then note what is there.
        QString committed;
        // Polls up to 600 times, 20 ms apart, for the first writer file. The export taken then
        // holds only days committed before the backup starts, so each of its lines must be in the
        // backup.
        for (int i = 0; i < 600; ++i) {
            committed = exportOf(db.spec());
            if (committed.contains(QStringLiteral("writer 0")))
                break;
            QTest::qWait(20);
        }
        const QString file = dir.filePath(QStringLiteral("backup.db"));
        const AdminRun r = admin({QStringLiteral("backup"), file}, db.spec());
        // Sampled right after the backup returns; if the writer was already done, the test still
        // passes but only warns.
        const bool writerStillRunning = writer.state() != QProcess::NotRunning;
        // Waits up to 300000 ms for all 40 imports, and fails if any of them failed.
        QVERIFY(writer.waitForFinished(300000));
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        if (!writerStillRunning)
            qWarning("the writer had finished before the backup ended; the overlap was not exercised");

        const AdminRun check = admin({QStringLiteral("check")}, file);
        QVERIFY2(check.status == 0, qPrintable(check.out + check.err));
        const QString copy = exportOf(file);
        // Export lines end in CRLF, so the lines are split on that and empty pieces are skipped.
        const QStringList copyLines = copy.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (const QString &line : committed.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            QVERIFY2(copyLines.contains(line), qPrintable(line));
        for (int i = 0; i < files; ++i) {
            // The trailing comma keeps "writer 1," from also counting the lines of "writer 10," to
            // "writer 19,". Zero or three lines per file means each import is in the backup whole
            // or not at all.
            const qsizetype n = copy.count(QStringLiteral("writer %1,").arg(i));
            QVERIFY2(n == 0 || n == 3, qPrintable(QStringLiteral("file %1: %2 of 3 days").arg(i).arg(n)));
        }
        QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden),
                 QStringList());

        // A backup never replaces a file.
        const AdminRun again = admin({QStringLiteral("backup"), file}, db.spec());
        QCOMPARE(again.status, 1);
        QVERIFY2(again.err.contains(QStringLiteral("exists")), qPrintable(again.err));
        QCOMPARE(exportOf(file), copy);
    }

    void checkFindsFaults_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("fault"); // empty: a sound store
        QList<int> dialects{int(Dialect::SQLite)};
        if (TestDb::postgresAvailable())
            dialects << int(Dialect::PostgreSQL);
        // Each statement targets a fixture day by its key, for example key 4 is ali on 6/5.
        // Setting its date to 1 makes it a second ali on 6/1, and year 1395 has no calendar. The
        // expected text is matched as part of check's output.
        const QList<std::array<QString, 3>> cases = {
            {QStringLiteral("sound"), QString(), QString()},
            {QStringLiteral("allocation without its day"),
             QStringLiteral("insert into TimeSheetDetails (TimeSheetDtID, TimeSheetMsID) values (77, 99)"),
             QStringLiteral("FAULT: allocation rows without their day (1): TimeSheetDetails.TimeSheetDtID 77 "
                            "(TimeSheetMsID 99)")},
            {QStringLiteral("day outside the calendar"),
             QStringLiteral("update TimeSheetMasters set Year = '1395' where TimeSheetMsID = 2"),
             QStringLiteral("FAULT: days without a calendar day (1): TimeSheetMasters.TimeSheetMsID 2 "
                            "(ali, 1395/6/2)")},
            {QStringLiteral("date that is not a date"),
             QStringLiteral("update TimeSheetMasters set ToDate = 'x' where TimeSheetMsID = 3"),
             QStringLiteral("FAULT: days without a calendar day (1): TimeSheetMasters.TimeSheetMsID 3")},
            {QStringLiteral("duplicate day"),
             QStringLiteral("update TimeSheetMasters set ToDate = '1' where TimeSheetMsID = 4"),
             QStringLiteral("FAULT: duplicate days (1): TimeSheetMasters: ali on 1394/6/1 (2 rows)")},
            {QStringLiteral("older schema"), QStringLiteral("update DorvSchemaVersion set Version = 1"),
             QStringLiteral("FAULT: schema version 1, this program's is")},
        };
        for (int d : dialects)
            for (const auto &c : cases)
                QTest::addRow("%s: %s", d == int(Dialect::SQLite) ? "sqlite" : "postgresql", qPrintable(c[0]))
                    << d << c[1] << c[2];
        // An index whose entries no longer match its table.
        QTest::addRow("sqlite: damaged index")
            << int(Dialect::SQLite)
            << QStringLiteral("PRAGMA writable_schema=ON;update sqlite_master set sql = 'CREATE INDEX "
                              "IX_TbPass_UserName ON TbPass (PersonName)' where name = 'IX_TbPass_UserName'")
            << QStringLiteral("FAULT: SQLite integrity check failed");
    }

    // Each planted fault is named with where it is, and the exit is non-zero;
    // check changes nothing (an older version is not upgraded by it).
    void checkFindsFaults()
    {
        QFETCH(int, dialect);
        QFETCH(QString, statement);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        TestDb db{Dialect(dialect)};
        fillOffice(db, dir);
        if (!statement.isEmpty()) {
            // Written past the program's own checks, as a damaged or hand-edited store would be.
            QSqlDatabase raw = Database::openAdditional(QStringLiteral("plant"), db.location());
            // The unique indexes are dropped only for the duplicate case, where they would
            // otherwise refuse the planted update.
            if (fault.contains(QStringLiteral("duplicate")))
                dropUniqueDayIndexes(raw, db.dialect());
            // Splitting at semicolons lets one row carry several statements, as the damaged-index
            // row does.
            for (const QString &s : statement.split(QLatin1Char(';'))) {
                QSqlQuery q(raw);
                QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
            }
            // The handle is cleared before the connection is closed by name, as in
            // copyRefusesData.
            raw = QSqlDatabase();
            Database::closeAdditional(QStringLiteral("plant"));
        }
        const AdminRun r = admin({QStringLiteral("check")}, db.spec());
        if (fault.isEmpty()) {
            QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
            QVERIFY2(!r.out.contains(QStringLiteral("FAULT")), qPrintable(r.out));
            return;
        }
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(fault), qPrintable(r.out + r.err));
        // Reads the version back to show that check left the older schema at version 1 instead of
        // upgrading it.
        if (statement.contains(QStringLiteral("Version"))) {
            QSqlDatabase raw = Database::openAdditional(QStringLiteral("look"), db.location());
            QSqlQuery q(raw);
            QVERIFY(q.exec(QStringLiteral("select Version from DorvSchemaVersion")) && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            // The query is released before the database handle, so nothing still uses the
            // connection when it is closed.
            q = QSqlQuery();
            raw = QSqlDatabase();
            Database::closeAdditional(QStringLiteral("look"));
        }
    }
};

QTEST_GUILESS_MAIN(TestStoreCommands)
#include "tst_store_commands.moc"
