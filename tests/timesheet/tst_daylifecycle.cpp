// Loading a stored day, moving to the previous and next day, and the search
// list, on each store.
#include "timesheet/daylifecycle.h"
#include "timesheet/daysave.h"
#include "timesheet/timesheetstore.h"
#include "tsfixture.h"

#include <QTest>

namespace {
// Writes a TimeSheetMasters row directly, with the year fixed at 1394 and the day of month in
// ToDate, skipping DaySave and its calendar checks.
void storeRaw(int id, const QString &person, const QString &m, const QString &d,
              const QList<QPair<QString, QVariant>> &extra = {})
{
    QString cols = QStringLiteral("TimeSheetMsID, PersonalCode, Year, Month, ToDate");
    QString vals = QStringLiteral(":Id, :P, '1394', :M, :D");
    QList<QPair<QString, QVariant>> values = {{QStringLiteral("Id"), id},
                                              {QStringLiteral("P"), person},
                                              {QStringLiteral("M"), m},
                                              {QStringLiteral("D"), d}};
    // Each extra adds a column and a placeholder of the same name, so extra names must also be
    // valid placeholder names.
    for (const auto &e : extra) {
        cols += QStringLiteral(", ") + e.first;
        vals += QStringLiteral(", :") + e.first;
        values << e;
    }
    TsFixture::exec(QStringLiteral("insert into TimeSheetMasters (%1) values (%2)").arg(cols, vals), values);
}
} // namespace

class TestDayLifecycle : public QObject {
    Q_OBJECT
private slots:
    void navigate_data() { TestDb::addStoreRows(); }

    // Moving is by identifier over all persons; at the ends the identifier
    // stays; from 0 previous goes to the last day and next to the first.
    void navigate()
    {
        TestDb db(TestDb::currentDialect());
        // On an empty store all three return 0.
        QCOMPARE(DayLifecycle::openingId(), 0);
        QCOMPARE(DayLifecycle::previousId(0), 0);
        QCOMPARE(DayLifecycle::nextId(0), 0);
        // Identifiers 3, 7 and 12 leave gaps; 7 belongs to boss, and each day's day of month
        // equals its identifier.
        for (int id : {3, 7, 12})
            storeRaw(id, id == 7 ? QStringLiteral("boss") : QStringLiteral("ali"), QStringLiteral("2"),
                     QString::number(id));
        // The opening identifier is the highest stored one.
        QCOMPARE(DayLifecycle::openingId(), 12);
        QCOMPARE(DayLifecycle::previousId(0), 12);
        QCOMPARE(DayLifecycle::nextId(0), 3);
        QCOMPARE(DayLifecycle::previousId(12), 7);
        QCOMPARE(DayLifecycle::previousId(3), 3);
        QCOMPARE(DayLifecycle::nextId(7), 12);
        QCOMPARE(DayLifecycle::nextId(12), 12);
        // An identifier that is not stored moves to the next higher one, and loading it finds
        // nothing.
        QCOMPARE(DayLifecycle::nextId(5), 7); // a new day's expected identifier
        QVERIFY(!DayLifecycle::load(5));

        // Only ali gets a user row, so boss's entry (list index 1) has an empty name. The list is
        // ordered by identifier.
        TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("1"), QStringLiteral("علي"));
        const QList<DayListEntry> list = TimesheetStore::dayList();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].id, 3);
        QCOMPARE(list[0].paddedDate, QStringLiteral("1394/02/03"));
        QCOMPARE(list[0].personName, QStringLiteral("علي"));
        QCOMPARE(list[1].personName, QString());
        QCOMPARE(list[2].paddedDate, QStringLiteral("1394/02/12"));
    }

    void pickers_data() { TestDb::addStoreRows(); }

    // The lists of the form's pickers: titles only of the project's type,
    // hidden keys still located, the day list with names and padded dates.
    void pickers()
    {
        TestDb db(TestDb::currentDialect());
        TsFixture::addOffice();
        // Month 11 and day 3 give the padded date 1394/11/03.
        storeRaw(5, QStringLiteral("boss"), QStringLiteral("11"), QStringLiteral("3"));

        PersistentQuery projects = TimesheetStore::QrySelectProject();
        projects.open();
        // Each project row carries its type title from the join; locate finds identifier 2.
        QCOMPARE(projects.rowCount(), 2);
        QVERIFY(projects.locate(QStringLiteral("ProjectDetailID"), 2));
        QCOMPARE(projects.value(QStringLiteral("SharhProject")).toString(), QStringLiteral("road"));
        QCOMPARE(projects.value(QStringLiteral("KindProjectTitle")).toString(), QStringLiteral("type two"));

        QCOMPARE(TimesheetStore::QryFindKindProject(2), 2);
        // An unknown project detail gives 0.
        QCOMPARE(TimesheetStore::QryFindKindProject(9), 0);
        PersistentQuery titles = TimesheetStore::QrySearchActivityPart(1);
        titles.open();
        QStringList names;
        for (int r = 0; r < titles.rowCount(); ++r)
            names << titles.value(r, titles.fieldByName(QStringLiteral("ActivitTitle"))).toString();
        // The names are sorted so the comparison does not depend on the query's row order.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("design"), QStringLiteral("travel")}));

        PersistentQuery users = TimesheetStore::QrySearchUser();
        users.open();
        QCOMPARE(users.rowCount(), 2);
        // The Pass column is not selected at all; IDPass is selected but hidden.
        QCOMPARE(users.fieldIndex(QStringLiteral("Pass")), -1);
        QVERIFY(!users.fields().at(users.fieldByName(QStringLiteral("IDPass"))).visible);

        PersistentQuery days = TimesheetStore::qryIndexKoli();
        days.open();
        QCOMPARE(days.rowCount(), 1);
        QCOMPARE(days.value(QStringLiteral("PaddedDate")).toString(), QStringLiteral("1394/11/03"));
        QCOMPARE(days.value(QStringLiteral("PersonName")).toString(), QStringLiteral("رضا احمدي"));
        QVERIFY(days.locate(QStringLiteral("TimeSheetMsID"), 5));
    }

    void paddedDate_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("padded");
        // Month and day are zero-padded to two digits and the year is passed through, so 0 becomes
        // 00.
        QTest::newRow("both one digit") << "2" << "5" << "1394/02/05";
        QTest::newRow("day one digit") << "12" << "5" << "1394/12/05";
        QTest::newRow("month one digit") << "2" << "15" << "1394/02/15";
        QTest::newRow("both two digits") << "12" << "15" << "1394/12/15";
        QTest::newRow("zero date") << "0" << "0" << "1394/00/00";
    }

    void paddedDate()
    {
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, padded);
        QCOMPARE(TimesheetStore::paddedDate(QStringLiteral("1394"), month, day), padded);
    }

    void load_data() { TestDb::addStoreRows(); }

    // A stored day shows its amounts (arrival empty for null, others 0) and its
    // flags after the load-order rules: a stored mission with start leave is
    // shown without the mission.
    void load()
    {
        TestDb db(TestDb::currentDialect());
        TsFixture::addOffice();
        // Both stored flags are set. After loading, start leave wins and the mission is cleared,
        // the hour of 1 shows as the start-leave amount, and boss is the recorder.
        storeRaw(4, QStringLiteral("ali"), QStringLiteral("6"), QStringLiteral("1"),
                 {{QStringLiteral("MamoriatRoozane"), true},
                  {QStringLiteral("MSaati"), true},
                  {QStringLiteral("MsHour"), 1},
                  {QStringLiteral("KarkardHour"), 7},
                  {QStringLiteral("SabtPersonalCode"), QStringLiteral("boss")}});
        // One detail row with StartHour 3 and no minutes, so its minutes load as an empty string.
        TsFixture::exec(QStringLiteral("insert into TimeSheetDetails (TimeSheetMsID, ProjectDetailID, ActivityPartID, "
                                       "StartHour) values (4, 1, 2, 3)"));
        const std::optional<LoadedDay> d = DayLifecycle::load(4);
        QVERIFY(d);
        QCOMPARE(d->record.id, 4);
        QVERIFY(d->record.flag(DayFlag::LeaveStart));
        QVERIFY(!d->record.flag(DayFlag::Mission));
        QCOMPARE(d->record.amount(DayAmount::LeaveStart).hours, QStringLiteral("1"));
        QCOMPARE(d->record.amount(DayAmount::Arrival), AmountText{});
        QCOMPARE(d->record.amount(DayAmount::Lunch), (AmountText{QStringLiteral("0"), QStringLiteral("0")}));
        QCOMPARE(d->record.amount(DayAmount::Worked).hours, QStringLiteral("7"));
        // The recorder name comes from boss's user row, which addOffice stores.
        QCOMPARE(d->recorderName, QStringLiteral("رضا احمدي"));
        QCOMPARE(d->weekdayName, QStringLiteral("يکشنبه")); // 1394/06/01 = 2015-08-23
        QCOMPARE(d->record.rows.size(), 1);
        const AllocationRow &r = d->record.rows[0];
        // The project and title names are looked up from identifiers 1 and 2 in the office data.
        QCOMPARE(QStringList({r.projectName, r.title, r.hours, r.minutes, r.projectDetailId, r.activityPartId}),
                 QStringList({QStringLiteral("bridge"), QStringLiteral("travel"), QStringLiteral("3"), QString(),
                              QStringLiteral("1"), QStringLiteral("2")}));
    }
};

QTEST_GUILESS_MAIN(TestDayLifecycle)
#include "tst_daylifecycle.moc"
