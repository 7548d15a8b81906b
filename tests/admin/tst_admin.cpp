// dorv-admin end to end: the built tool run on real stores, its output, its
// exit status and what it leaves in the database.
#include "adminrun.h"
#include "data/database.h"
#include "accounts/loginstore.h"
#include "accounts/passwordhash.h"
#include "testdb.h"
#include "unprivileged.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
using Run = AdminRun;


// --database is added only when a store is given, so runs such as help or an unknown command go
// without one. The timeout is 60 seconds.
Run admin(QStringList args, const QString &store = QString(), const QByteArray &input = QByteArray())
{
    if (!store.isEmpty())
        args << QStringLiteral("--database") << store;
    return runAdmin(args, input, QProcessEnvironment(), 60000);
}

// Starts dorv-admin runs at once and waits for all of them.
QList<Run> adminAtOnce(const QList<QStringList> &runs, const QString &store, const QByteArray &input = QByteArray())
{
    // Every process is started before any is waited for, so the runs really overlap.
    std::vector<std::unique_ptr<QProcess>> running;
    for (QStringList args : runs) {
        args << QStringLiteral("--database") << store;
        running.push_back(std::make_unique<QProcess>());
        // Each run gets the same stdin bytes, and the write channel is then closed so a password
        // read ends.
        running.back()->start(QStringLiteral(DORV_ADMIN_PATH), args);
        running.back()->write(input);
        running.back()->closeWriteChannel();
    }
    QList<Run> results;
    for (auto &p : running) {
        // Each run gets up to 120 s, waited for in start order. Results keep the order of runs,
        // and a crash gives status -1.
        p->waitForFinished(120000);
        results.append({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                        QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(p->readAllStandardError())});
    }
    return results;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The table name is pasted into the SQL, so only fixed names are passed.
int count(const QString &table)
{
    Database::close(); // the tool wrote through its own connection
    return TestDb::scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// Returns the full path, ready to hand to the tool.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return f.fileName();
}
} // namespace

class TestAdmin : public QObject {
    Q_OBJECT
private slots:
    // addStoreRows supplies one row per store kind, read back by currentDialect().
    void initAndDemo_data() { TestDb::addStoreRows(); }
    void initAndDemo()
    {
        // The test's connection is closed so only the tool touches the store during its runs.
        TestDb db(TestDb::currentDialect());
        Database::close();
        Run r = admin({QStringLiteral("init")}, db.spec());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = admin({QStringLiteral("demo")}, db.spec());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Demo prints each login as "name / password", parsed again below.
        QVERIFY(r.out.contains(QStringLiteral("qv / ")));
        QVERIFY(count(QStringLiteral("TbPass")) >= 3);
        QVERIFY(count(QStringLiteral("ActivityParts")) > 0);
        // Exactly one demo activity is flagged as travel time.
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from ActivityParts where IsAyabZahab = True")).toInt(), 1);
        // Two consecutive standard-time years whose first weekdays follow from the first year's length.
        QSqlQuery years = Database::run(QStringLiteral("select StandardIdMs, Fyear, FirstDayOfYear from TbStandardTimeMs "
                                                       "order by Fyear"));
        QList<QList<int>> ys;
        while (years.next())
            ys.append({years.value(0).toInt(), years.value(1).toInt(), years.value(2).toInt()});
        QCOMPARE(ys.size(), 2);
        QCOMPARE(ys[1][1], ys[0][1] + 1);
        const int days = TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeDt where StandardIdMs = :Id"),
                                        {{QStringLiteral("Id"), ys[0][0]}}).toInt();
        QVERIFY(days == 365 || days == 366);
        // Weekdays run 1..7. A first year starting on weekday 3 with 365 days gives (2 + 365) % 7
        // + 1 = 4 for the next year.
        QCOMPARE(ys[1][2], (ys[0][2] - 1 + days) % 7 + 1);
        // Day 2 of month 1 is a holiday in the first year.
        QCOMPARE(TestDb::scalar(QStringLiteral("select IsHoliday from TbStandardTimeDt where StandardIdMs = :Id and "
                                               "Month = 1 and Day = 2"), {{QStringLiteral("Id"), ys[0][0]}}).toBool(),
                 true);
        // Every printed login works.
        for (const QString &line : r.out.split(u'\n')) {
            // Only lines shaped "name / password" count. The printed password must verify against
            // the stored digest.
            const QStringList parts = line.trimmed().split(u' ');
            if (parts.size() >= 3 && parts[1] == QLatin1String("/"))
                QVERIFY2(LoginStore::qryselectPass(parts[0], parts[2]), qPrintable(line));
        }
        // A second demo refuses and changes nothing.
        const int users = count(QStringLiteral("TbPass"));
        r = admin({QStringLiteral("demo")}, db.spec());
        QVERIFY(r.status != 0);
        QVERIFY(r.err.contains(QStringLiteral("already has users")));
        QCOMPARE(count(QStringLiteral("TbPass")), users);
    }

    void users()
    {
        // Runs on a SQLite store only.
        TestDb db(Dialect::SQLite);
        Database::close();
        const QString store = db.spec();
        // The password comes from stdin and is stored only as a digest.
        Run r = admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("sara"), QStringLiteral("--name"),
                       QStringLiteral("سارا")},
                      store, "s3cret\n");
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(PasswordHash::isHash(
            TestDb::scalar(QStringLiteral("select Pass from TbPass where UserName = 'sara'")).toString()));
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("sara"), QStringLiteral("s3cret")));
        Database::close();

        // Refusals: duplicate (any Latin case), blank-edged, control characters, too
        // long, empty password, unknown user, an empty store name.
        const QList<QStringList> refused = {
            {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("a\tb"), QStringLiteral("--name"), QStringLiteral("x")},
            {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("a\nb"), QStringLiteral("--name"), QStringLiteral("x")},
            {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("a\x01" "b"), QStringLiteral("--name"), QStringLiteral("x")},
            {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("SARA"), QStringLiteral("--name"), QStringLiteral("x")},
            {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral(" bob"), QStringLiteral("--name"), QStringLiteral("x")},
            {QStringLiteral("user"), QStringLiteral("add"), QString(21, u'a'), QStringLiteral("--name"), QStringLiteral("x")},
            {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("bob")},
            {QStringLiteral("user"), QStringLiteral("set-supervisor"), QStringLiteral("nobody")},
            {QStringLiteral("user"), QStringLiteral("frobnicate"), QStringLiteral("sara")},
        };
        for (const QStringList &args : refused) {
            r = admin(args, store, "pw\n");
            QVERIFY2(r.status != 0 && r.err.startsWith(QStringLiteral("error:")), qPrintable(args.join(u' ')));
        }
        // A password with blanks at either end could never be typed at the login, which trims.
        for (const QByteArray &password : {QByteArray(" pw"), QByteArray("pw "), QByteArray("\tpw")}) {
            r = admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("bob"), QStringLiteral("--name"),
                       QStringLiteral("Bob")},
                      store, password + '\n');
            QVERIFY2(r.status != 0 && r.err.contains(QStringLiteral("blanks")), qPrintable(r.err));
            r = admin({QStringLiteral("user"), QStringLiteral("reset-password"), QStringLiteral("sara")}, store,
                      password + '\n');
            QVERIFY2(r.status != 0 && r.err.contains(QStringLiteral("blanks")), qPrintable(r.err));
        }
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("sara"), QStringLiteral("s3cret")));
        Database::close();
        // An explicitly empty --database value is a named error, not a fallback store.
        r = admin({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--database"), QString()});
        QVERIFY2(r.status != 0 && r.err.contains(QStringLiteral("No database was named")), qPrintable(r.err));
        // An empty password line is refused, leaving sara as the only user.
        r = admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("bob"), QStringLiteral("--name"),
                   QStringLiteral("Bob")},
                  store, "\n");
        QVERIFY(r.status != 0);
        QCOMPARE(count(QStringLiteral("TbPass")), 1);

        // The supervisor flag is set, then cleared, on sara's single row.
        QCOMPARE(admin({QStringLiteral("user"), QStringLiteral("set-supervisor"), QStringLiteral("sara")}, store).status, 0);
        QVERIFY(TestDb::scalar(QStringLiteral("select ISSarparast from TbPass")).toBool());
        Database::close();
        QCOMPARE(admin({QStringLiteral("user"), QStringLiteral("clear-supervisor"), QStringLiteral("sara")}, store).status, 0);
        QVERIFY(!TestDb::scalar(QStringLiteral("select ISSarparast from TbPass")).toBool());
        Database::close();
        // After a reset only the new password verifies.
        QCOMPARE(admin({QStringLiteral("user"), QStringLiteral("reset-password"), QStringLiteral("sara")}, store, "new\n").status, 0);
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("sara"), QStringLiteral("new")));
        QVERIFY(!LoginStore::qryselectPass(QStringLiteral("sara"), QStringLiteral("s3cret")));
        Database::close();
        // List prints the user name and person name separated by a tab.
        r = admin({QStringLiteral("user"), QStringLiteral("list")}, store);
        QVERIFY(r.out.contains(QStringLiteral("sara\tسارا")));
    }

    // Several `user add` at once: of the names that differ only in Latin case one
    // is stored, the others are refused as taken; distinct names all get in.
    void concurrentUserAdds_data() { TestDb::addStoreRows(); }
    void concurrentUserAdds()
    {
        // Run on each store kind, since the refusal of a second case-variant must hold under
        // concurrent writers.
        TestDb db(TestDb::currentDialect());
        Database::close();
        QList<QStringList> runs;
        // The first three names differ only in Latin case, and the last three are distinct.
        for (const char *name : {"dup", "DUP", "Dup", "ali", "reza", "sara"})
            runs.append({QStringLiteral("user"), QStringLiteral("add"), QString::fromLatin1(name),
                         QStringLiteral("--name"), QStringLiteral("x")});
        const QList<Run> results = adminAtOnce(runs, db.spec(), "pw\n");
        int dupAdded = 0;
        for (int i = 0; i < results.size(); ++i) {
            // Indexes 3..5 are the distinct names, which must all succeed.
            if (i >= 3) {
                QVERIFY2(results[i].status == 0, qPrintable(results[i].err));
            } else if (results[i].status == 0) {
                ++dupAdded;
            } else {
                // A losing case-variant must fail as "already exists", not with some other error.
                QVERIFY2(results[i].err.contains(QStringLiteral("already exists")), qPrintable(results[i].err));
            }
        }
        // One "dup" row plus ali, reza and sara makes four.
        QCOMPARE(dupAdded, 1);
        QCOMPARE(count(QStringLiteral("TbPass")), 4);
        // The one row takes a reset, and the login then knows only the new password.
        QCOMPARE(admin({QStringLiteral("user"), QStringLiteral("reset-password"), QStringLiteral("DUP")}, db.spec(),
                       "new\n")
                     .status,
                 0);
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("dUp"), QStringLiteral("new")));
        QVERIFY(!LoginStore::qryselectPass(QStringLiteral("dup"), QStringLiteral("pw")));
    }

    // The run script's first run, three times at once on a new store: every init
    // succeeds, one demo fills the store and the others say it has users.
    void concurrentInitAndDemo_data() { TestDb::addStoreRows(); }
    void concurrentInitAndDemo()
    {
        TestDb db(TestDb::currentDialect(), false);
        // Three inits at once all succeed.
        const QList<QStringList> init(3, {QStringLiteral("init")});
        for (const Run &r : adminAtOnce(init, db.spec()))
            QVERIFY2(r.status == 0, qPrintable(r.err));
        // Of three demos at once exactly one fills the store. The rest report existing users, and
        // the store holds one demo's four users and three project kinds.
        const QList<QStringList> demo(3, {QStringLiteral("demo")});
        int filled = 0;
        for (const Run &r : adminAtOnce(demo, db.spec())) {
            if (r.status == 0)
                ++filled;
            else
                QVERIFY2(r.err.contains(QStringLiteral("already has users")), qPrintable(r.err));
        }
        QCOMPARE(filled, 1);
        QCOMPARE(count(QStringLiteral("TbPass")), 4);
        QCOMPARE(count(QStringLiteral("KindProjects")), 3);
    }

    // `user list` and `init` on stores that are not this system's: nothing is
    // written, the message names the store and says how to make one.
    void storesNotOurs()
    {
        QTemporaryDir dir;
        // A zero-byte file, and a SQLite file holding only a foreign table.
        const QString empty = writeFile(dir, QStringLiteral("empty.db"), QByteArray());
        const QString other = dir.filePath(QStringLiteral("other.db"));
        {
            // The fixture uses its own connection name, so it does not touch the program's default
            // connection.
            QSqlDatabase fixture = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            fixture.setDatabaseName(other);
            QVERIFY(fixture.open());
            QVERIFY(QSqlQuery(fixture).exec(QStringLiteral("create table Invoices (Id integer, Total integer)")));
            fixture.close();
        }
        // The handle has gone out of scope at the brace above, so the connection can be removed
        // cleanly.
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
        for (const QString &store : {empty, other}) {
            // Each store's bytes are taken before the run to prove the tool wrote nothing.
            const QByteArray before = fileBytes(store);
            const Run r = admin({QStringLiteral("user"), QStringLiteral("list")}, store);
            QVERIFY(r.status != 0);
            // The message names the store by its absolute path and points to "dorv-admin init".
            QVERIFY2(r.err.contains(QFileInfo(store).absoluteFilePath()) && r.err.contains(QStringLiteral("dorv-admin init")),
                     qPrintable(r.err));
            QCOMPARE(fileBytes(store), before);
        }
        // Init refuses the file holding another program's table but accepts the empty file, after
        // which list works.
        const Run r = admin({QStringLiteral("init")}, other);
        QVERIFY2(r.status != 0 && r.err.contains(QStringLiteral("another program")), qPrintable(r.err));
        QCOMPARE(admin({QStringLiteral("init")}, empty).status, 0); // an empty file is an empty database
        QCOMPARE(admin({QStringLiteral("user"), QStringLiteral("list")}, empty).status, 0);
    }

    // A store that can be read but not written: reading works, a write is refused
    // with the Persian message. Run as an unprivileged user when the test is root.
    void readOnlyStore_data()
    {
        // The read-only file sits in a writable folder, while the writable file sits in a folder
        // that cannot be written. SQLite writes a journal beside the database, so both must refuse
        // writes.
        QTest::addColumn<bool>("folderWritable");
        QTest::newRow("read-only file") << true;
        QTest::newRow("read-only folder") << false;
    }
    void readOnlyStore()
    {
        QFETCH(bool, folderWritable);
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("Dorv.db"));
        // The store and user ali are made while everything is still writable.
        QCOMPARE(admin({QStringLiteral("init")}, store).status, 0);
        QCOMPARE(admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("ali"), QStringLiteral("--name"),
                        QStringLiteral("Ali")},
                       store, "pw\n")
                     .status,
                 0);
        // Qt's permission flags: owner, user, group and other read only; or 0x6666, read and write
        // for all.
        QFile::setPermissions(store, folderWritable ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                                    : QFile::Permissions(0x6666));
        // 0x7777 gives every right to all, and 0x5555 gives read and search only, so no file can
        // be made in the folder.
        QFile::setPermissions(dir.path(), folderWritable ? QFile::Permissions(0x7777) : QFile::Permissions(0x5555));
        auto run = [&](const QStringList &args, const QByteArray &input = QByteArray()) {
            // Unprivileged::applyTo sets up the process so permission bits bind even when the test
            // runs as root.
            QProcess p;
            Unprivileged::applyTo(p);
            p.start(QStringLiteral(DORV_ADMIN_PATH), args + QStringList{QStringLiteral("--database"), store});
            p.write(input);
            p.closeWriteChannel();
            p.waitForFinished(60000);
            return Run{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                       QString::fromUtf8(p.readAllStandardError())};
        };
        const Run list = run({QStringLiteral("user"), QStringLiteral("list")});
        // When root cannot be dropped the check would mean nothing, so it is skipped.
        if (list.status == Unprivileged::kCannotDropRoot)
            QSKIP("cannot run as an unprivileged user here");
        // Reading still works: list shows ali.
        QVERIFY2(list.status == 0 && list.out.contains(QStringLiteral("ali\tAli")), qPrintable(list.err));
        for (const QStringList &write : {QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("reza"),
                                                     QStringLiteral("--name"), QStringLiteral("Reza")},
                                         QStringList{QStringLiteral("user"), QStringLiteral("reset-password"),
                                                     QStringLiteral("ali")}}) {
            // Both the add and the reset fail with the Persian read-only message.
            const Run r = run(write, "pw2\n");
            QVERIFY(r.status != 0);
            QVERIFY2(r.err.contains(QStringLiteral("پايگاه داده فقط خواندني است")), qPrintable(r.err));
        }
        // Owner and user get full rights back on the folder.
        QFile::setPermissions(dir.path(), QFile::Permissions(0x7700));
    }

    void import_data() { TestDb::addStoreRows(); }
    void import()
    {
        TestDb db(TestDb::currentDialect());
        Database::close();
        const QString store = db.spec();
        QTemporaryDir dir;
        // The file starts with a UTF-8 byte-order mark and has a quoted title containing a comma.
        // The flag column is true only for id 11.
        const QString good = writeFile(dir, QStringLiteral("titles.csv"),
                                       "\xEF\xBB\xBF" "ActivityPartID,KindProjectID,ActivitTitle,CorporationId,IsAyabZahab\n"
                                       "10,1,\"طراحي, نقشه\",1,false\n"
                                       "11,1,\"اياب و ذهاب\",1,true\n");
        // The import keeps the quoted comma in the title and marks only 11 as travel time.
        Run r = admin({QStringLiteral("import"), QStringLiteral("titles"), good}, store);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(count(QStringLiteral("ActivityParts")), 2);
        QCOMPARE(TestDb::scalar(QStringLiteral("select ActivitTitle from ActivityParts where ActivityPartID = 10")).toString(),
                 QStringLiteral("طراحي, نقشه"));
        QCOMPARE(TestDb::scalar(QStringLiteral("select ActivityPartID from ActivityParts where IsAyabZahab = True")).toInt(), 11);
        Database::close();

        // Each bad file is refused with its line and stores nothing.
        const QList<QPair<QByteArray, QString>> bad = {
            {"KindProjectCode,KindProjectTitle,CoID\n1,a,1\n2,b,x\n", QStringLiteral("line 3:")},
            {"KindProjectCode,KindProjectTitle,CoID\n1,a,1\n2,b\n", QStringLiteral("line 3:")},
            {"KindProjectCode,Nonsense\n1,a\n", QStringLiteral("line 1:")},
            {"KindProjectCode,KindProjectTitle\n1,\"open\n", QStringLiteral("line 2:")},
            {"KindProjectID,KindProjectCode\n4,1\n4,2\n", QStringLiteral("line 3:")},
            {"KindProjectCode,KindProjectTitle\n1,\xff\xfe\n", QStringLiteral("not UTF-8")},
            {"", QStringLiteral("empty")},
            // A number too long to read is quoted by its start.
            {"KindProjectCode,KindProjectTitle,CoID\n1,a," + QByteArray(5000, '9') + "\n",
             QStringLiteral("line 2: CoID must be a whole number, not '%1…'\n").arg(QString(20, u'9'))},
        };
        // Each bad file leaves KindProjects at 0, so its valid rows before the error are not
        // stored either.
        for (const auto &[content, message] : bad) {
            const QString file = writeFile(dir, QStringLiteral("bad.csv"), content);
            r = admin({QStringLiteral("import"), QStringLiteral("project-types"), file}, store);
            QVERIFY2(r.status != 0 && r.err.contains(message), qPrintable(r.err));
            QCOMPARE(count(QStringLiteral("KindProjects")), 0);
            Database::close();
        }
        // A missing file is reported as "cannot read".
        r = admin({QStringLiteral("import"), QStringLiteral("project-types"), dir.filePath(QStringLiteral("none.csv"))}, store);
        QVERIFY(r.status != 0 && r.err.contains(QStringLiteral("cannot read")));

        // Keys given by the file leave the store's own numbering past them.
        const QString types = writeFile(dir, QStringLiteral("types.csv"), "KindProjectID,KindProjectCode\n7,70\n");
        QCOMPARE(admin({QStringLiteral("import"), QStringLiteral("project-types"), types}, store).status, 0);
        const QString more = writeFile(dir, QStringLiteral("more.csv"), "KindProjectCode\n80\n");
        QCOMPARE(admin({QStringLiteral("import"), QStringLiteral("project-types"), more}, store).status, 0);
        QCOMPARE(TestDb::scalar(QStringLiteral("select KindProjectID from KindProjects where KindProjectCode = 80")).toInt(), 8);
    }

    void badStores()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("Dorv.db"));
        // A store path that does not exist is reported as "not found" and is not created.
        Run r = admin({QStringLiteral("user"), QStringLiteral("list")}, missing);
        QVERIFY(r.status != 0 && r.err.contains(QStringLiteral("not found")));
        QVERIFY(!QFile::exists(missing));
        // Nothing listens on port 1, so the connection fails with "Cannot connect".
        r = admin({QStringLiteral("user"), QStringLiteral("list")}, QStringLiteral("postgresql://nobody@127.0.0.1:1/none"));
        QVERIFY(r.status != 0 && r.err.contains(QStringLiteral("Cannot connect")));
        r = admin({QStringLiteral("frobnicate")});
        QVERIFY(r.status != 0);
    }

    void help_data()
    {
        QTest::addColumn<QString>("command");
        // Each listed command has its own help row.
        for (const char *c : {"init", "user", "import", "demo"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void help()
    {
        QFETCH(QString, command);
        // Help exits 0 and mentions --database.
        const Run r = admin({command, QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(QStringLiteral("--database")));
    }
};

// A test main with no GUI.
QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
