// dorv-admin end to end: the built tool run on real stores, its output, its
// exit status and what it leaves in the database.
#include "data/database.h"
#include "shell/loginstore.h"
#include "shell/passwordhash.h"
#include "testdb.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Run {
    int status;
    QString out;
    QString err;
};

// The store of the current TestDb as the tool names it.
QString spec(const TestDb &db)
{
    const StoreLocation l = db.location();
    if (l.dialect == Dialect::SQLite)
        return l.file;
    return QStringLiteral("postgresql://%1@localhost:%2/%3?host=%4").arg(l.user).arg(l.port).arg(l.databaseName, l.host);
}

Run admin(QStringList args, const QString &store = QString(), const QByteArray &input = QByteArray())
{
    if (!store.isEmpty())
        args << QStringLiteral("--database") << store;
    QProcess p;
    p.start(QStringLiteral(DORV_ADMIN_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

int count(const QString &table)
{
    Database::close(); // the tool wrote through its own connection
    return TestDb::scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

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
    void initAndDemo_data() { TestDb::addStoreRows(); }
    void initAndDemo()
    {
        TestDb db(TestDb::currentDialect());
        Database::close();
        Run r = admin({QStringLiteral("init")}, spec(db));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = admin({QStringLiteral("demo")}, spec(db));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("qv / ")));
        QVERIFY(count(QStringLiteral("TbPass")) >= 3);
        QVERIFY(count(QStringLiteral("ActivityParts")) > 0);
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
        QCOMPARE(ys[1][2], (ys[0][2] - 1 + days) % 7 + 1);
        QCOMPARE(TestDb::scalar(QStringLiteral("select IsHoliday from TbStandardTimeDt where StandardIdMs = :Id and "
                                               "[Month] = 1 and [Day] = 2"), {{QStringLiteral("Id"), ys[0][0]}}).toBool(),
                 true);
        // Every printed login works.
        for (const QString &line : r.out.split(u'\n')) {
            const QStringList parts = line.trimmed().split(u' ');
            if (parts.size() >= 3 && parts[1] == QLatin1String("/"))
                QVERIFY2(LoginStore::qryselectPass(parts[0], parts[2]), qPrintable(line));
        }
        // A second demo refuses and changes nothing.
        const int users = count(QStringLiteral("TbPass"));
        r = admin({QStringLiteral("demo")}, spec(db));
        QVERIFY(r.status != 0);
        QVERIFY(r.err.contains(QStringLiteral("already has users")));
        QCOMPARE(count(QStringLiteral("TbPass")), users);
    }

    void users()
    {
        TestDb db(Dialect::SQLite);
        Database::close();
        const QString store = spec(db);
        Run r = admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("sara"), QStringLiteral("--name"),
                       QStringLiteral("سارا")},
                      store, "s3cret\n");
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(PasswordHash::isHash(
            TestDb::scalar(QStringLiteral("select Pass from TbPass where UserName = 'sara'")).toString()));
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("sara"), QStringLiteral("s3cret")));
        Database::close();

        // Refusals: duplicate (any Latin case), blank-edged, too long, empty password, unknown user.
        const QList<QStringList> refused = {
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
        r = admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("bob"), QStringLiteral("--name"),
                   QStringLiteral("Bob")},
                  store, "\n");
        QVERIFY(r.status != 0);
        QCOMPARE(count(QStringLiteral("TbPass")), 1);

        QCOMPARE(admin({QStringLiteral("user"), QStringLiteral("set-supervisor"), QStringLiteral("sara")}, store).status, 0);
        QVERIFY(TestDb::scalar(QStringLiteral("select ISSarparast from TbPass")).toBool());
        Database::close();
        QCOMPARE(admin({QStringLiteral("user"), QStringLiteral("clear-supervisor"), QStringLiteral("sara")}, store).status, 0);
        QVERIFY(!TestDb::scalar(QStringLiteral("select ISSarparast from TbPass")).toBool());
        Database::close();
        QCOMPARE(admin({QStringLiteral("user"), QStringLiteral("reset-password"), QStringLiteral("sara")}, store, "new\n").status, 0);
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("sara"), QStringLiteral("new")));
        QVERIFY(!LoginStore::qryselectPass(QStringLiteral("sara"), QStringLiteral("s3cret")));
        Database::close();
        r = admin({QStringLiteral("user"), QStringLiteral("list")}, store);
        QVERIFY(r.out.contains(QStringLiteral("sara\tسارا")));
    }

    void import_data() { TestDb::addStoreRows(); }
    void import()
    {
        TestDb db(TestDb::currentDialect());
        Database::close();
        const QString store = spec(db);
        QTemporaryDir dir;
        const QString good = writeFile(dir, QStringLiteral("titles.csv"),
                                       "\xEF\xBB\xBF" "ActivityPartID,KindProjectID,ActivitTitle,CorporationId,IsAyabZahab\n"
                                       "10,1,\"طراحي, نقشه\",1,false\n"
                                       "11,1,\"اياب و ذهاب\",1,true\n");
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
        };
        for (const auto &[content, message] : bad) {
            const QString file = writeFile(dir, QStringLiteral("bad.csv"), content);
            r = admin({QStringLiteral("import"), QStringLiteral("project-types"), file}, store);
            QVERIFY2(r.status != 0 && r.err.contains(message), qPrintable(r.err));
            QCOMPARE(count(QStringLiteral("KindProjects")), 0);
            Database::close();
        }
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
        Run r = admin({QStringLiteral("user"), QStringLiteral("list")}, missing);
        QVERIFY(r.status != 0 && r.err.contains(QStringLiteral("not found")));
        QVERIFY(!QFile::exists(missing));
        r = admin({QStringLiteral("user"), QStringLiteral("list")}, QStringLiteral("postgresql://nobody@127.0.0.1:1/none"));
        QVERIFY(r.status != 0 && r.err.contains(QStringLiteral("Cannot connect")));
        r = admin({QStringLiteral("frobnicate")});
        QVERIFY(r.status != 0);
    }

    void help_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *c : {"init", "user", "import", "demo"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void help()
    {
        QFETCH(QString, command);
        const Run r = admin({command, QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(QStringLiteral("--database")));
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
