// The save of a day on each store: the checks in order with their messages,
// the month lock, insert and rewrite, the question, the identifier taken inside
// the transaction and the rollback of a failed rewrite.
#include "calendar/clock.h"
#include "timesheet/daydate.h"
#include "timesheet/daylifecycle.h"
#include "timesheet/daysave.h"
#include "timesheet/timesheetstore.h"
#include "tsfixture.h"

#include <QTest>
#include <functional>

namespace {
// The day every save here treats as today; 1394/06/11 is therefore refused as a future date.
const QString kToday = QStringLiteral("1394/06/10");
// A user who is not a supervisor, and below it one who is; the flag decides who may save another
// person's day or save into an approved month.
const SaveUser kAli{QStringLiteral("ali"), false};
const SaveUser kBoss{QStringLiteral("boss"), true};

// Office and year 1394 only; the calendar holds no 1393, which the "date outside the calendar"
// case relies on.
void prepareStore()
{
    TsFixture::addOffice();
    TsFixture::addYear(1394, {{6, 5, 0, 0, true}});
}

// Builds a day for one person who is also its recorder, arriving at 8:00. An empty date leaves the
// day undated, as the "no date" case needs. A date the calendar cannot place aborts the whole test
// run through qFatal.
DayRecord dayOn(const QString &date, const QString &person = QStringLiteral("ali"))
{
    DayRecord d;
    d.personCode = person;
    d.recorderCode = person;
    if (!date.isEmpty() && !DayDate::choose(d, date, nullptr, nullptr))
        qFatal("fixture date %s not in the calendar", qPrintable(date));
    d.amount(DayAmount::Arrival) = {QStringLiteral("8"), QStringLiteral("0")};
    return d;
}

// Saves with today fixed at kToday and answers yes to every question. Each question is appended to
// asked when that list is given.
SaveResult saveYes(DayRecord &d, const SaveUser &user = kAli, QStringList *asked = nullptr)
{
    return DaySave::save(d, user, kToday, [asked](const QString &q) {
        if (asked)
            *asked << q;
        return true;
    });
}

// Reads one column of the stored day with the given identifier.
QVariant stored(const QString &column, int id)
{
    return TestDb::scalar(QStringLiteral("select %1 from TimeSheetMasters where TimeSheetMsID = :Id").arg(column),
                          {{QStringLiteral("Id"), id}});
}

// One day's detail rows as project/title/hours/minutes in write order, with null cells empty. For
// example, "1/2//40" is a row with no hours.
QStringList detailRows(int id)
{
    QSqlQuery q = Database::run(QStringLiteral("select ProjectDetailID, ActivityPartID, StartHour, StartMinute "
                                               "from TimeSheetDetails where TimeSheetMsID = :Id order by TimeSheetDtID"),
                                {{QStringLiteral("Id"), id}});
    QStringList out;
    auto cell = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    while (q.next())
        out << QStringLiteral("%1/%2/%3/%4").arg(cell(0), cell(1), cell(2), cell(3));
    return out;
}

// One save scenario: prepare edits the 1394/06/01 day before it is saved, and supervisor selects
// kBoss over kAli. messages is a function, so the DaySave texts are built when the test runs.
struct Case {
    const char *name;
    std::function<void(DayRecord &)> prepare;
    bool supervisor;
    // Compared with the SaveResult outcome cast to int.
    int outcome;
    std::function<QStringList()> messages;
};

QList<Case> cases()
{
    using D = DayRecord;
    // The usual shape of a refusal: the specific message, then the generic failure text.
    auto refused = [](QString first) {
        return [first] { return QStringList{first, DaySave::genericFailureText()}; };
    };
    // Returns a prepare step that turns one flag on through DayFlagRules, so that flag's side
    // rules apply.
    auto set = [](DayFlag f) { return [f](D &d) { DayFlagRules::set(d, f, true); }; };
    return {
        {"no date", [](D &d) { d = dayOn(QString()); }, false, SaveResult::Refused, refused(DaySave::noDateText())},
        {"date outside the calendar", [](D &d) { d.year = QStringLiteral("1393"); }, false, SaveResult::Refused,
         refused(DayDate::notInCalendarText())},
        {"date after today", [](D &d) { d = dayOn(QStringLiteral("1394/06/11")); }, false, SaveResult::Refused,
         refused(DaySave::futureDateText())},
        {"mission without arrival",
         [](D &d) {
             DayFlagRules::set(d, DayFlag::Mission, true);
             // A lone " 0" still counts as no arrival, so a mission day is refused.
             d.amount(DayAmount::Arrival).hours = QStringLiteral(" 0");
         },
         false, SaveResult::Refused, refused(DaySave::arrivalRequiredText())},
        {"holiday work without arrival",
         [](D &d) {
             // The fixture treats this date as a holiday, where work needs an arrival.
             d = dayOn(QStringLiteral("1394/06/05"));
             d.amount(DayAmount::Arrival).hours.clear();
         },
         false, SaveResult::Refused, refused(DaySave::arrivalRequiredText())},
        {"mission on holiday work without arrival",
         [](D &d) {
             d = dayOn(QStringLiteral("1394/06/05"));
             d.amount(DayAmount::Arrival).hours.clear();
             // The mission flag lifts the arrival requirement, so this day is saved.
             DayFlagRules::set(d, DayFlag::Mission, true);
         },
         false, SaveResult::Saved, [] { return QStringList{DaySave::savedText()}; }},
        {"sick leave with arrival",
         [](D &d) {
             DayFlagRules::set(d, DayFlag::SickLeave, true);
             // Sick leave forbids an arrival, while the unpaid-leave case below keeps its 8 and
             // saves. Both print the leave-day notice first.
             d.amount(DayAmount::Arrival).hours = QStringLiteral("8");
         },
         false, SaveResult::Refused,
         [] { return QStringList{DaySave::leaveDayText(), DaySave::arrivalForbiddenText(),
                                 DaySave::genericFailureText()}; }},
        {"unpaid leave with arrival",
         [](D &d) {
             DayFlagRules::set(d, DayFlag::UnpaidLeave, true);
             d.amount(DayAmount::Arrival).hours = QStringLiteral("8");
         },
         false, SaveResult::Saved, [] { return QStringList{DaySave::leaveDayText(), DaySave::savedText()}; }},
        {"departure after 23:59", [](D &d) { d.amount(DayAmount::Arrival).hours = QStringLiteral("20");
                                             d.rows << TsFixture::row("1", "1", "4", "0"); },
         false, SaveResult::Refused, refused(DayComputation::departureMessage())},
        {"a box that is not a number", [](D &d) { d.amount(DayAmount::Training).minutes = QStringLiteral("1O"); },
         false, SaveResult::Failed, [] { return QStringList{DaySave::genericFailureText()}; }},
        {"an allocation cell that is not a number", [](D &d) { d.rows << TsFixture::row("1", "1", "two", ""); },
         false, SaveResult::Failed, [] { return QStringList{DaySave::genericFailureText()}; }},
        {"an amount its column cannot hold",
         [](D &d) {
             DayFlagRules::set(d, DayFlag::LeaveStart, true);
             d.amount(DayAmount::LeaveStart).hours = QStringLiteral("300"); // a byte column
         },
         false, SaveResult::Failed,
         [] { return QStringList{DaySave::writeFailedText(), DaySave::genericFailureText()}; }},
        {"Persian and Arabic-Indic digits count",
         [](D &d) {
             // Persian and Arabic-Indic digits for 8:00 and a 4:30 row; checks() confirms they are
             // stored and computed as Latin digits.
             d.amount(DayAmount::Arrival) = {QStringLiteral("۸"), QStringLiteral("٠")};
             d.rows << TsFixture::row(QStringLiteral("۱"), QStringLiteral("۱"), QStringLiteral("۴"),
                                      QStringLiteral("٣٠"));
         },
         false, SaveResult::Saved, [] { return QStringList{DaySave::savedText()}; }},
        {"month approved by the supervisor",
         [](D &) { TsFixture::approve(QStringLiteral("ali"), 1394, 6, QStringLiteral("boss"), QVariant()); }, false,
         SaveResult::Refused, refused(DaySave::monthLockedText())},
        {"approved month saved by a supervisor",
         [](D &) { TsFixture::approve(QStringLiteral("ali"), 1394, 6, QStringLiteral("boss"), QVariant()); }, true,
         SaveResult::Saved, [] { return QStringList{DaySave::savedText()}; }},
        {"approval withdrawn or by the manager only",
         [](D &) {
             // Neither blocks ali. His own approval has an empty supervisor and boss in the other
             // place, and the supervisor-approved month is boss's, not ali's.
             TsFixture::approve(QStringLiteral("ali"), 1394, 6, QString(), QStringLiteral("boss"));
             TsFixture::approve(QStringLiteral("boss"), 1394, 6, QStringLiteral("boss"), QVariant());
         },
         false, SaveResult::Saved, [] { return QStringList{DaySave::savedText()}; }},
        {"another person's day saved by a user",
         [](D &d) { d.personCode = QStringLiteral("boss"); }, false, SaveResult::Refused,
         refused(DaySave::otherPersonText())},
        {"another person's day saved by a supervisor",
         [](D &d) { d.personCode = QStringLiteral("ali"); }, true, SaveResult::Saved,
         [] { return QStringList{DaySave::savedText()}; }},
        {"daily leave set by a rule after start leave", set(DayFlag::DailyLeave), false, SaveResult::Saved,
         [] { return QStringList{DaySave::leaveDayText(), DaySave::savedText()}; }},
    };
}
} // namespace

class TestDaySave : public QObject {
    Q_OBJECT
private slots:
    // Each case runs once per available dialect; the row carries the case's index into cases(),
    // and the third column is always 0.
    void checks_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("unused");
        QList<int> dialects{int(Dialect::SQLite)};
        if (TestDb::postgresAvailable())
            dialects << int(Dialect::PostgreSQL);
        const QList<Case> all = cases();
        for (int dialect : dialects)
            for (int i = 0; i < all.size(); ++i)
                QTest::addRow("%s: %s", dialect == int(Dialect::SQLite) ? "sqlite" : "postgresql", all[i].name)
                    << dialect << i << 0;
    }

    // Each refusal shows its own message then the generic failure and stores
    // nothing; the cases that pass store exactly one day.
    void checks()
    {
        QFETCH(int, dialect);
        QFETCH(int, index);
        TestDb db{Dialect(dialect)};
        prepareStore();
        // cases() is rebuilt here, so each run gets a fresh copy of its case.
        const Case c = cases().at(index);
        DayRecord d = dayOn(QStringLiteral("1394/06/01"));
        c.prepare(d);
        const SaveResult r = saveYes(d, c.supervisor ? kBoss : kAli);
        QCOMPARE(r.messages, c.messages());
        QCOMPARE(int(r.outcome), c.outcome);
        // A successful save stores exactly one day; any other outcome stores none.
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), r.ok() ? 1 : 0);
        // Only the digits case checks what was stored: arrival 8 and a 4:30 row, with the day's
        // allocatable amount recomputed to 4:30.
        if (QByteArray(c.name).startsWith("Persian")) {
            QCOMPARE(stored(QStringLiteral("StartHour"), d.id).toInt(), 8);
            QCOMPARE(detailRows(d.id), QStringList{QStringLiteral("1/1/4/30")});
            QCOMPARE(d.amount(DayAmount::Allocatable), (AmountText{QStringLiteral("4"), QStringLiteral("30")}));
        }
    }

    void insertAndRewrite_data() { TestDb::addStoreRows(); }

    // A new day is inserted under the next identifier with every amount; a
    // second save rewrites it under the same identifier: rows in grid order,
    // a title "0" row kept only on the first write.
    void insertAndRewrite()
    {
        TestDb db(TestDb::currentDialect());
        prepareStore();
        DayRecord d = dayOn(QStringLiteral("1394/06/01"));
        // A 0:45 lunch that counts toward worked time, per the computation in the comment below.
        d.amount(DayAmount::Lunch) = {QStringLiteral("0"), QStringLiteral("45")};
        DayFlagRules::set(d, DayFlag::Lunch, true);
        d.remarks = QStringLiteral("سلام, \"x\"");
        // Four rows: a normal one, one without hours, one with title "0", and one with no title.
        // Only the first three are stored.
        d.rows << TsFixture::row("1", "1", "5", "30") << TsFixture::row("1", "2", "", "40")
               << TsFixture::row("1", "0", "1", "") << TsFixture::row("1", "", "9", "9");
        QStringList asked;
        SaveResult r = saveYes(d, kAli, &asked);
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QVERIFY(r.inserted);
        // A new day asks the insert question once; a rewrite asks the update question instead.
        QCOMPARE(asked, QStringList{DaySave::askInsertText()});
        // The first day in an empty store takes identifier 1.
        QCOMPARE(d.id, 1);
        QCOMPARE(detailRows(1), (QStringList{QStringLiteral("1/1/5/30"), QStringLiteral("1/2//40"),
                                             QStringLiteral("1/0/1/")}));
        // allocatable 5:30, commute 0:40, worked 5:30+0:40+0:45 = 6:55, shortfall 1:05, departure 14:15
        const QList<QPair<const char *, int>> expected = {
            {"GabelTakhsisHour", 5}, {"GabelTakhsisMinute", 30}, {"AyabZahabHour", 0}, {"AyabZahabMinute", 40},
            {"KarkardHour", 6},      {"KarkardMinute", 55},      {"KasriKarHour", 1},  {"KasriKarMinute", 5},
            {"EzafekarHour", 0},     {"EndHour", 14},            {"EndMinute", 15},    {"StandardHour", 8}};
        for (const auto &e : expected)
            QCOMPARE(stored(QString::fromLatin1(e.first), 1).toInt(), e.second);
        QCOMPARE(stored(QStringLiteral("Tozihat"), 1).toString(), d.remarks);
        QCOMPARE(stored(QStringLiteral("SabtPersonalCode"), 1).toString(), QStringLiteral("ali"));
        QCOMPARE(stored(QStringLiteral("eatLunch"), 1).toBool(), true);
        QCOMPARE(stored(QStringLiteral("Kari"), 1).toBool(), false);
        QCOMPARE(stored(QStringLiteral("Month"), 1).toString(), QStringLiteral("6"));

        // The supervisor rewrites it: same identifier, the recorder stays.
        std::optional<LoadedDay> loaded = DayLifecycle::load(1);
        QVERIFY(loaded);
        QCOMPARE(loaded->record.rows.size(), 3);
        QCOMPARE(loaded->record.rows[0].projectName, QStringLiteral("bridge"));
        QCOMPARE(loaded->record.rows[1].title, QStringLiteral("travel"));
        QCOMPARE(loaded->personName, QStringLiteral("علي رضايي"));
        DayRecord again = loaded->record;
        // Swapping the first two rows checks that a rewrite stores rows in the order of the grid.
        again.rows.swapItemsAt(0, 1);
        asked.clear();
        // The highest detail id before the rewrite. Every row after it must be newer, so the
        // rewrite inserted fresh rows rather than updating old ones.
        const int maxDt = TestDb::scalar(QStringLiteral("select max(TimeSheetDtID) from TimeSheetDetails")).toInt();
        r = saveYes(again, kBoss, &asked);
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QVERIFY(!r.inserted);
        QCOMPARE(asked, QStringList{DaySave::askUpdateText()});
        QCOMPARE(again.id, 1);
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 1);
        // Two rows in swapped order. The title "0" row loaded back was not written again, so it is
        // kept only on the first write.
        QCOMPARE(detailRows(1), (QStringList{QStringLiteral("1/2//40"), QStringLiteral("1/1/5/30")}));
        QVERIFY(TestDb::scalar(QStringLiteral("select min(TimeSheetDtID) from TimeSheetDetails")).toInt() > maxDt);
        // The recorder stays ali even though boss saved the rewrite.
        QCOMPARE(stored(QStringLiteral("SabtPersonalCode"), 1).toString(), QStringLiteral("ali"));
    }

    void movedOutOfApprovedMonth_data() { TestDb::addStoreRows(); }

    // A stored day of an approved month cannot be moved to another month by a
    // user who is not a supervisor: the approved month would lose it. A
    // supervisor may move it.
    void movedOutOfApprovedMonth()
    {
        TestDb db(TestDb::currentDialect());
        prepareStore();
        DayRecord d = dayOn(QStringLiteral("1394/06/01"));
        // The day is saved before the approval, so the lock only hits the later move.
        QVERIFY(saveYes(d).ok());
        TsFixture::approve(QStringLiteral("ali"), 1394, 6, QStringLiteral("boss"), QVariant());
        // Moves the stored day from approved month 6 to month 5.
        QVERIFY(DayDate::choose(d, QStringLiteral("1394/05/20"), nullptr, nullptr));
        const SaveResult r = saveYes(d);
        QCOMPARE(r.messages, (QStringList{DaySave::monthLockedText(), DaySave::genericFailureText()}));
        // The refused move leaves the stored day in month 6.
        QCOMPARE(stored(QStringLiteral("Month"), d.id).toString(), QStringLiteral("6"));
        QVERIFY(saveYes(d, kBoss).ok());
        QCOMPARE(stored(QStringLiteral("Month"), d.id).toString(), QStringLiteral("5"));
    }

    void rewrittenMeanwhile_data() { TestDb::addStoreRows(); }

    // Two users load the same day; the second to save is refused instead of
    // overwriting the first one's rewrite unseen. A day saved again by the
    // same user, or loaded afresh, saves as before.
    void rewrittenMeanwhile()
    {
        TestDb db(TestDb::currentDialect());
        prepareStore();
        DayRecord d = dayOn(QStringLiteral("1394/06/01"));
        QVERIFY(saveYes(d).ok());
        d.amount(DayAmount::Training) = {QStringLiteral("1"), QStringLiteral("0")};
        // Saving the same record twice in a row works: the first save is not treated as a change
        // by someone else.
        QVERIFY(saveYes(d).ok());
        // Two copies loaded from the same stored state.
        DayRecord mine = DayLifecycle::load(d.id)->record;
        DayRecord theirs = DayLifecycle::load(d.id)->record;
        theirs.amount(DayAmount::Lunch) = {QStringLiteral("1"), QStringLiteral("0")};
        // theirs is saved first, so the stored day changes under mine.
        QVERIFY(saveYes(theirs, kBoss).ok());
        mine.amount(DayAmount::Arrival).hours = QStringLiteral("9");
        const SaveResult r = saveYes(mine);
        QCOMPARE(r.messages, (QStringList{DaySave::changedMeanwhileText(), DaySave::genericFailureText()}));
        // The refused save left the other user's lunch in place and the arrival at 8.
        QCOMPARE(stored(QStringLiteral("LunchTime"), d.id).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("StartHour"), d.id).toInt(), 8);

        // A fresh load takes in the other user's change, so this save succeeds and keeps their
        // lunch.
        mine = DayLifecycle::load(d.id)->record;
        mine.amount(DayAmount::Arrival).hours = QStringLiteral("9");
        QVERIFY(saveYes(mine).ok());
        QCOMPARE(stored(QStringLiteral("StartHour"), d.id).toInt(), 9);
        QCOMPARE(stored(QStringLiteral("LunchTime"), d.id).toInt(), 1);
    }

    void leaveDay_data() { TestDb::addStoreRows(); }

    // A leave day drops its rows and stores every amount as 0.
    void leaveDay()
    {
        TestDb db(TestDb::currentDialect());
        prepareStore();
        DayRecord d = dayOn(QStringLiteral("1394/06/01"));
        d.rows << TsFixture::row("1", "1", "3", "0");
        d.amount(DayAmount::Training) = {QStringLiteral("2"), QStringLiteral("0")};
        // The rule clears what the leave day forbids, but the lunch typed just after it is still
        // saved as 0.
        DayFlagRules::set(d, DayFlag::DailyLeave, true);
        d.amount(DayAmount::Lunch) = {QStringLiteral("1"), QStringLiteral("0")}; // typed after the rule
        // The notice comes before the question, the result after it.
        QStringList seen;
        const SaveResult r = DaySave::save(
            d, kAli, kToday,
            [&seen](const QString &q) {
                seen << QStringLiteral("? ") + q;
                return true;
            },
            [&seen](const QString &m) { seen << m; });
        QCOMPARE(seen, (QStringList{DaySave::leaveDayText(), QStringLiteral("? ") + DaySave::askInsertText(),
                                    DaySave::savedText()}));
        QCOMPARE(r.messages, (QStringList{DaySave::leaveDayText(), DaySave::savedText()}));
        // The saved day loses its rows in memory too, not just in the store.
        QVERIFY(d.rows.isEmpty());
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetDetails")), 0);
        for (const char *c : {"StartHour", "LunchTime", "AmoozeshTime", "KarkardHour", "KasriKarHour", "EndHour"})
            QCOMPARE(stored(QString::fromLatin1(c), d.id).toInt(), 0);
        QCOMPARE(stored(QStringLiteral("MEstehghaghi"), d.id).toBool(), true);
    }

    void declined_data() { TestDb::addStoreRows(); }

    // No to the question stores nothing; the day shows the recomputed amounts.
    void declined()
    {
        TestDb db(TestDb::currentDialect());
        prepareStore();
        DayRecord d = dayOn(QStringLiteral("1394/06/01"));
        d.rows << TsFixture::row("1", "1", "7", "0");
        // Answering no to the question stops the save.
        const SaveResult r = DaySave::save(d, kAli, kToday, [](const QString &) { return false; });
        QCOMPARE(int(r.outcome), int(SaveResult::Declined));
        QVERIFY(r.messages.isEmpty());
        // Not saved, so the day keeps identifier 0.
        QCOMPARE(d.id, 0);
        // The amounts were recomputed before the question: a 7:00 row gives 7:00 worked.
        QCOMPARE(d.amount(DayAmount::Worked), (AmountText{QStringLiteral("7"), QStringLiteral("0")}));
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 0);
    }

    void identifierTakenAtSave_data() { TestDb::addStoreRows(); }

    // Two users press New on one store at once: both were shown identifier 1,
    // both saves succeed, under 1 and 2.
    void identifierTakenAtSave()
    {
        TestDb db(TestDb::currentDialect());
        prepareStore();
        // Both new days are shown identifier 1 because nothing is stored yet.
        const NewDay first = DayLifecycle::startNew(QStringLiteral("ali"), false);
        const NewDay second = DayLifecycle::startNew(QStringLiteral("boss"), false);
        QCOMPARE(first.expectedId, 1);
        QCOMPARE(second.expectedId, 1);
        DayRecord a = first.record, b = second.record;
        QVERIFY(DayDate::choose(a, QStringLiteral("1394/06/01"), nullptr, nullptr));
        QVERIFY(DayDate::choose(b, QStringLiteral("1394/06/01"), nullptr, nullptr));
        // boss saves first and takes 1.
        QVERIFY(saveYes(b, kBoss).ok());
        const SaveResult r = saveYes(a);
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QCOMPARE(b.id, 1);
        // ali's day gets 2 even though it was shown 1, because the identifier is taken when the
        // day is saved.
        QCOMPARE(a.id, 2);
        QCOMPARE(stored(QStringLiteral("PersonalCode"), 2).toString(), QStringLiteral("ali"));
    }

    void failedRewriteKeepsTheDay_data() { TestDb::addStoreRows(); }

    // The store refuses the rewritten row: the delete before it is rolled back
    // and the stored day keeps its rows.
    void failedRewriteKeepsTheDay()
    {
        TestDb db(TestDb::currentDialect());
        prepareStore();
        DayRecord d = dayOn(QStringLiteral("1394/06/01"));
        d.rows << TsFixture::row("1", "1", "3", "0");
        QVERIFY(saveYes(d).ok());
        // A trigger that refuses every insert into the masters table makes the rewrite fail after
        // its delete has run. PostgreSQL needs a function for the trigger and names the table in
        // lowercase.
        if (db.dialect() == Dialect::SQLite) {
            TsFixture::rawExec(QStringLiteral("CREATE TRIGGER ts_refuse BEFORE INSERT ON TimeSheetMasters "
                                              "BEGIN SELECT RAISE(ABORT, 'day refused'); END"));
        } else {
            TsFixture::rawExec(QStringLiteral("CREATE FUNCTION ts_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                              "BEGIN RAISE EXCEPTION 'day refused'; END $$"));
            TsFixture::rawExec(QStringLiteral("CREATE TRIGGER ts_refuse BEFORE INSERT ON timesheetmasters "
                                              "FOR EACH ROW EXECUTE FUNCTION ts_refuse()"));
        }
        // The changed rows make this a real rewrite of the stored day.
        d.rows << TsFixture::row("1", "1", "1", "0");
        const SaveResult r = saveYes(d);
        QCOMPARE(int(r.outcome), int(SaveResult::Failed));
        QCOMPARE(r.messages, (QStringList{DaySave::writeFailedText(), DaySave::genericFailureText()}));
        // The store's own error text reaches the detail.
        QVERIFY(r.detail.contains(QStringLiteral("day refused")));
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 1);
        // The day and its original row remain, so the delete was rolled back.
        QCOMPARE(detailRows(d.id), QStringList{QStringLiteral("1/1/3/0")});
        // No transaction is left open after the failure.
        QVERIFY(!Database::inTransaction());
    }
};

QTEST_GUILESS_MAIN(TestDaySave)
#include "tst_daysave.moc"
