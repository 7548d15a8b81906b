// The office's month on each store: every person's status (missing working
// days up to today, unbalanced days, totals, approvers), approving several
// persons in one transaction, reopening with a reason, the history of every
// approval change from each writer, and `dorv-admin month`.
#include "adminrun.h"
#include "report/monthclose.h"
#include "report/reportstore.h"
#include "testdb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTest>

namespace {
using Values = QList<QPair<QString, QVariant>>;

// 1405/03 with holidays on the 7th and 14th; 1405/04 exists too (a future month
// when today is 1405/03/10).
void office()
{
    // The office has three users, and only boss gets the extra true argument; the command test
    // relies on this when the tool refuses ali as "not a supervisor" and accepts boss.
    TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("1"), QStringLiteral("علی رضايي"));
    TestDb::insertUser(QStringLiteral("reza"), QStringLiteral("1"), QStringLiteral("رضا کريمي"));
    TestDb::insertUser(QStringLiteral("boss"), QStringLiteral("1"), QStringLiteral("رئيس دفتر"), true);
    // One standard-time header for year 1405 with an 8:00 day; the per-day rows below hang off it
    // through StandardIdMs 1.
    Database::run(QStringLiteral("insert into TbStandardTimeMs (StandardIdMs, Fyear, StandardHour, StandardMinute) "
                                 "values (1, 1405, 8, 0)"));
    // Both months get all 31 days, with the 7th and 14th holidays. Month 5 and later have no
    // calendar rows, so asking for them must throw.
    for (int m : {3, 4})
        for (int d = 1; d <= 31; ++d)
            Database::run(QStringLiteral("insert into TbStandardTimeDt (StandardIdMs, Month, Day, StandardHour, "
                                         "StandardMinute, IsHoliday) values (1, :M, :D, 8, 0, :H)"),
                          {{QStringLiteral("M"), m}, {QStringLiteral("D"), d}, {QStringLiteral("H"), d == 7 || d == 14}});
    // One timesheet day for ali: worked, overtime, shortfall and allocatable time as hour and
    // minute pairs. flag, when set, names an extra boolean column to store as true.
    struct Day {
        int id, day, workedH, workedM, overH, overM, shortH, shortM, allocH, allocM;
        const char *flag;
    };
    // Summed, the worked time is 8:30 + 8:00 + 7:45 = 24:15, the overtime 0:30 from day 1 and the
    // shortfall 0:15 from day 3. Days 4 and 5 are the flagged days that status counts as one leave
    // day and one absence day.
    const QList<Day> days = {{1, 1, 8, 30, 0, 30, 0, 0, 8, 30, nullptr},
                             {2, 2, 8, 0, 0, 0, 0, 0, 8, 0, nullptr},
                             {3, 3, 7, 45, 0, 0, 0, 15, 7, 45, nullptr},
                             {4, 4, 0, 0, 0, 0, 0, 0, 0, 0, "MEstehghaghi"},
                             {5, 5, 0, 0, 0, 0, 0, 0, 0, 0, "Gheibat"}};
    for (const Day &d : days) {
        QString cols = QStringLiteral("TimeSheetMsID, PersonalCode, Year, Month, ToDate, KarkardHour, "
                                      "KarkardMinute, EzafekarHour, EzafeKarMinute, KasriKarHour, KasriKarMinute, "
                                      "GabelTakhsisHour, GabelTakhsisMinute");
        // Year and Month are bound as text literals and the day as its number string, matching the
        // text the ReportStore calls in the tests receive.
        QString vals = QStringLiteral(":Id, 'ali', '1405', '3', :D, :WH, :WM, :OH, :OM, :SH, :SM, :AH, :AM");
        // Only flagged days name the flag column, so the other days leave it at the table's
        // default.
        if (d.flag) {
            cols += QStringLiteral(", ") + QString::fromLatin1(d.flag);
            vals += QStringLiteral(", :F");
        }
        Values v = {{QStringLiteral("Id"), d.id},      {QStringLiteral("D"), QString::number(d.day)},
                    {QStringLiteral("WH"), d.workedH}, {QStringLiteral("WM"), d.workedM},
                    {QStringLiteral("OH"), d.overH},   {QStringLiteral("OM"), d.overM},
                    {QStringLiteral("SH"), d.shortH},  {QStringLiteral("SM"), d.shortM},
                    {QStringLiteral("AH"), d.allocH},  {QStringLiteral("AM"), d.allocM}};
        if (d.flag)
            v.append({QStringLiteral("F"), true});
        // The column list and the placeholders grow together, so each named value lines up with
        // its column.
        Database::run(QStringLiteral("insert into TimeSheetMasters (%1) values (%2)").arg(cols, vals), v);
    }
    // Days 1 and 2 allocate what they may (day 1 also a commute row, which is
    // not allocatable time); day 3 allocates 7:00 of its 7:45.
    Database::run(QStringLiteral("insert into ActivityParts (ActivityPartID, ActivitTitle, IsAyabZahab) "
                                 "values (2, 'travel', True)"));
    // Each row is {master id, hour, minute, activity}. Day 1 holds 8:30 of activity 1 plus 0:40 of
    // travel, which is not counted, so 8:30 is allocated. Day 2 holds 5:00 + 2:60 = 8:00. Day 3
    // holds 7:00 against 7:45, which makes it the only unbalanced day.
    const QList<QList<int>> rows = {{1, 8, 30, 1}, {1, 0, 40, 2}, {2, 5, 0, 1}, {2, 2, 60, 1}, {3, 7, 0, 1}};
    for (const QList<int> &r : rows)
        Database::run(QStringLiteral("insert into TimeSheetDetails (TimeSheetMsID, ProjectDetailID, ActivityPartID, "
                                     "StartHour, StartMinute) values (:Ms, 1, :T, :H, :M)"),
                      {{QStringLiteral("Ms"), r[0]}, {QStringLiteral("H"), r[1]}, {QStringLiteral("M"), r[2]},
                       {QStringLiteral("T"), r[3]}});
}

// The table name is pasted into the SQL unquoted; it is only ever given a fixed name from these
// tests.
int count(const QString &table)
{
    return TestDb::scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// qFatal ends the test program, so a person missing from the status list stops the run rather than
// yielding an empty status.
PersonMonthStatus of(const QList<PersonMonthStatus> &all, const QString &person)
{
    for (const PersonMonthStatus &s : all)
        if (s.person == person)
            return s;
    qFatal("no status for %s", qPrintable(person));
}

// Renders every history entry, with the empty person and zero year and month the test passes, as
// one comparable line. The month is unpadded here ("1405/3"), unlike the tool's history output.
QStringList historyLines()
{
    QStringList out;
    for (const ApprovalHistoryEntry &e : MonthClose::history(QString(), 0, 0))
        out << QStringLiteral("%1 %2/%3 %4 %5 by %6: %7")
                   .arg(e.person)
                   .arg(e.year)
                   .arg(e.month)
                   .arg(MonthClose::levelName(e.level), e.approved ? QStringLiteral("approved")
                                                                   : QStringLiteral("reopened"),
                        e.byUser, e.reason);
    return out;
}

// The test's own connection is closed while the tool runs against the same store spec and is
// reopened afterwards, so the count() checks that follow query the store through Database again.
AdminRun admin(QStringList args, const TestDb &db)
{
    args << QStringLiteral("--database") << db.spec();
    Database::close();
    const AdminRun r = runAdmin(args);
    Database::open();
    return r;
}
} // namespace

// Each slot is paired with a _data slot whose rows from TestDb::addStoreRows run it once per
// store; TestDb(currentDialect()) sets up the store for the current row.
class TestMonthClose : public QObject {
    Q_OBJECT
private slots:
    void status_data() { TestDb::addStoreRows(); }

    // Missing days skip holidays and the days after today (a future month has
    // none); unbalanced days, totals and the approvers' names.
    void status()
    {
        TestDb db(TestDb::currentDialect());
        office();
        // boss ticks the supervisor box for ali before the status call, which is what fills ali's
        // approver and approver name below.
        QVERIFY(ReportStore::cbSarparastClick(QStringLiteral("ali"), QStringLiteral("1405"), QStringLiteral("3"),
                                              QStringLiteral("boss"), true, true) !=
                ReportStore::ApprovalWrite::Nothing);
        // Today is 1405/03/10. ali recorded days 1 to 5 and the 7th is a holiday, so the missing
        // days are 6, 8, 9 and 10.
        const QList<PersonMonthStatus> all = MonthClose::status(1405, 3, QStringLiteral("1405/03/10"));
        // Every user gets a status, boss included, even without timesheet rows.
        QCOMPARE(all.size(), 3);
        const PersonMonthStatus ali = of(all, QStringLiteral("ali"));
        QCOMPARE(ali.name, QStringLiteral("علی رضايي"));
        QCOMPARE(ali.recordedDays, 5);
        QCOMPARE(ali.missingDays, (QStringList{QStringLiteral("1405/03/06"), QStringLiteral("1405/03/08"),
                                               QStringLiteral("1405/03/09"), QStringLiteral("1405/03/10")}));
        QCOMPARE(ali.unbalancedDays, QStringList{QStringLiteral("1405/03/03")});
        QCOMPARE(ali.totals.worked, (TimeAmount{24, 15}));
        QCOMPARE(ali.totals.overtime, (TimeAmount{0, 30}));
        QCOMPARE(ali.totals.shortfall, (TimeAmount{0, 15}));
        QCOMPARE(ali.totals.leaveDays, 1);
        QCOMPARE(ali.totals.absenceDays, 1);
        QCOMPARE(ali.approval.supervisor, QStringLiteral("boss"));
        QCOMPARE(ali.supervisorName, QStringLiteral("رئيس دفتر"));
        QVERIFY(!ali.approval.managerApproved());
        const PersonMonthStatus reza = of(all, QStringLiteral("reza"));
        QCOMPARE(reza.recordedDays, 0);
        // reza recorded nothing, so the missing days are days 1 to 10 minus the holiday on the
        // 7th, giving 9.
        QCOMPARE(reza.missingDays.size(), 9); // 1..10 without the 7th
        QVERIFY(!reza.approval.supervisorApproved());

        // A past month counts to its end; a future one has nothing missing yet.
        QCOMPARE(of(MonthClose::status(1405, 3, QStringLiteral("1405/05/01")), QStringLiteral("reza")).missingDays.size(),
                 29);
        // Month 4 exists in the calendar but lies wholly after today, so no day counts as missing
        // yet.
        QVERIFY(of(MonthClose::status(1405, 4, QStringLiteral("1405/03/10")), QStringLiteral("reza")).missingDays.isEmpty());
        // Month 5 has no calendar rows, so status throws instead of returning empty lists.
        QVERIFY_THROWS_EXCEPTION(MonthCloseError, MonthClose::status(1405, 5, QStringLiteral("1405/03/10")));
    }

    void approveAndReopen_data() { TestDb::addStoreRows(); }

    // Several persons in one transaction, those approved already left alone;
    // a reopen needs a reason; every change leaves one history row, also from
    // the report form's boxes.
    void approveAndReopen()
    {
        TestDb db(TestDb::currentDialect());
        office();
        // The manager approval for reza comes first and produces the first history line. It leaves
        // reza's supervisor box empty, so the next approve still counts reza.
        ReportStore::cbModirClick(QStringLiteral("reza"), QStringLiteral("1405"), QStringLiteral("3"),
                                  QStringLiteral("boss"), true, true);
        // The return value is the number of persons newly approved: both ali and reza lack a
        // supervisor approval, so 2.
        QCOMPARE(MonthClose::approve({QStringLiteral("ali"), QStringLiteral("reza")}, 1405, 3,
                                     ApprovalLevel::Supervisor, QStringLiteral("boss")),
                 2);
        // ali and reza are already approved and are skipped, so only boss is approved by "other".
        // ali's approver stays boss, as checked next.
        QCOMPARE(MonthClose::approve({QStringLiteral("ali"), QStringLiteral("reza"), QStringLiteral("boss")}, 1405, 3,
                                     ApprovalLevel::Supervisor, QStringLiteral("other")),
                 1);
        QCOMPARE(ReportStore::approval(QStringLiteral("ali"), QStringLiteral("1405"), QStringLiteral("3")).supervisor,
                 QStringLiteral("boss"));
        // Three approval rows, one each for ali, reza and boss, since one row holds both levels
        // for a month.
        QCOMPARE(count(QStringLiteral("TaeedTimSheet")), 3);

        // A reason of only spaces counts as no reason and throws.
        QVERIFY_THROWS_EXCEPTION(MonthCloseError,
                                 MonthClose::reopen(QStringLiteral("ali"), 1405, 3, ApprovalLevel::Supervisor,
                                                    QStringLiteral("boss"), QStringLiteral("  ")));
        // Reopening an existing supervisor approval returns true and stores the reason in the
        // history.
        QVERIFY(MonthClose::reopen(QStringLiteral("ali"), 1405, 3, ApprovalLevel::Supervisor, QStringLiteral("boss"),
                                   QStringLiteral("روز ۳ اشتباه است")));
        // ali has no manager approval, so reopening that level returns false and, going by the
        // expected lines, writes no history.
        QVERIFY(!MonthClose::reopen(QStringLiteral("ali"), 1405, 3, ApprovalLevel::Manager, QStringLiteral("boss"),
                                    QStringLiteral("x")));
        // The report form's box: a tick that changes nothing writes no history.
        ReportStore::cbSarparastClick(QStringLiteral("reza"), QStringLiteral("1405"), QStringLiteral("3"),
                                      QStringLiteral("boss"), true, true);
        // The first tick matched reza's state and wrote nothing. This untick withdraws the
        // approval and appears as a reopen with an empty reason.
        ReportStore::cbSarparastClick(QStringLiteral("reza"), QStringLiteral("1405"), QStringLiteral("3"),
                                      QStringLiteral("boss"), false, true);
        // The expected lines run oldest first, one per real change, from approve, reopen and the
        // form's boxes alike.
        QCOMPARE(historyLines(),
                 (QStringList{QStringLiteral("reza 1405/3 manager approved by boss: "),
                              QStringLiteral("ali 1405/3 supervisor approved by boss: "),
                              QStringLiteral("reza 1405/3 supervisor approved by boss: "),
                              QStringLiteral("boss 1405/3 supervisor approved by other: "),
                              QStringLiteral("ali 1405/3 supervisor reopened by boss: روز ۳ اشتباه است"),
                              QStringLiteral("reza 1405/3 supervisor reopened by boss: ")}));
        // The first entry's time must be a valid UTC timestamp within ten minutes of now.
        const QDateTime at = MonthClose::history(QString(), 0, 0).first().atUtc;
        QVERIFY(at.isValid() && at.timeSpec() == Qt::UTC);
        QVERIFY(qAbs(at.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    }

    void refusedWritesLeaveNothing_data() { TestDb::addStoreRows(); }

    // An unknown person, a month the calendar lacks and a write the store
    // refuses half-way each leave every month as it was.
    void refusedWritesLeaveNothing()
    {
        TestDb db(TestDb::currentDialect());
        office();
        // "nobody" is unknown, so the whole call throws and ali, though listed first and valid, is
        // not approved either.
        QVERIFY_THROWS_EXCEPTION(MonthCloseError,
                                 MonthClose::approve({QStringLiteral("ali"), QStringLiteral("nobody")}, 1405, 3,
                                                     ApprovalLevel::Supervisor, QStringLiteral("boss")));
        // Month 9 is absent from the calendar and is refused before anything is written.
        QVERIFY_THROWS_EXCEPTION(MonthCloseError, MonthClose::approve({QStringLiteral("ali")}, 1405, 9,
                                                                      ApprovalLevel::Supervisor, QStringLiteral("boss")));
        QCOMPARE(count(QStringLiteral("TaeedTimSheet")), 0);
        // The history table gone: the first person's history write fails.
        QSqlQuery(Database::connection()).exec(QStringLiteral("DROP TABLE TaeedHistory"));
        QVERIFY_THROWS_EXCEPTION(DbError, MonthClose::approve({QStringLiteral("ali"), QStringLiteral("reza")}, 1405, 3,
                                                               ApprovalLevel::Supervisor, QStringLiteral("boss")));
        QCOMPARE(count(QStringLiteral("TaeedTimSheet")), 0);
    }

    void command_data() { TestDb::addStoreRows(); }

    // dorv-admin month: status as JSON, approve and reopen as a supervisor
    // only, the history; bad requests write nothing and exit non-zero.
    void command()
    {
        TestDb db(TestDb::currentDialect());
        office();
        const QStringList month{QStringLiteral("--year"), QStringLiteral("1405"), QStringLiteral("--month"),
                                QStringLiteral("3")};
        // The status subcommand with --json prints a JSON array with one object per person.
        AdminRun r = admin(QStringList{QStringLiteral("month"), QStringLiteral("status"), QStringLiteral("--json")} +
                               month,
                           db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QJsonArray a = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(a.size(), 3);
        QJsonObject ali;
        for (const QJsonValue &v : a)
            if (v[QStringLiteral("person")] == QStringLiteral("ali"))
                ali = v.toObject();
        QCOMPARE(ali[QStringLiteral("recordedDays")].toInt(), 5);
        QCOMPARE(ali[QStringLiteral("unbalancedDays")].toArray(), QJsonArray{QStringLiteral("1405/03/03")});
        // Totals are printed as H:MM text, so ali's 24:15 from the fixture.
        QCOMPARE(ali[QStringLiteral("totals")][QStringLiteral("worked")].toString(), QStringLiteral("24:15"));
        // No one has approved yet in this test, so the supervisor comes out as JSON null, not an
        // empty string.
        QVERIFY(ali[QStringLiteral("approval")][QStringLiteral("supervisor")].isNull());
        QVERIFY(ali[QStringLiteral("missingDays")].isArray());

        // Each refused request pairs its arguments with text expected in stderr: a non-supervisor
        // acting, an unknown person, a month outside the calendar, and a reopen without --reason.
        const QList<QPair<QStringList, QString>> refused = {
            {QStringList{QStringLiteral("approve"), QStringLiteral("--as"), QStringLiteral("ali"),
                         QStringLiteral("--all")} + month,
             QStringLiteral("not a supervisor")},
            {QStringList{QStringLiteral("approve"), QStringLiteral("--as"), QStringLiteral("boss"),
                         QStringLiteral("--person"), QStringLiteral("ghost")} + month,
             QStringLiteral("unknown person 'ghost'")},
            {QStringList{QStringLiteral("approve"), QStringLiteral("--as"), QStringLiteral("boss"), QStringLiteral("--all"),
                         QStringLiteral("--year"), QStringLiteral("1405"), QStringLiteral("--month"), QStringLiteral("9")},
             QStringLiteral("no month 1405/9")},
            {QStringList{QStringLiteral("reopen"), QStringLiteral("--as"), QStringLiteral("boss"),
                         QStringLiteral("--person"), QStringLiteral("ali")} + month,
             QStringLiteral("--reason")},
        };
        for (const auto &[args, text] : refused) {
            r = admin(QStringList{QStringLiteral("month")} + args, db);
            QVERIFY2(r.status != 0 && r.err.contains(text), qPrintable(args.join(QLatin1Char(' ')) + u'\n' + r.err));
        }
        // None of the refused requests left an approval row.
        QCOMPARE(count(QStringLiteral("TaeedTimSheet")), 0);

        // --all approves every person for the month, giving the three rows counted next.
        r = admin(QStringList{QStringLiteral("month"), QStringLiteral("approve"), QStringLiteral("--as"),
                              QStringLiteral("boss"), QStringLiteral("--all")} + month,
                  db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(count(QStringLiteral("TaeedTimSheet")), 3);
        r = admin(QStringList{QStringLiteral("month"), QStringLiteral("reopen"), QStringLiteral("--as"),
                              QStringLiteral("boss"), QStringLiteral("--person"), QStringLiteral("ali"),
                              QStringLiteral("--reason"), QStringLiteral("late leave")} + month,
                  db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = admin({QStringLiteral("month"), QStringLiteral("history"), QStringLiteral("--person"), QStringLiteral("ali")},
                  db);
        // The history for ali alone has exactly the approve and the reopen. The first line is
        // matched by substring and the second by its ending, so a leading part of each line is not
        // checked.
        const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QStringLiteral("boss approved supervisor ali 1405/03")), qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith(QStringLiteral("boss reopened supervisor ali 1405/03: late leave")), qPrintable(lines[1]));
    }
};

// Runs the test object under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestMonthClose)
#include "tst_monthclose.moc"
