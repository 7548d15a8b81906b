// What keeps a month trustworthy on each store: one day per person and date
// (the save, the store's index, the upgrade of an older store), the delete of a
// day with its refusals, amounts no day can have, a day with many rows, and the
// order of a save against an approval or a calendar delete made meanwhile.
#include "adminrun.h"
#include "data/schema.h"
#include "masterdata/masterdatastore.h"
#include "report/reportstore.h"
#include "timesheet/daydate.h"
#include "timesheet/daysave.h"
#include "timesheet/timesheetstore.h"
#include "tsfixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kToday = QStringLiteral("1394/06/10");
// The second field marks a supervisor; deleteDay builds the same flag from the user name being
// boss.
const SaveUser kAli{QStringLiteral("ali"), false};
const SaveUser kBoss{QStringLiteral("boss"), true};

// The office and calendar year 1394 must exist before dayOn can place a date, or its qFatal ends
// the run.
void prepareStore()
{
    TsFixture::addOffice();
    TsFixture::addYear(1394);
}

// Builds an unsaved day that the person records for themselves. DayDate::choose fails for a date
// outside the calendar, so prepareStore must come first. Arrival defaults to 8:00.
DayRecord dayOn(const QString &date, const QString &person = QStringLiteral("ali"))
{
    DayRecord d;
    d.personCode = person;
    d.recorderCode = person;
    if (!DayDate::choose(d, date, nullptr, nullptr))
        qFatal("fixture date %s not in the calendar", qPrintable(date));
    d.amount(DayAmount::Arrival) = {QStringLiteral("8"), QStringLiteral("0")};
    return d;
}

// Saves the day and answers yes to every question the save asks along the way.
SaveResult saveYes(DayRecord &d, const SaveUser &user = kAli)
{
    return DaySave::save(d, user, kToday, [](const QString &) { return true; });
}

// Saves as boss with exactly one allocation row of two hours, so each fixture day owns one detail
// row; deleteDay's row counts depend on that. Any refusal aborts the run, and the identifier the
// save assigned is returned.
int storedDay(const QString &date, const QString &person = QStringLiteral("ali"))
{
    DayRecord d = dayOn(date, person);
    d.rows << TsFixture::row("1", "1", "2", "0");
    const SaveResult r = saveYes(d, kBoss);
    if (!r.ok())
        qFatal("fixture day %s not saved: %s", qPrintable(date), qPrintable(r.messages.join(QLatin1Char(' '))));
    return d.id;
}

// The test's own connection stays closed afterwards, so callers reopen with Database::open before
// reading the store themselves.
AdminRun admin(QStringList args, const TestDb &db, const QByteArray &input = QByteArray())
{
    args << QStringLiteral("--database") << db.spec();
    Database::close(); // the tool writes through its own connection
    return runAdmin(args, input);
}

// A store of the version before days were unique, holding two days of ali on
// 1394/06/02 (identifiers 2 and 3).
void makeOlderStoreWithDuplicates()
{
    prepareStore();
    storedDay(QStringLiteral("1394/06/01"));
    storedDay(QStringLiteral("1394/06/02"));
    // Dropping the unique index and setting the version back to 4 makes the store look older and
    // lets a second day on 1394/06/02 be inserted.
    TsFixture::rawExec(QStringLiteral("DROP INDEX UX_TimeSheetMasters_Day"));
    TsFixture::rawExec(QStringLiteral("UPDATE DorvSchemaVersion SET Version = 4"));
    DayRecord again = dayOn(QStringLiteral("1394/06/02"));
    // The two stored days took identifiers 1 and 2, so the copy gets 3 and the duplicate pair is
    // 2, 3.
    again.id = 3;
    TimesheetStore::insertDay(again);
}
} // namespace

class TestDayIntegrity : public QObject {
    Q_OBJECT
private slots:
    // TestDb supplies one data row per store; the test body then picks its store through
    // TestDb::currentDialect.
    void secondDayOfADate_data() { TestDb::addStoreRows(); }

    // A new day on a recorded date and a rewrite that moves a day onto one are
    // refused with the date named and the recorded day offered; the store
    // itself refuses a second row written behind the program's back.
    void secondDayOfADate()
    {
        TestDb db(TestDb::currentDialect());
        prepareStore();
        const int first = storedDay(QStringLiteral("1394/06/01"));
        const int second = storedDay(QStringLiteral("1394/06/02"));

        DayRecord twice = dayOn(QStringLiteral("1394/06/01"));
        SaveResult r = saveYes(twice);
        // A refusal carries two messages, the specific one first and the generic failure text
        // after it.
        QCOMPARE(int(r.outcome), int(SaveResult::Refused));
        QCOMPARE(r.messages, (QStringList{DaySave::duplicateDayText(QStringLiteral("ali"), QStringLiteral("1394/06/01")),
                                          DaySave::genericFailureText()}));
        QVERIFY(r.messages.first().contains(QStringLiteral("1394/06/01")));
        // existingDayId points at the day already recorded on that date, which is what the form
        // offers instead.
        QCOMPARE(r.existingDayId, first);

        std::optional<StoredDay> moved = TimesheetStore::readDay(second);
        QVERIFY(moved);
        DayRecord m = moved->record;
        // Day 2 is given the date of day 1, so saving it would put two days on 1394/06/01.
        QVERIFY(DayDate::choose(m, QStringLiteral("1394/06/01"), nullptr, nullptr));
        r = saveYes(m);
        // The refused rewrite changes nothing: both rows remain and day 2 is still found on its
        // old date.
        QCOMPARE(r.existingDayId, first);
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 2);
        // findDay takes year, month and day as unpadded strings.
        QCOMPARE(TimesheetStore::findDay(QStringLiteral("ali"), QStringLiteral("1394"), QStringLiteral("6"),
                                         QStringLiteral("2")),
                 second);

        // The same date for another person and a rewrite in place are fine.
        DayRecord boss = dayOn(QStringLiteral("1394/06/01"), QStringLiteral("boss"));
        // Uniqueness is per person and date, so boss may have a day on the same date.
        QVERIFY(saveYes(boss, kBoss).ok());
        std::optional<StoredDay> same = TimesheetStore::readDay(first);
        DayRecord s = same->record;
        s.amount(DayAmount::Lunch) = {QStringLiteral("1"), QStringLiteral("0")};
        // Saving a day onto its own date does not count as a duplicate of itself.
        QVERIFY(saveYes(s).ok());

        DayRecord raw = dayOn(QStringLiteral("1394/06/02"));
        raw.id = 99;
        try {
            // insertDay bypasses DaySave's check, so only the store's unique index can reject this
            // row.
            TimesheetStore::insertDay(raw);
            QFAIL("the store took a second day of a person and date");
        } catch (const DbError &e) {
            QCOMPARE(int(e.kind()), int(DbError::Kind::UniqueViolation));
        }
    }

    void upgradeNamesDuplicates_data() { TestDb::addStoreRows(); }

    // An older store with two days on one date is not upgraded: the open names
    // them, `days duplicates` lists them and `days delete` removes one, after
    // which the store opens and the index holds.
    void upgradeNamesDuplicates()
    {
        TestDb db(TestDb::currentDialect());
        makeOlderStoreWithDuplicates();
        // Closing first makes the next open run the upgrade check, which must throw because of the
        // duplicates.
        Database::close();
        try {
            Database::open();
            QFAIL("an older store with duplicate days was upgraded");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("ali 1394/06/02: identifiers 2, 3")), qPrintable(e.message()));
        }
        AdminRun listed = admin({QStringLiteral("days"), QStringLiteral("duplicates")}, db);
        // The command exits with 1 while any duplicate exists and with 0 once none are left.
        QCOMPARE(listed.status, 1);
        QCOMPARE(listed.out.trimmed(), QStringLiteral("ali 1394/06/02: identifiers 2, 3"));

        // The date is given in Persian digits and without padding; "y\n" answers the confirmation.
        // Only one of the two days on that date is removed.
        AdminRun deleted = admin({QStringLiteral("days"), QStringLiteral("delete"), QStringLiteral("--person"),
                                  QStringLiteral("ali"), QStringLiteral("--date"), QStringLiteral("۱۳۹۴/۶/۲"),
                                  QStringLiteral("--as"), QStringLiteral("ali")},
                                 db, "y\n");
        QVERIFY2(deleted.status == 0, qPrintable(deleted.err));
        // After reopening, the upgrade completes: two days remain, the version is current and no
        // duplicates are reported.
        Database::open();
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 2);
        QCOMPARE(TestDb::scalar(QStringLiteral("select Version from DorvSchemaVersion")).toInt(),
                 Schema::currentVersion());
        QVERIFY(Schema::duplicateDays().isEmpty());
        QCOMPARE(admin({QStringLiteral("days"), QStringLiteral("duplicates")}, db).status, 0);
    }

    void deleteDay_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        // SQLite is always tested; PostgreSQL rows are added only when a server is reachable.
        QList<QPair<const char *, int>> stores{{"sqlite", int(Dialect::SQLite)}};
        if (TestDb::postgresAvailable())
            stores.append({"postgresql", int(Dialect::PostgreSQL)});
        const QString ali = QStringLiteral("ali"), boss = QStringLiteral("boss");
        for (const auto &[name, dialect] : stores) {
            // Each row is named after its store, and the dialect fills the first column.
            auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s: %s", name, what) << dialect; };
            row("own day") << ali << ali << false << true << int(DeleteResult::Deleted) << DaySave::deletedText();
            // Answering No gives Declined with no message and leaves the day in place.
            row("answered no") << ali << ali << false << false << int(DeleteResult::Declined) << QString();
            row("another person's day") << ali << boss << false << true << int(DeleteResult::Refused)
                                        << DaySave::otherPersonDeleteText();
            row("approved month") << ali << ali << true << true << int(DeleteResult::Refused)
                                  << DaySave::monthLockedText();
            // A supervisor may delete another person's day even after its month is approved.
            row("supervisor, another's approved day") << boss << ali << true << true << int(DeleteResult::Deleted)
                                                      << DaySave::deletedText();
        }
    }

    // The day and its rows go in one transaction after a question that
    // defaults to No; a clerk deletes only their own days of an open month.
    void deleteDay()
    {
        QFETCH(int, dialect);
        QFETCH(QString, user);
        QFETCH(QString, owner);
        QFETCH(bool, approved);
        QFETCH(bool, answer);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        TestDb db{Dialect(dialect)};
        prepareStore();
        const int keep = storedDay(QStringLiteral("1394/06/01"), owner);
        const int id = storedDay(QStringLiteral("1394/06/02"), owner);
        // The approval covers month 6 of 1394 for the owner, which locks both fixture days.
        if (approved)
            TsFixture::approve(owner, 1394, 6, QStringLiteral("boss"), QVariant());
        QStringList asked;
        // Only boss is built as a supervisor. The lambda records each question and returns the
        // row's answer.
        const DeleteResult r = DaySave::remove(id, SaveUser{user, user == QLatin1String("boss")},
                                               [&](const QString &q) {
                                                   asked << q;
                                                   return answer;
                                               });
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.messages, message.isEmpty() ? QStringList() : QStringList{message});
        const bool gone = outcome == int(DeleteResult::Deleted);
        // Declined and Deleted both reached the question, asked once with the owner and the date.
        // Refused rows do not check it.
        if (outcome != int(DeleteResult::Refused))
            QCOMPARE(asked, QStringList{DaySave::askDeleteText(owner, QStringLiteral("1394/06/02"))});
        QCOMPARE(TimesheetStore::dayExists(id), !gone);
        QVERIFY(TimesheetStore::dayExists(keep));
        // Each fixture day has one detail row: a delete removes the day's row and leaves the other
        // day's row, so the total goes from 2 to 1.
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TimeSheetDetails where TimeSheetMsID = :Id"),
                                {{QStringLiteral("Id"), id}})
                     .toInt(),
                 gone ? 0 : 1);
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetDetails")), gone ? 1 : 2);
    }

    void deleteCommand_data() { TestDb::addStoreRows(); }

    // The command line asks on standard input (anything but y is No), refuses
    // as the form does, and names a day that is not there.
    void deleteCommand()
    {
        TestDb db(TestDb::currentDialect());
        prepareStore();
        storedDay(QStringLiteral("1394/06/01"), QStringLiteral("boss"));
        storedDay(QStringLiteral("1394/06/02"));
        const QStringList base{QStringLiteral("days"), QStringLiteral("delete"), QStringLiteral("--date"),
                               QStringLiteral("1394/06/01")};
        // With --yes there is no question; ali still cannot delete boss's day, so the tool exits 1
        // with the form's refusal text.
        AdminRun r = admin(base + QStringList{QStringLiteral("--person"), QStringLiteral("boss"),
                                              QStringLiteral("--as"), QStringLiteral("ali"), QStringLiteral("--yes")},
                           db);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(DaySave::otherPersonDeleteText()), qPrintable(r.err));
        // An empty line is not y, so nothing is deleted and the tool exits 1.
        r = admin(base + QStringList{QStringLiteral("--person"), QStringLiteral("boss"), QStringLiteral("--as"),
                                     QStringLiteral("boss")},
                  db, "\n");
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains(QStringLiteral("Nothing was deleted")));
        // ali's only day is on 1394/06/02, so the tool names the missing day.
        r = admin(base + QStringList{QStringLiteral("--person"), QStringLiteral("ali"), QStringLiteral("--as"),
                                     QStringLiteral("ali"), QStringLiteral("--yes")},
                  db);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("ali has no day on 1394/06/01")), qPrintable(r.err));
        // boss deletes his own day, leaving only ali's day on 1394/06/02.
        r = admin(base + QStringList{QStringLiteral("--person"), QStringLiteral("boss"), QStringLiteral("--as"),
                                     QStringLiteral("boss"), QStringLiteral("--yes")},
                  db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // admin left the connection closed.
        Database::open();
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 1);
    }

    void impossibleAmounts_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("box");   // DayAmount column, or "row"
        QTest::addColumn<QString>("value"); // hours:minutes
        QTest::addColumn<QString>("message");
        QList<QPair<const char *, int>> stores{{"sqlite", int(Dialect::SQLite)}};
        if (TestDb::postgresAvailable())
            stores.append({"postgresql", int(Dialect::PostgreSQL)});
        for (const auto &[name, dialect] : stores) {
            auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s: %s", name, what) << dialect; };
            // Values are hours:minutes split at the colon. The message names the box by its hours
            // or minutes label, so 8:-480 blames the minutes.
            row("arrival -8:00") << QStringLiteral("StartHour") << QStringLiteral("-8:0")
                                 << DaySave::negativeAmountText(QStringLiteral("ورود (ساعت)"));
            row("arrival 8:-480") << QStringLiteral("StartHour") << QStringLiteral("8:-480")
                                  << DaySave::negativeAmountText(QStringLiteral("ورود (دقيقه)"));
            // Persian digits are read like Latin ones, so the negative minutes are caught by the
            // same rule.
            row("arrival in Persian digits ۸:-۴۸۰") << QStringLiteral("StartHour") << QStringLiteral("۸:-۴۸۰")
                                                   << DaySave::negativeAmountText(QStringLiteral("ورود (دقيقه)"));
            row("lunch -1:30") << QStringLiteral("LunchTime") << QStringLiteral("-1:30")
                               << DaySave::negativeAmountText(QStringLiteral("ناهار (ساعت)"));
            row("training 0:-5") << QStringLiteral("AmoozeshTime") << QStringLiteral("0:-5")
                                 << DaySave::negativeAmountText(QStringLiteral("آموزش (دقيقه)"));
            // An arrival hour of 24 fails with its own arrival text rather than the
            // negative-amount text.
            row("arrival 24:00") << QStringLiteral("StartHour") << QStringLiteral("24:0")
                                 << DaySave::arrivalHourText();
            // The bad row is the second one in d.rows, so rows are numbered from 1 and named by
            // project.
            row("allocation row -4 hours") << QStringLiteral("row") << QStringLiteral("-4:0")
                                           << DaySave::negativeRowText(2, QStringLiteral("bridge"));
            // For the remark case the whole value becomes the remark: a NUL is refused, while CR,
            // LF and tab pass.
            row("remark with a NUL") << QStringLiteral("remark") << QStringLiteral("a\u0000b")
                                     << DaySave::remarksControlText();
            // Minutes above 59 are accepted, so 0:90 saves.
            row("training 0:90 stays valid") << QStringLiteral("AmoozeshTime") << QStringLiteral("0:90") << QString();
            row("a remark over lines stays valid") << QStringLiteral("remark") << QStringLiteral("a\r\n\tb")
                                                   << QString();
        }
    }

    // Refused at the save with the box or row named, nothing stored; what a
    // real day holds (90 minutes of training) still saves.
    void impossibleAmounts()
    {
        QFETCH(int, dialect);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        TestDb db{Dialect(dialect)};
        prepareStore();
        DayRecord d = dayOn(QStringLiteral("1394/06/01"));
        // Arrival at 7:00 and one one-hour row make a valid day, so only the tested box can make
        // the save fail.
        d.amount(DayAmount::Arrival) = {QStringLiteral("7"), QStringLiteral("0")};
        d.rows << TsFixture::row("1", "1", "1", "0");
        const QStringList parts = value.split(QLatin1Char(':'));
        DayAmount a;
        bool minutes = false;
        if (box == QLatin1String("row")) {
            d.rows << TsFixture::row(QStringLiteral("1"), QStringLiteral("1"), parts[0], parts[1]);
            d.rows[1].projectName = QStringLiteral("bridge");
        } else if (box == QLatin1String("remark")) {
            d.remarks = value;
        } else {
            // amountByColumn maps the stored column name to its DayAmount; the minutes flag is not
            // used here.
            QVERIFY(DayNames::amountByColumn(box, &a, &minutes));
            d.amount(a) = {parts[0], parts[1]};
        }
        const SaveResult r = saveYes(d);
        // An empty message means the value must save.
        if (message.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.messages.join(QLatin1Char(' ')) + r.detail));
            return;
        }
        QCOMPARE(r.messages, (QStringList{message, DaySave::genericFailureText()}));
        // Nothing is stored when the save refuses.
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 0);
    }

    void manyRows_data() { TestDb::addStoreRows(); }

    // Rows go in through one statement prepared once (linear in their
    // number); the save refuses more rows than a day can hold.
    void manyRows()
    {
        TestDb db(TestDb::currentDialect());
        prepareStore();
        DayRecord d = dayOn(QStringLiteral("1394/06/01"));
        // With arrival at 0:00, each row is one minute, and exactly maxAllocationRows rows still
        // save.
        d.amount(DayAmount::Arrival) = {QStringLiteral("0"), QStringLiteral("0")};
        for (int i = 0; i < DaySave::maxAllocationRows; ++i)
            d.rows << TsFixture::row("1", "1", "0", "1");
        QVERIFY(saveYes(d).ok());
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetDetails")), DaySave::maxAllocationRows);

        DayRecord over = dayOn(QStringLiteral("1394/06/02"));
        // Using <= builds one row more than the limit.
        for (int i = 0; i <= DaySave::maxAllocationRows; ++i)
            over.rows << TsFixture::row("1", "1", "0", "1");
        const SaveResult r = saveYes(over);
        QCOMPARE(r.messages.value(0), DaySave::tooManyRowsText());

        // insertRows skips the save's row limit and must run inside a committed Transaction.
        // StartHour is i % 7, so the rows hold 714 full cycles plus 0 and 1: 714*21+1 = 14995.
        QList<AllocationRow> rows;
        for (int i = 0; i < 5000; ++i)
            rows << TsFixture::row(QStringLiteral("1"), QStringLiteral("1"), QString::number(i % 7), QString());
        {
            Transaction tx;
            TimesheetStore::insertRows(d.id, rows);
            tx.commit();
        }
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetDetails")), DaySave::maxAllocationRows + 5000);
        // The earlier rows have hour 0, so the sum comes only from the 5000 direct rows.
        QCOMPARE(TestDb::scalar(QStringLiteral("select sum(StartHour) from TimeSheetDetails")).toInt(),
                 [] { int s = 0; for (int i = 0; i < 5000; ++i) s += i % 7; return s; }());
    }

    void writerDuringSave_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("writer");
        QList<QPair<const char *, int>> stores{{"sqlite", int(Dialect::SQLite)}};
        if (TestDb::postgresAvailable())
            stores.append({"postgresql", int(Dialect::PostgreSQL)});
        for (const auto &[name, dialect] : stores) {
            QTest::addRow("%s: approval", name) << dialect << QStringLiteral("approval");
            QTest::addRow("%s: calendar year deleted", name) << dialect << QStringLiteral("calendar");
        }
    }

    // Another process saves a day and holds its lock after its checks; here an
    // approval of that month (or the delete of its calendar year) is made
    // meanwhile. It must be ordered after the save: when it returns, the day
    // is either stored already or never will be.
    void writerDuringSave()
    {
        QFETCH(int, dialect);
        QFETCH(QString, writer);
        TestDb db{Dialect(dialect)};
        prepareStore();
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("day.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One day for ali on 1394/06/03 with arrival 8:00, in the month and year the writers
            // touch.
            f.write("PersonalCode,Date,StartHour,StartMinute\nali,1394/06/03,8,0\n");
        }
        // The test's connection is closed before the child process opens its own.
        Database::close();
        QProcess save;
        // The child reports holding the lock on standard error.
        save.setReadChannel(QProcess::StandardError);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Makes the child pause for 1500 ms while it holds the write lock after its checks.
        env.insert(QStringLiteral("DORV_TEST_SAVE_PAUSE_MS"), QStringLiteral("1500"));
        env.insert(QStringLiteral("DORV_DB_PASSWORD"), TestDb::passwordOf(QStringLiteral("ali"))); // --as on a server
        save.setProcessEnvironment(env);
        save.start(QStringLiteral(DORV_ADMIN_PATH),
                   {QStringLiteral("days"), QStringLiteral("import"), csv, QStringLiteral("--as"),
                    QStringLiteral("ali"), QStringLiteral("--database"), db.spec()});
        QByteArray said;
        // Standard error is read in 100 ms steps until the phrase appears or the child exits. If
        // it exits first, the next check fails and prints what it said.
        while (!said.contains("holding the write lock") && save.state() != QProcess::NotRunning) {
            save.waitForReadyRead(100);
            said += save.readAllStandardError();
        }
        QVERIFY2(said.contains("holding the write lock"), said.constData());

        bool applied = false;
        if (writer == QLatin1String("approval")) {
            // The approval counts as applied unless the call reports ApprovalWrite::Nothing.
            applied = ReportStore::cbSarparastClick(QStringLiteral("ali"), QStringLiteral("1394"),
                                                    QStringLiteral("6"), QStringLiteral("boss"), true, true) !=
                      ReportStore::ApprovalWrite::Nothing;
        } else {
            // toInt takes the first year identifier, the row prepareStore added for 1394.
            const int year = TestDb::scalar(QStringLiteral("select StandardIdMs from TbStandardTimeMs")).toInt();
            applied = MasterDataStore::deleteStandardHeader(year);
        }
        // The count is taken as soon as the writer returns. An equal count after the child
        // finishes shows the day was not stored later.
        const int daysWhenDone = TsFixture::count(QStringLiteral("TimeSheetMasters"));
        QVERIFY(save.waitForFinished(30000));
        said += save.readAllStandardError();
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), daysWhenDone);
        if (writer == QLatin1String("approval")) {
            QVERIFY(applied);
            QCOMPARE(daysWhenDone, 1); // stored before the approval, which waited for it
        } else {
            // The year stays, since a day now refers to it.
            QVERIFY(!applied);
            QCOMPARE(daysWhenDone, 1);
        }
        // Exit status 0 means the child's import succeeded.
        QCOMPARE(save.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDayIntegrity)
#include "tst_dayintegrity.moc"
