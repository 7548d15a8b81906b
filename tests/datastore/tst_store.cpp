// The store on SQLite and PostgreSQL: schema, identifiers, the statement helper's
// rewrites keeping their meaning, transactions, and clear errors for bad stores.
#include "data/database.h"
#include "data/schema.h"
#include "shell/loginstore.h"
#include "shell/passwordhash.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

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
            Database::run(QStringLiteral("insert into TimeSheetMasters (TimeSheetMsID, PersonalCode, [Year], [Month], "
                                         "ToDate) values (:Id, 'ali', '1403', '1', '5')"),
                          {{QStringLiteral("Id"), id}});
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
        Database::run(QStringLiteral("insert into TbStandardTimeDt (StandardIdMs, [Month], [Day], StandardHour, "
                                     "StandardMinute, IsHoliday) values (1, 2, 5, 8, 0, False)"));
        Database::run(QStringLiteral("insert into ActivityParts (KindProjectID, ActivitTitle, CorporationId, "
                                     "IsAyabZahab) values (1, 'x', 1, True)"));
        QCOMPARE(TestDb::scalar(QStringLiteral("select StandardHour from TbStandardTimeDt where [Month] = :Month "
                                               "and [Day] = :Day"),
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

    void realDivisionAndTop_data() { TestDb::addStoreRows(); }
    void realDivisionAndTop()
    {
        TestDb db(TestDb::currentDialect());
        for (int m : {30, 45, 10})
            Database::run(QStringLiteral("insert into TimeSheetDetails (TimeSheetMsID, StartHour, StartMinute) "
                                         "values (1, 1, :M)"),
                          {{QStringLiteral("M"), m}});
        QCOMPARE(TestDb::scalar(QStringLiteral("select sum(StartMinute)/60 from TimeSheetDetails")).toDouble(),
                 85.0 / 60.0);
        QCOMPARE(TestDb::scalar(QStringLiteral("select 7/2 from TimeSheetDetails where StartMinute = 10")).toDouble(),
                 3.5);
        QCOMPARE(TestDb::scalar(QStringLiteral("select top 1 StartMinute from TimeSheetDetails order by "
                                               "StartMinute desc"))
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

    void adaptRewrites_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        QTest::newRow("top") << "select top 1 a from t order by a desc"
                             << "select a from t order by a desc limit 1"
                             << "select a from t order by a desc limit 1";
        QTest::newRow("bool") << "where x =  True and y=False" << "where x =  1 and y=0"
                              << "where x =  true and y=false";
        QTest::newRow("brackets") << "select [Year] from t" << "select [Year] from t" << "select Year from t";
        QTest::newRow("literal kept") << "select 'True/[x]' from t" << "select 'True/[x]' from t"
                                      << "select 'True/[x]' from t";
        QTest::newRow("division") << "select a/b from t" << "select a*1.0/b from t" << "select a*1.0/b from t";
        QTest::newRow("word containing true") << "select TrueValue from t" << "select TrueValue from t"
                                              << "select TrueValue from t";
    }
    void adaptRewrites()
    {
        QFETCH(QString, in);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QCOMPARE(Sql::adapt(in, Dialect::SQLite), sqlite);
        QCOMPARE(Sql::adapt(in, Dialect::PostgreSQL), postgres);
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
