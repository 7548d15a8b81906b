// The master-data statements on both stores: the demo year, the generation that
// writes a whole year or nothing, and the commute flag written by key alone.
#include "masterdata/masterdatastore.h"
#include "mdfixtures.h"

#include <QTest>

using namespace MdFixture;

class TestMdStore : public QObject {
    Q_OBJECT
private slots:
    // SQLite rows always run; the PostgreSQL rows are added only when that server can be reached.
    void demoYear_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<int>("first");
        QTest::newRow("sqlite common") << int(Dialect::SQLite) << false << 3;
        QTest::newRow("sqlite leap") << int(Dialect::SQLite) << true << 7;
        if (TestDb::postgresAvailable()) {
            QTest::newRow("postgresql common") << int(Dialect::PostgreSQL) << false << 3;
            QTest::newRow("postgresql leap") << int(Dialect::PostgreSQL) << true << 7;
        }
    }
    void demoYear()
    {
        QFETCH(int, dialect);
        QFETCH(bool, leap);
        QFETCH(int, first);
        TestDb db{Dialect(dialect)};
        const int key = createDemoStandardYear(1403, first, leap);

        // Exactly one header row may exist, carrying the key returned by createDemoStandardYear
        // and the year, first weekday and leap flag passed in.
        QSqlQuery h = Database::run(QStringLiteral("select * from TbStandardTimeMs"));
        QVERIFY(h.next());
        QCOMPARE(h.value(QStringLiteral("StandardIdMs")).toInt(), key);
        QCOMPARE(h.value(QStringLiteral("Fyear")).toInt(), 1403);
        QCOMPARE(h.value(QStringLiteral("FirstDayOfYear")).toInt(), first);
        QCOMPARE(h.value(QStringLiteral("YearIsKabise")).toBool(), leap);
        QVERIFY(h.value(QStringLiteral("TbIsComplted")).toBool());
        QVERIFY(!h.next());
        QCOMPARE(dayCount(key), leap ? 366 : 365);

        // Month/day pairs the demo year must mark as holidays on top of the generator's Fridays.
        const QList<QPair<int, int>> publicHolidays = {{1, 1}, {1, 2}, {1, 3}, {1, 4},   {1, 12},
                                                       {1, 13}, {3, 14}, {3, 15}, {11, 22}, {12, 29}};
        // The demo year is checked against the generator run with hour 8, half-day hour 4 and
        // half-holiday weekday 6, with no minutes set, so every stored minute must be 0.
        const QList<StandardDay> generated = GenerateStandardDays(StandardHeader::fromRecord(
            {{QStringLiteral("FirstDayOfYear"), first}, {QStringLiteral("YearIsKabise"), leap},
             {QStringLiteral("StandardHour"), 8}, {QStringLiteral("StandardHourNimeTaetil"), 4},
             {QStringLiteral("DayOfNimeTaeetil"), 6}}));
        // Ordering by StandardTimeDtId lets the stored rows be read in the same sequence as the
        // generated days.
        QSqlQuery d = Database::run(QStringLiteral("select Month, Day, StandardHour, StandardMinute, IsHoliday "
                                                   "from TbStandardTimeDt order by StandardTimeDtId"));
        for (const StandardDay &g : generated) {
            QVERIFY(d.next());
            QCOMPARE(d.value(0).toInt(), g.Month);
            QCOMPARE(d.value(1).toInt(), g.Day);
            const bool holiday = publicHolidays.contains({g.Month, g.Day});
            QCOMPARE(d.value(4).toBool(), holiday || g.IsHoliday);
            // A public holiday stores hour 0; any other day keeps the generator's hour, which is
            // already 0 on a Friday.
            QCOMPARE(d.value(2).toInt(), holiday ? 0 : g.StandardHour);
            QCOMPARE(d.value(3).toInt(), 0);
        }

        // The same year again is refused and adds nothing.
        QVERIFY_THROWS_EXCEPTION(DbError, createDemoStandardYear(1403, first, leap));
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeMs")).toInt(), 1);
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeDt")).toInt(), leap ? 366 : 365);
        // A first weekday of 0 is refused as well, even for a year not stored yet.
        QVERIFY_THROWS_EXCEPTION(DbError, createDemoStandardYear(1404, 0, false));
    }

    // Each store test runs once per dialect row supplied by addStoreRows.
    void generationWritesWholeYearOrNothing_data() { TestDb::addStoreRows(); }
    void generationWritesWholeYearOrNothing()
    {
        TestDb db(TestDb::currentDialect());
        const int key = MasterDataStore::insertStandardHeader(
            {{QStringLiteral("Fyear"), 1402}, {QStringLiteral("FirstDayOfYear"), 1},
             {QStringLiteral("StandardHour"), 8}, {QStringLiteral("TbIsComplted"), true}});
        StandardHeader header;
        header.FirstDayOfYear = 1;
        header.StandardHour = 8;

        // With the store refusing rows part-way through the year, createStandardDays must throw
        // and the months written before the refusal must not remain: the count stays 0 and
        // QryHaveDetayl reports no detail.
        refuseDaysOfMonth(7);
        QVERIFY_THROWS_EXCEPTION(DbError, MasterDataStore::createStandardDays(key, header));
        QCOMPARE(dayCount(key), 0);
        QVERIFY(!MasterDataStore::QryHaveDetayl(key));

        // Once the store accepts the rows, the same year can be generated after all.
        acceptAllDays();
        QVERIFY(MasterDataStore::createStandardDays(key, header));
        QCOMPARE(dayCount(key), 365);
        QVERIFY(MasterDataStore::QryHaveDetayl(key));
        // A year that already has its days is not generated again: the call returns false and the
        // count stays 365.
        QVERIFY(!MasterDataStore::createStandardDays(key, header));
        QCOMPARE(dayCount(key), 365);

        // Deleting a year takes its days with it.
        MasterDataStore::deleteStandardHeader(key);
        QCOMPARE(dayCount(key), 0);
        QVERIFY(MasterDataStore::tbStandardTimeMs().isEmpty());
    }

    void flagWrittenByKeyOnly_data() { TestDb::addStoreRows(); }
    // Two rows share the same text, so only a write by key leaves the other row untouched.
    void flagWrittenByKeyOnly()
    {
        TestDb db(TestDb::currentDialect());
        const int kind = addKind(5, QStringLiteral("پژوهشي"), 1);
        const int a = addTitle(kind, QStringLiteral("سفر"), 1);
        const int b = addTitle(kind, QStringLiteral("سفر"), 1); // same text, another row
        // snapshot gives one '|'-joined string per row, ordered by ActivityPartID; the first four
        // fields of row b must match, with only later fields allowed to change.
        const QStringList before = snapshot(QStringLiteral("ActivityParts"), QStringLiteral("ActivityPartID"));

        MasterDataStore::updateActivityPartFlag(b, true);
        const QStringList after = snapshot(QStringLiteral("ActivityParts"), QStringLiteral("ActivityPartID"));
        QCOMPARE(after.at(0), before.at(0));
        QCOMPARE(after.at(1).section(QLatin1Char('|'), 0, 3), before.at(1).section(QLatin1Char('|'), 0, 3));
        QVERIFY(TestDb::scalar(QStringLiteral("select IsAyabZahab from ActivityParts where ActivityPartID = :Id"),
                               {{QStringLiteral("Id"), b}})
                    .toBool());
        QVERIFY(!TestDb::scalar(QStringLiteral("select IsAyabZahab from ActivityParts where ActivityPartID = :Id"),
                                {{QStringLiteral("Id"), a}})
                     .toBool());
        // A key that no row has is a refusal, not a silent success.
        QVERIFY_THROWS_EXCEPTION(DbError, MasterDataStore::updateActivityPartFlag(b + 100, true));
    }
};

QTEST_GUILESS_MAIN(TestMdStore)
#include "tst_md_store.moc"
