// The day computation as a table: each row gives the entered amounts, the
// allocation rows and the leave flags, and the computed amounts expected.
#include "data/database.h"
#include "testdb.h"
#include "timesheet/daycomputation.h"
#include "timesheet/timesheetstore.h"

#include <QTest>

namespace {
// "start=8:0 lunch=0:45" -> amounts; an amount "h:" leaves the minute box empty.
const QHash<QString, DayAmount> kAmounts = {
    {QStringLiteral("start"), DayAmount::Arrival},
    {QStringLiteral("end"), DayAmount::Departure},
    {QStringLiteral("nonalloc"), DayAmount::NonAllocatable},
    {QStringLiteral("training"), DayAmount::Training},
    {QStringLiteral("admin"), DayAmount::Administrative},
    {QStringLiteral("lunch"), DayAmount::Lunch},
    {QStringLiteral("leavestart"), DayAmount::LeaveStart},
    {QStringLiteral("leavewithin"), DayAmount::LeaveWithin},
    {QStringLiteral("leaveend"), DayAmount::LeaveEnd},
    {QStringLiteral("standard"), DayAmount::Standard},
    {QStringLiteral("alloc"), DayAmount::Allocatable},
    {QStringLiteral("commute"), DayAmount::CommuteTime},
    {QStringLiteral("worked"), DayAmount::Worked},
    {QStringLiteral("overtime"), DayAmount::Overtime},
    {QStringLiteral("shortfall"), DayAmount::Shortfall},
};

// The amounts a spec names, with the texts it gives.
QList<QPair<DayAmount, AmountText>> amountsIn(const QString &spec)
{
    QList<QPair<DayAmount, AmountText>> out;
    // Each space-separated item is "name=h:m". "8:0" gives hours "8" and minutes "0"; "h:" or an
    // item without a colon leaves minutes empty.
    for (const QString &item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kv = item.split(QLatin1Char('='));
        const QStringList hm = kv[1].split(QLatin1Char(':'));
        // An unknown name stops a debug build here.
        Q_ASSERT(kAmounts.contains(kv[0]));
        out.append({kAmounts.value(kv[0]), AmountText{hm[0], hm.value(1)}});
    }
    return out;
}

DayAmounts amountsFrom(const QString &spec)
{
    // Amounts not named in the spec keep their default text. If a name repeats, the later item
    // wins.
    DayAmounts amounts;
    for (const auto &[a, t] : amountsIn(spec))
        amounts[size_t(a)] = t;
    return amounts;
}

// "5:30@11 1:45@12 0:40@90" -> rows; title 90 and up carry the commute flag.
QList<AllocationRow> rowsFrom(const QString &spec)
{
    QList<AllocationRow> rows;
    for (const QString &item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // "5:30@11" gives hours "5", minutes "30" and title "11". "2:0@" and an item without '@'
        // both give an empty title. The project is never set.
        const QStringList parts = item.split(QLatin1Char('@'));
        const QStringList hm = parts[0].split(QLatin1Char(':'));
        AllocationRow r;
        r.hours = hm[0];
        r.minutes = hm.value(1);
        r.activityPartId = parts.value(1);
        rows << r;
    }
    return rows;
}

// Title numbers 90 and up count as commute, so 90 and 95 do but 11 does not. An empty or
// non-numeric id reads as 0 and never counts.
bool commuteByNumber(const QString &id) { return id.toInt() >= 90; }
} // namespace

class TestDayComputation : public QObject {
    Q_OBJECT
private slots:
    // Each row's expected spec names only the amounts it checks; every other box goes unchecked.
    void compute_data()
    {
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("leave"); // d = daily, u = unpaid, s = sick
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("expected"); // computed amounts "name=h:m ..."

        const QString example = QStringLiteral("standard=8:0 start=8:0 training=0:30 lunch=0:45 nonalloc=0:15 "
                                               "admin=0:20 leavestart=1:00 leavewithin=0:10 leaveend=:");
        // Worked 10:55 is 7:15 allocated + 0:40 commute + 0:30 + 0:15 + 0:20 + 0:45 + 1:00 + 0:10,
        // which is 2:55 over 8:00. Departure 17:15 is 8:00 + 7:15 + 0:30 + 0:15 + 0:20 + 0:45 +
        // 0:10; the start-of-day leave and commute are not added. The empty leave-end box is
        // written as 0:0.
        QTest::newRow("worked example")
            << example << "5:30@11 1:45@12 0:40@90" << "" << int(DayComputation::Ok)
            << "alloc=7:15 commute=0:40 worked=10:55 overtime=2:55 shortfall=0:0 end=17:15 leaveend=0:0";
        // Worked is training 1:0 + admin 2:0 = 3:0, leaving 5:0 short of 8:0. Departure is 7:30 +
        // 3:00 = 10:30, and the empty lunch box is written as 0:0.
        QTest::newRow("no allocation rows")
            << "standard=8:0 start=7:30 training=1:0 admin=2:0" << "" << "" << int(DayComputation::Ok)
            << "alloc=0:0 commute=0:0 worked=3:0 overtime=0:0 shortfall=5:0 end=10:30 lunch=0:0";
        // Empty hours read as zero and minutes carry: 75 + 50 = 125 minutes = 2:05, so departure
        // is 8:00 + 2:05 = 10:05.
        QTest::newRow("minutes carried in allocation")
            << "standard=8:0 start=8:0" << ":75@11 :50@12" << "" << int(DayComputation::Ok)
            << "alloc=2:5 worked=2:5 shortfall=5:55 end=10:5";
        // Worked 3:30 against a 1:0 standard gives 2:30 overtime, while departure adds only the
        // 2:0 allocated.
        QTest::newRow("commute counts in worked, not departure")
            << "standard=1:0 start=8:0" << "2:0@11 1:30@95" << "" << int(DayComputation::Ok)
            << "alloc=2:0 commute=1:30 worked=3:30 overtime=2:30 shortfall=0:0 end=10:0";
        // Rows titled "0" or left without a title add nothing, so only the 1:0 row counts.
        QTest::newRow("title 0 and empty counted nowhere")
            << "standard=0:0 start=8:0" << "3:0@0 2:0@ 1:0@11" << "" << int(DayComputation::Ok)
            << "alloc=1:0 commute=0:0 worked=1:0 overtime=1:0 end=9:0";
        QTest::newRow("worked equals standard")
            << "standard=7:20 start=8:0" << "7:20@11" << "" << int(DayComputation::Ok)
            << "worked=7:20 overtime=0:0 shortfall=0:0 end=15:20";
        QTest::newRow("holiday: all overtime")
            << "standard=0:0 start=9:0" << "4:10@11" << "" << int(DayComputation::Ok)
            << "worked=4:10 overtime=4:10 shortfall=0:0";
        // Each of the three whole-day leave flags alone zeroes every computed box, arrival
        // included.
        for (const char *flag : {"d", "u", "s"})
            QTest::newRow(qPrintable(QStringLiteral("whole-day leave %1").arg(QLatin1String(flag))))
                << "standard=8:0" << "" << flag << int(DayComputation::Ok)
                << "alloc=0:0 commute=0:0 worked=0:0 overtime=0:0 shortfall=0:0 end=0:0 start=0:0";
        // Rows entered on a leave day are zeroed too. Departure still follows arrival: 8:00 plus
        // zeroed amounts gives 8:0.
        QTest::newRow("leave zeroes even entered rows")
            << "standard=8:0 start=8:0" << "3:0@11 1:0@90" << "d" << int(DayComputation::Ok)
            << "alloc=0:0 commute=0:0 worked=0:0 overtime=0:0 shortfall=0:0 end=8:0";
        // Nothing entered and no arrival, so departure is 0:0 and the whole 7:44 standard is
        // short.
        QTest::newRow("absence: shortfall is the standard")
            << "standard=7:44" << "" << "" << int(DayComputation::Ok)
            << "worked=0:0 overtime=0:0 shortfall=7:44 end=0:0";
        // 1:0 allocated minus 3:0 training is −2:0, kept as 2:0 worked and 2:0 overtime. Departure
        // uses the signed sum: 8:00 + 1:00 − 3:00 = 6:0.
        QTest::newRow("negative worked kept as absolute value")
            << "standard=0:0 start=8:0 training=-3:0" << "1:0@11" << "" << int(DayComputation::Ok)
            << "worked=2:0 overtime=2:0 end=6:0";
        // Hours and minutes are summed separately for departure, giving 8 + 1 hours and −30
        // minutes, written as "9:-30" with no borrowing.
        QTest::newRow("negative minutes not carried")
            << "standard=0:0 start=8:0 training=0:-30" << "1:0@11" << "" << int(DayComputation::Ok)
            << "worked=0:30 end=9:-30";
        // 20:00 + 3:59 = 23:59, the latest departure accepted.
        QTest::newRow("departure 23:59 accepted")
            << "standard=8:0 start=20:0" << "3:59@11" << "" << int(DayComputation::Ok) << "end=23:59";
        // 3:60 is carried to 4:0, so departure reaches 24:0. The result is DepartureRefused, yet
        // the computed boxes are still written.
        QTest::newRow("departure 24:00 refused, boxes still written")
            << "standard=8:0 start=20:0" << "3:60@11" << "" << int(DayComputation::DepartureRefused)
            << "alloc=4:0 worked=4:0 end=24:0";
        QTest::newRow("letters in a box fail") << "standard=8:0 start=8:x" << "" << "" << int(DayComputation::Failed)
                                               << "alloc=0:0";
        QTest::newRow("fraction in a box fails") << "standard=8:0 lunch=1.5:0" << "" << "" << int(DayComputation::Failed)
                                                 << "";
        // A leading '+' is read as a sign, so lunch +1:0 gives 1:0 worked.
        QTest::newRow("signed box accepted") << "standard=0:0 lunch=+1:0" << "" << "" << int(DayComputation::Ok)
                                             << "worked=1:0";
        QTest::newRow("letters in a row fail")
            << "standard=8:0" << "1:a@11" << "" << int(DayComputation::Failed) << "";
        // 65535:59 is the largest allocation total that passes; 65536:0 fails outright. That
        // largest total is then refused as a departure because it lies beyond 23:59.
        QTest::newRow("too large to split fails")
            << "standard=0:0" << "65536:0@11" << "" << int(DayComputation::Failed) << "";
        QTest::newRow("largest splittable total")
            << "standard=0:0" << "65535:59@11" << "" << int(DayComputation::DepartureRefused)
            << "alloc=65535:59 worked=65535:59";
        // A negative allocation row fails, while a negative training amount above is accepted.
        QTest::newRow("negative allocation fails")
            << "standard=0:0" << "-1:0@11" << "" << int(DayComputation::Failed) << "";
        // An amount that does not fit in 32 bits fails instead of wrapping.
        QTest::newRow("number beyond 32 bits fails")
            << "standard=0:0 lunch=99999999999:0" << "" << "" << int(DayComputation::Failed) << "";
    }

    void compute()
    {
        QFETCH(QString, amounts);
        QFETCH(QString, rows);
        QFETCH(QString, leave);
        QFETCH(int, result);
        QFETCH(QString, expected);

        // run writes its computed amounts back into these boxes, which the loop below then reads.
        DayAmounts boxes = amountsFrom(amounts);
        DayLeaveFlags flags;
        // The leave letters can be combined, so "ds" would set both daily and sick leave.
        flags.dailyLeave = leave.contains(QLatin1Char('d'));
        flags.unpaidLeave = leave.contains(QLatin1Char('u'));
        flags.sickLeave = leave.contains(QLatin1Char('s'));
        const DayComputation out = DayComputation::run(boxes, rowsFrom(rows), flags, commuteByNumber);
        // The result is checked first, and the computation's own reason is printed on a mismatch.
        QVERIFY2(out.result == result, qPrintable(out.reason));
        // Hours and minutes are compared as separate texts. On a mismatch the message names the
        // box through DayFields::ofAmount.
        for (const auto &[a, want] : amountsIn(expected))
            for (bool minutes : {false, true}) {
                const QString got = minutes ? boxes[size_t(a)].minutes : boxes[size_t(a)].hours;
                const QString w = minutes ? want.minutes : want.hours;
                QVERIFY2(got == w, qPrintable(QStringLiteral("%1: got %2, want %3")
                                                  .arg(DayFields::ofAmount(a, minutes).boxName(), got, w)));
            }
    }

    // A commute lookup that throws DbError must end in Failed rather than let the exception leave
    // run.
    void failingLookupFails()
    {
        DayAmounts boxes = amountsFrom(QStringLiteral("standard=8:0"));
        const auto out = DayComputation::run(boxes, rowsFrom(QStringLiteral("1:0@11")), {},
                                             [](const QString &) -> bool { throw DbError(QStringLiteral("gone")); });
        QCOMPARE(out.result, DayComputation::Failed);
    }

    // The lookup statement on both stores: flag set, flag clear, unknown title.
    void commuteLookup_data() { TestDb::addStoreRows(); }
    void commuteLookup()
    {
        // Opens the store named by the current data row from addStoreRows, so the test runs once
        // for each dialect.
        TestDb db(TestDb::currentDialect());
        Database::run(QStringLiteral("insert into ActivityParts (ActivityPartID, KindProjectID, ActivitTitle, "
                                     "CorporationId, IsAyabZahab) values (1, 1, 'a', 1, True), (2, 1, 'b', 1, False)"));
        // Title 3 is absent from the table, and an unknown title reads as not commute.
        QVERIFY(TimesheetStore::isCommuteTitle(QStringLiteral("1")));
        QVERIFY(!TimesheetStore::isCommuteTitle(QStringLiteral("2")));
        QVERIFY(!TimesheetStore::isCommuteTitle(QStringLiteral("3")));

        DayAmounts boxes = amountsFrom(QStringLiteral("standard=8:0 start=8:0"));
        // Runs the same computation with the store lookup: the 1:0 row on title 1 goes to commute
        // and the 2:0 row on title 2 goes to allocatable.
        const auto out = DayComputation::run(boxes, rowsFrom(QStringLiteral("1:0@1 2:0@2")), {},
                                             TimesheetStore::isCommuteTitle);
        QCOMPARE(out.result, DayComputation::Ok);
        QCOMPARE(boxes[size_t(DayAmount::CommuteTime)].hours, QStringLiteral("1"));
        QCOMPARE(boxes[size_t(DayAmount::Allocatable)].hours, QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestDayComputation)
#include "tst_daycomputation.moc"
