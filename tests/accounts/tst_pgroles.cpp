// On a PostgreSQL store the server enforces who reads and writes what, seen
// from outside the program: psql connected as each user's own role, with the
// password the program gave it. Also the program's side of it: passwords the
// client library accepts, the login and the password change on per-user
// connections, an upgraded store's first login, and dorv-admin --as.
#include "accounts/pgroles.h"
#include "adminrun.h"
#include "data/schema.h"
#include "accounts/loginstore.h"
#include "accounts/passwordhash.h"
#include "accounts/userstore.h"
#include "testdb.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
using Values = QList<QPair<QString, QVariant>>;

// Result of one psql run. status holds psql's exit code, or -1 when the process did not end
// normally; with ON_ERROR_STOP a refused statement gives a non-zero code. out is trimmed standard
// output and err is standard error, where the tests look for the server's refusal text.
struct Psql {
    int status = -1;
    QString out;
    QString err;
};

QString psqlProgram()
{
    // A psql on PATH wins; otherwise the client under /usr/lib/postgresql is tried. An empty
    // result makes init() fail the test.
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (!onPath.isEmpty())
        return onPath;
    // Each entry is a version folder, and the last one in the listing's order is taken.
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return versions.isEmpty() ? QString()
                              : QStringLiteral("/usr/lib/postgresql/%1/bin/psql").arg(versions.last());
}

// psql as a user's role, the way anyone with the password could connect.
Psql psqlAs(const TestDb &db, const QString &userName, const QString &password, const QString &sql)
{
    // Connects to the test store's host, port and database, but as the user's own role rather than
    // the program's connection.
    const StoreLocation loc = db.location();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PGPASSWORD hands the password to psql without a prompt. The short connect timeout makes an
    // unreachable server fail within seconds instead of hanging the test.
    env.insert(QStringLiteral("PGPASSWORD"), password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("5"));
    p.setProcessEnvironment(env);
    // -X skips any psqlrc so local settings cannot change the output. -q drops command tags, so a
    // plain INSERT prints nothing. -A and -t print bare values, so a count reads as "2".
    // ON_ERROR_STOP turns a refused statement into a non-zero exit.
    p.start(psqlProgram(), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                            QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), loc.host,
                            QStringLiteral("-p"), QString::number(loc.port), QStringLiteral("-U"),
                            PgRoles::userRole(loc.databaseName, userName), QStringLiteral("-d"), loc.databaseName,
                            QStringLiteral("-c"), sql});
    // Output is read only after the process ends or the 60 s wait runs out.
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString::fromUtf8(p.readAllStandardError())};
}

// Adds one master row for the person, recorded by that same person, plus one allocation row
// starting at 8:00. The StartHour = 8 count in rowsAndGrants relies on every allocation row made
// here keeping that hour.
void day(int id, const QString &person, const QString &month, const QString &toDate)
{
    // Runs on the test's own connection, which is not limited to any user's role.
    Database::run(QStringLiteral("insert into TimeSheetMasters (TimeSheetMsID, PersonalCode, Year, Month, ToDate, "
                                 "SabtPersonalCode) values (:Id, :P, '1402', :M, :D, :P)"),
                  {{QStringLiteral("Id"), id}, {QStringLiteral("P"), person}, {QStringLiteral("M"), month},
                   {QStringLiteral("D"), toDate}});
    Database::run(QStringLiteral("insert into TimeSheetDetails (TimeSheetMsID, ProjectDetailID, ActivityPartID, "
                                 "StartHour, StartMinute) values (:Id, 1, 1, 8, 0)"),
                  {{QStringLiteral("Id"), id}});
}

// Two clerks, a supervisor and the administrator; a day each in 1402/07, ali's
// day in 1402/08, which the supervisor approved.
void office()
{
    // Every password follows the "<name>-pw" pattern that password() rebuilds. Only boss is given
    // the extra true argument, the supervisor flag according to the comment above. qv still writes
    // master data in the rows below.
    TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("ali-pw"), QStringLiteral("علی"));
    TestDb::insertUser(QStringLiteral("sara"), QStringLiteral("sara-pw"), QStringLiteral("سارا"));
    TestDb::insertUser(QStringLiteral("boss"), QStringLiteral("boss-pw"), QStringLiteral("رئيس"), true);
    TestDb::insertUser(QStringLiteral("qv"), QStringLiteral("qv-pw"), QStringLiteral("مدير"));
    // Standard-time year 1402 under key 100, then each day 1..30 of months 7 and 8 as an 8-hour
    // working day with no holidays.
    Database::run(QStringLiteral("insert into TbStandardTimeMs (StandardIdMs, Fyear, StandardHour, StandardMinute) "
                                 "values (100, 1402, 8, 0)"));
    for (int m : {7, 8})
        for (int d = 1; d <= 30; ++d)
            Database::run(QStringLiteral("insert into TbStandardTimeDt (StandardIdMs, Month, Day, StandardHour, "
                                         "StandardMinute, IsHoliday) values (100, :M, :D, 8, 0, false)"),
                          {{QStringLiteral("M"), m}, {QStringLiteral("D"), d}});
    // The one project kind with CoID 1, which rowsAndGrants checks afterwards to prove master data
    // was left alone.
    Database::run(QStringLiteral("insert into KindProjects (KindProjectID, KindProjectCode, KindProjectTitle, CoID) "
                                 "values (1, 101, 'عمراني', 1)"));
    // Day ids 1 and 2 are ali's and sara's open days in month 7. Day 3 is ali's day in month 8,
    // the month approved just below.
    day(1, QStringLiteral("ali"), QStringLiteral("7"), QStringLiteral("1"));
    day(2, QStringLiteral("sara"), QStringLiteral("7"), QStringLiteral("1"));
    day(3, QStringLiteral("ali"), QStringLiteral("8"), QStringLiteral("1"));
    // The second approver is left empty. The guard in rowsAndGrants checks that it stays that way.
    Database::run(QStringLiteral("insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1, TaeedKonnade2) "
                                 "values (1402, 8, 'ali', 'boss', '')"));
    // Every day starts at version 1, so a bump that really happened shows up as 2.
    Database::run(QStringLiteral("insert into DayVersions (TimeSheetMsID, Version) values (1, 1), (2, 1), (3, 1)"));
}

// Rebuilds the passwords given by office().
QString password(const QString &user) { return user + QStringLiteral("-pw"); }

// Statements that take no key from a sequence, so that the rules are seen
// whatever way day identifiers come to be made.
QString insertDay(int id, const QString &person, const QString &month)
{
    // The values are pasted in as literals, so only the fixed test names and months go through
    // here. ToDate '9' avoids the days office() already made.
    return QStringLiteral("INSERT INTO TimeSheetMasters (TimeSheetMsID, PersonalCode, Year, Month, ToDate, "
                          "SabtPersonalCode) VALUES (%1, '%2', '1402', '%3', '9', '%2')")
        .arg(id)
        .arg(person, month);
}
// UPDATE and DELETE rows hidden by row-level security are skipped without an error. Wrapping the
// statement in a CTE with RETURNING makes psql print how many rows it really touched. For example,
// ali bumping day 2's version exits 0 and prints "0".
QString changed(const QString &statement)
{
    return QStringLiteral("WITH c AS (%1 RETURNING 1) SELECT count(*) FROM c").arg(statement);
}
} // namespace

class TestPgRoles : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row. Without the server the row is skipped;
    // without psql it fails, since nothing could be checked.
    void init()
    {
        if (!TestDb::postgresAvailable())
            QSKIP("needs the throwaway PostgreSQL server of the test script");
        if (psqlProgram().isEmpty())
            QFAIL("psql not found");
    }

    // Each statement as each role: what it returns ("" and a non-zero status:
    // refused by the server).
    void rowsAndGrants_data()
    {
        // allowed is whether the server lets the statement run at all. result is psql's trimmed
        // output when it does.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("result");
        const QString count = QStringLiteral("SELECT count(*) FROM ");
        // result defaults to empty. That fits refused rows and plain INSERTs, which -q leaves
        // silent.
        auto row = [](const char *name, const char *user, const QString &sql, bool allowed, const char *result = "") {
            QTest::newRow(name) << QString::fromLatin1(user) << sql << allowed << QString::fromLatin1(result);
        };
        // A clerk: their own days only, none in an approved month.
        row("clerk reads own days", "ali", QStringLiteral("SELECT string_agg(DISTINCT PersonalCode, ',') FROM TimeSheetMasters"), true, "ali");
        // Two rows: days 1 and 3 have one allocation each. Reading a day in the approved month is
        // therefore allowed.
        row("clerk reads own allocation rows", "ali", count + QStringLiteral("TimeSheetDetails"), true, "2");
        // An INSERT that breaks a row rule is an error, unlike the silent filtering of UPDATE and
        // DELETE below.
        row("clerk inserts another's day", "ali", insertDay(10, QStringLiteral("sara"), QStringLiteral("7")), false);
        // A day's version number: a clerk's own only, so no one makes a
        // colleague's save look outdated.
        row("clerk bumps own day's version", "ali",
            changed(QStringLiteral("UPDATE DayVersions SET Version = Version + 1 WHERE TimeSheetMsID = 1")), true, "1");
        // Day 2 is sara's, so the row is filtered out: the status is 0 and the count is "0".
        row("clerk bumps another's day's version", "ali",
            changed(QStringLiteral("UPDATE DayVersions SET Version = Version + 1 WHERE TimeSheetMsID = 2")), true, "0");
        row("clerk deletes another's day's version", "ali",
            changed(QStringLiteral("DELETE FROM DayVersions WHERE TimeSheetMsID = 2")), true, "0");
        // Day 3 lies in month 8, which boss approved.
        row("clerk bumps an approved day's version", "ali",
            changed(QStringLiteral("UPDATE DayVersions SET Version = Version + 1 WHERE TimeSheetMsID = 3")), true, "0");
        // A supervisor's bump of another person's day goes through.
        row("supervisor bumps anyone's version", "boss",
            changed(QStringLiteral("UPDATE DayVersions SET Version = Version + 1 WHERE TimeSheetMsID = 2")), true, "1");
        // Sara's day is invisible to ali's update, so nothing changes and nothing fails.
        row("clerk updates another's day", "ali", changed(QStringLiteral("UPDATE TimeSheetMasters SET Tozihat = 'x' WHERE PersonalCode = 'sara'")), true, "0");
        row("clerk deletes another's day", "ali", changed(QStringLiteral("DELETE FROM TimeSheetMasters WHERE TimeSheetMsID = 2")), true, "0");
        row("clerk deletes another's rows", "ali", changed(QStringLiteral("DELETE FROM TimeSheetDetails WHERE TimeSheetMsID = 2")), true, "0");
        // A detail row hung on sara's day 2 is refused outright.
        row("clerk inserts a row into another's day", "ali", QStringLiteral("INSERT INTO TimeSheetDetails (TimeSheetMsID, ProjectDetailID, ActivityPartID) VALUES (2, 1, 1)"), false);
        // Allowed; psql prints nothing for the insert because of -q.
        row("clerk inserts own day", "ali", insertDay(11, QStringLiteral("ali"), QStringLiteral("7")), true);
        // The recording person must also be the connected user, even on the user's own day.
        row("clerk records a day as another", "ali", QStringLiteral("INSERT INTO TimeSheetMasters (TimeSheetMsID, PersonalCode, Year, Month, ToDate, SabtPersonalCode) VALUES (12, 'ali', '1402', '7', '9', 'boss')"), false);
        row("clerk updates own open day", "ali", changed(QStringLiteral("UPDATE TimeSheetMasters SET Tozihat = 'x' WHERE TimeSheetMsID = 1")), true, "1");
        // Month 8 has an approval row, so a new day in it is refused.
        row("clerk inserts into approved month", "ali", insertDay(13, QStringLiteral("ali"), QStringLiteral("8")), false);
        // The approved day is filtered out of the update, so the count is "0".
        row("clerk updates approved day", "ali", changed(QStringLiteral("UPDATE TimeSheetMasters SET Tozihat = 'x' WHERE TimeSheetMsID = 3")), true, "0");
        // Unlike the filtered updates, the row is visible here but its new month 8 fails the
        // check, so the statement errors.
        row("clerk moves a day into approved month", "ali", QStringLiteral("UPDATE TimeSheetMasters SET Month = '8' WHERE TimeSheetMsID = 1"), false);
        row("clerk deletes approved day", "ali", changed(QStringLiteral("DELETE FROM TimeSheetMasters WHERE TimeSheetMsID = 3")), true, "0");
        // Allocation rows of the approved day are filtered out as well.
        row("clerk changes approved day's rows", "ali", changed(QStringLiteral("UPDATE TimeSheetDetails SET StartHour = 1 WHERE TimeSheetMsID = 3")), true, "0");
        // Approvals: read by the person concerned, written by supervisors only.
        row("clerk reads own approval", "ali", count + QStringLiteral("TaeedTimSheet"), true, "1");
        // Sara has no approval, so she sees none at all.
        row("clerk reads no other approval", "sara", count + QStringLiteral("TaeedTimSheet"), true, "0");
        // Sara may not approve even her own month.
        row("clerk inserts an approval", "sara", QStringLiteral("INSERT INTO TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1) VALUES (1402, 7, 'sara', 'sara')"), false);
        row("clerk updates an approval", "ali", QStringLiteral("UPDATE TaeedTimSheet SET TaeedKonnade1 = ''"), false);
        row("clerk writes approval history", "ali", QStringLiteral("INSERT INTO TaeedHistory (PersonCode, Year, Month, TaeedAction) VALUES ('ali', 1402, 8, 'x')"), false);
        // Passwords: nobody reads them; a user changes only their own.
        row("clerk reads passwords", "ali", QStringLiteral("SELECT Pass FROM TbPass"), false);
        // The same table is readable apart from Pass: four users.
        row("clerk reads names", "ali", count + QStringLiteral("TbPass"), true, "4");
        row("clerk changes another's password", "ali", changed(QStringLiteral("UPDATE TbPass SET Pass = 'x' WHERE UserName = 'sara'")), true, "0");
        // Even the user's own update may not read Pass, so an expression built on the old value is
        // refused.
        row("clerk reads own password while changing it", "ali", QStringLiteral("UPDATE TbPass SET Pass = Pass || 'x' WHERE UserName = 'ali'"), false);
        // Writing a new value without reading the old one succeeds for the user's own row.
        row("clerk changes own password", "ali", changed(QStringLiteral("UPDATE TbPass SET Pass = 'pbkdf2-new' WHERE UserName = 'ali'")), true, "1");
        // Column rights on TbPass let a user change Pass but not the supervisor flag.
        row("clerk sets own supervisor flag", "ali", QStringLiteral("UPDATE TbPass SET ISSarparast = true WHERE UserName = 'ali'"), false);
        // Master data: read by all, written by the administrator.
        row("clerk reads master data", "ali", count + QStringLiteral("KindProjects"), true, "1");
        row("clerk writes master data", "ali", QStringLiteral("UPDATE KindProjects SET CoID = 2"), false);
        // The supervisor flag gives no right over the standard-time calendar.
        row("supervisor writes the calendar", "boss", QStringLiteral("INSERT INTO TbStandardTimeMs (Fyear) VALUES (1403)"), false);
        // qv may change master data and insert calendar years.
        row("administrator writes master data", "qv", changed(QStringLiteral("UPDATE KindProjects SET CoID = 2")), true, "1");
        row("administrator writes the calendar", "qv", changed(QStringLiteral("INSERT INTO TbStandardTimeMs (Fyear) VALUES (1403)")), true, "1");
        // No user role may create tables.
        row("clerk makes a table", "ali", QStringLiteral("CREATE TABLE mine (x int)"), false);
        // A supervisor: every day, approvals, approved months.
        row("supervisor reads every day", "boss", count + QStringLiteral("TimeSheetMasters"), true, "3");
        row("supervisor reads every row", "boss", count + QStringLiteral("TimeSheetDetails"), true, "3");
        // A supervisor may also write days in approved months and delete other people's days.
        row("supervisor inserts another's day", "boss", insertDay(20, QStringLiteral("sara"), QStringLiteral("7")), true);
        row("supervisor updates another's day", "boss", changed(QStringLiteral("UPDATE TimeSheetMasters SET Tozihat = 'x' WHERE PersonalCode = 'sara'")), true, "1");
        row("supervisor writes approved month", "boss", changed(QStringLiteral("UPDATE TimeSheetMasters SET Tozihat = 'x' WHERE TimeSheetMsID = 3")), true, "1");
        row("supervisor deletes another's day", "boss", changed(QStringLiteral("DELETE FROM TimeSheetMasters WHERE TimeSheetMsID = 2")), true, "1");
        // Only supervisors may add or edit approvals and write the approval history.
        row("supervisor approves", "boss", changed(QStringLiteral("INSERT INTO TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1) VALUES (1402, 7, 'sara', 'boss')")), true, "1");
        row("supervisor updates an approval", "boss", changed(QStringLiteral("UPDATE TaeedTimSheet SET TaeedKonnade2 = 'boss'")), true, "1");
        row("supervisor writes approval history", "boss", changed(QStringLiteral("INSERT INTO TaeedHistory (PersonCode, Year, Month, TaeedAction) VALUES ('ali', 1402, 8, 'x')")), true, "1");
        // Supervisors cannot read password digests either.
        row("supervisor reads passwords", "boss", QStringLiteral("SELECT Pass FROM TbPass"), false);
        row("supervisor writes master data", "boss", QStringLiteral("UPDATE KindProjects SET CoID = 2"), false);
    }
    // Each row builds a fresh store and data set, so one row's write never feeds the next row's
    // expectation.
    void rowsAndGrants()
    {
        QFETCH(QString, user);
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        QFETCH(QString, result);
        TestDb db(Dialect::PostgreSQL);
        office();
        // The psql connection is separate from the test's own connection, which later checks the
        // stored data.
        const Psql r = psqlAs(db, user, password(user), sql);
        // On a mismatch the message shows psql's stderr.
        QVERIFY2((r.status == 0) == allowed, qPrintable(r.err));
        // A refusal must come from the server's rights or row rules, not from a syntax error or a
        // failed connection.
        if (allowed)
            QCOMPARE(r.out, result);
        else
            QVERIFY2(r.err.contains(QLatin1String("permission denied")) || r.err.contains(QLatin1String("row-level security")),
                     qPrintable(r.err));
        // A refused or filtered statement left the other person's day, the
        // approved day, their rows, the approval and the passwords as they were.
        if (!allowed || result == QLatin1String("0")) {
            // Days 2 and 3 still have no Tozihat text and keep months 7 and 8. Details keep
            // StartHour 8 and the approval keeps boss with an empty second approver. Passwords all
            // keep their pbkdf2-prefixed digests, the project kind keeps CoID 1, and days 2 and 3
            // stay at version 1.
            QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TimeSheetMasters where TimeSheetMsID in (2, 3) "
                                                   "and coalesce(Tozihat, '') = '' and Month in ('7', '8')")).toInt(), 2);
            QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TimeSheetDetails where StartHour = 8")).toInt(), 3);
            QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TaeedTimSheet where TaeedKonnade1 = 'boss' "
                                                   "and coalesce(TaeedKonnade2, '') = ''")).toInt(), 1);
            QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbPass where Pass like 'pbkdf2%'")).toInt(), 4);
            QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from KindProjects where CoID = 1")).toInt(), 1);
            QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from DayVersions where TimeSheetMsID in (2, 3) "
                                                   "and Version = 1")).toInt(), 2);
        }
    }

    // Passwords: only the right one opens the role; the server hashed nothing
    // itself (the verifier is made by the program), and the client library's
    // normalisation of non-Latin passwords meets the program's.
    void passwordsTheClientLibraryAccepts_data()
    {
        // Each row tries characters that password normalisation in a client may map, drop or
        // escape. These include a zero-width non-joiner, Persian and ASCII digits, a no-break
        // space and Arabic presentation forms, plus quote and dollar signs. The role must then
        // still open with exactly what the user typed.
        QTest::addColumn<QString>("secret");
        QTest::newRow("latin") << QStringLiteral("S3cret!pw");
        QTest::newRow("persian") << QStringLiteral("رمزعبور");
        QTest::newRow("persian with zwnj") << QStringLiteral("نيک\u200Cنام");
        QTest::newRow("persian and digits") << QStringLiteral("رمز۱۲۳4");
        QTest::newRow("no-break space") << QStringLiteral("pass\u00A0word");
        QTest::newRow("presentation forms") << QStringLiteral("\uFEB3\uFEE0\uFE8E\uFEE1");
        QTest::newRow("quote and dollar") << QStringLiteral("a'b\"c$d");
    }
    // With a fresh store per row, ali's role exists only with this row's secret.
    void passwordsTheClientLibraryAccepts()
    {
        QFETCH(QString, secret);
        TestDb db(Dialect::PostgreSQL);
        TestDb::insertUser(QStringLiteral("ali"), secret, QStringLiteral("علی"));
        // The right secret is accepted, while the secret with an extra character and the empty
        // string are not.
        QVERIFY(PgRoles::passwordAccepted(QStringLiteral("ali"), secret));
        QVERIFY(!PgRoles::passwordAccepted(QStringLiteral("ali"), secret + QStringLiteral("x")));
        QVERIFY(!PgRoles::passwordAccepted(QStringLiteral("ali"), QString()));
        // Only a successful login prints current_user, so an equal role name proves psql opened
        // the role with this secret.
        QCOMPARE(psqlAs(db, QStringLiteral("ali"), secret, QStringLiteral("SELECT current_user")).out,
                 PgRoles::userRole(db.location().databaseName, QStringLiteral("ali")));
    }

    // dorv-admin keeps the roles in step: add, reset-password, the supervisor
    // flag (a dropped flag takes effect at the next connection).
    void adminCommandsKeepRolesInStep()
    {
        // The tool runs as its own process against the same store as psql.
        TestDb db(Dialect::PostgreSQL);
        office();
        // Every call is a "user" subcommand aimed at this store. input goes to the tool's standard
        // input as the password line.
        auto admin = [&](const QStringList &args, const QByteArray &input = {}) {
            const AdminRun r = runAdmin(QStringList{QStringLiteral("user")} + args +
                                            QStringList{QStringLiteral("--database"), db.spec()},
                                        input);
            return r;
        };
        // The role of a newly added user takes the password typed at the add.
        QCOMPARE(admin({QStringLiteral("add"), QStringLiteral("nima"), QStringLiteral("--name"), QStringLiteral("نيما")},
                       "first-pw\n").status, 0);
        QCOMPARE(psqlAs(db, QStringLiteral("nima"), QStringLiteral("first-pw"), QStringLiteral("SELECT 1")).out,
                 QStringLiteral("1"));
        // The name is given in capitals, yet it reaches the same user and role.
        QCOMPARE(admin({QStringLiteral("reset-password"), QStringLiteral("NIMA")}, "second-pw\n").status, 0);
        // After the reset the old password is refused by the server and the new one works.
        QVERIFY(psqlAs(db, QStringLiteral("nima"), QStringLiteral("first-pw"), QStringLiteral("SELECT 1")).status != 0);
        QCOMPARE(psqlAs(db, QStringLiteral("nima"), QStringLiteral("second-pw"), QStringLiteral("SELECT 1")).out,
                 QStringLiteral("1"));

        // Nima has no days of his own, so the count reads "0" until he becomes a supervisor and
        // sees all three.
        const QString everyDay = QStringLiteral("SELECT count(*) FROM TimeSheetMasters");
        QCOMPARE(psqlAs(db, QStringLiteral("nima"), QStringLiteral("second-pw"), everyDay).out, QStringLiteral("0"));
        QCOMPARE(admin({QStringLiteral("set-supervisor"), QStringLiteral("nima")}).status, 0);
        QCOMPARE(psqlAs(db, QStringLiteral("nima"), QStringLiteral("second-pw"), everyDay).out, QStringLiteral("3"));
        // Every psqlAs is a new connection, so boss's cleared flag already holds here. Boss loses
        // sight of other people's days and the right to edit approvals.
        QCOMPARE(admin({QStringLiteral("clear-supervisor"), QStringLiteral("boss")}).status, 0);
        QCOMPARE(psqlAs(db, QStringLiteral("boss"), password(QStringLiteral("boss")), everyDay).out, QStringLiteral("0"));
        QVERIFY(psqlAs(db, QStringLiteral("boss"), password(QStringLiteral("boss")),
                       QStringLiteral("UPDATE TaeedTimSheet SET TaeedKonnade1 = ''"))
                    .status != 0);
        // The manager definition form's statement, as the administrator's own connection runs it.
        QVERIFY(LoginStore::login(QStringLiteral("qv"), password(QStringLiteral("qv"))));
        // Returns the number of rows changed. The 1 comes from qv's connection, and sara's next
        // connection then sees all three days.
        QCOMPARE(UserStore::qryChangeUser(QStringLiteral("sara"), true), 1);
        QCOMPARE(psqlAs(db, QStringLiteral("sara"), password(QStringLiteral("sara")), everyDay).out, QStringLiteral("3"));
        // A clerk cannot make anyone a supervisor, themselves included.
        QVERIFY(LoginStore::login(QStringLiteral("ali"), password(QStringLiteral("ali"))));
        QVERIFY_THROWS_EXCEPTION(DbError, UserStore::qryChangeUser(QStringLiteral("ali"), true));
    }

    // The program on per-user connections: the login, a refusal of the server
    // in Persian, and the password change form's statements.
    void programOnOwnConnection()
    {
        // Every LoginStore and UserStore call here goes through Database's connection, which login
        // switches to the user's role.
        TestDb db(Dialect::PostgreSQL);
        office();
        // Neither a wrong password nor an unknown name logs in.
        QVERIFY(!LoginStore::login(QStringLiteral("ali"), QStringLiteral("wrong")));
        QVERIFY(!LoginStore::login(QStringLiteral("nobody"), QStringLiteral("ali-pw")));
        // Blanks around the name and password and Latin capitals are tolerated. The row carries
        // the stored lower-case name.
        const auto row = LoginStore::login(QStringLiteral(" ALI "), QStringLiteral("ali-pw "));
        QVERIFY(row);
        QCOMPARE(row->UserName, QStringLiteral("ali"));
        // After login the connection user is ali's role for this store's database.
        QCOMPARE(Database::location().user, PgRoles::userRole(db.location().databaseName, QStringLiteral("ali")));
        // Ali's connection sees only his own days 1 and 3, not all three.
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TimeSheetMasters")).toInt(), 2);
        // The server's refusal reaches the program as a DbError of kind PermissionDenied. Its
        // message must not carry the English word "permission", since the program shows a Persian
        // text instead.
        try {
            Database::run(QStringLiteral("insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1) "
                                         "values (1402, 7, 'ali', 'ali')"));
            QFAIL("the server let a clerk approve");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::PermissionDenied);
            QVERIFY2(!e.message().contains(QLatin1String("permission")), qPrintable(e.message()));
        }

        // The password change form: any user's, proved by their current password.
        QVERIFY(!UserStore::qrySearchPassMatches(QStringLiteral("sara"), QStringLiteral("ali-pw")));
        QVERIFY(UserStore::qrySearchPassMatches(QStringLiteral("sara"), QStringLiteral("sara-pw")));
        // A wrong current password changes no row, and the right one changes exactly one.
        QCOMPARE(UserStore::qryChangePass(QStringLiteral("sara"), QStringLiteral("new-pw"), QStringLiteral("wrong")), 0);
        QCOMPARE(UserStore::qryChangePass(QStringLiteral("sara"), QStringLiteral("new-pw"), QStringLiteral("sara-pw")), 1);
        // An empty new password is reported as a problem.
        QVERIFY(!UserStore::newPasswordProblem(QString()).isEmpty());
        // The change reaches sara's role: the new password logs in and the old one no longer does.
        QVERIFY(LoginStore::login(QStringLiteral("sara"), QStringLiteral("new-pw")));
        QVERIFY(!LoginStore::login(QStringLiteral("sara"), QStringLiteral("sara-pw")));
        // The digest follows, for a copy of the store into a SQLite file.
        Database::useCredentials(db.location().user, db.location().password);
        QVERIFY(LoginStore::qryselectPass(QStringLiteral("sara"), QStringLiteral("new-pw")));
    }

    // A store of the shared-account days upgraded in place: every user gets a
    // role; a typed password still stored becomes the role's at once, a digest
    // at the user's first login through the program, which checks it.
    void upgradedStoreFirstLogin()
    {
        TestDb db(Dialect::PostgreSQL);
        // Mina's row holds only a digest, so the upgrade cannot know her typed password.
        const Values digest = {{QStringLiteral("P"), PasswordHash::hash(QStringLiteral("old-pw"))}};
        Database::run(QStringLiteral("insert into TbPass (UserName, Pass, PersonName, ISSarparast) "
                                     "values ('mina', :P, 'مينا', false)"), digest);
        // Reza's row holds his typed password as plain text, as the store would have it before the
        // upgrade.
        Database::run(QStringLiteral("insert into TbPass (UserName, Pass, PersonName, ISSarparast) "
                                     "values ('reza', 'typed-pw', 'رضا', true)"));
        // Setting the recorded schema version back to 8 makes the next initialize run the upgrade
        // steps after it.
        Database::run(QStringLiteral("update %1 set Version = 8").arg(Schema::versionTableName()));
        Database::close();
        // Reopening the store is what runs the upgrade.
        Database::initialize();
        // Exactly one role is pending: mina's, whose password must wait for her first login.
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from DorvRoles where Pending")).toInt(), 1);
        // Reza's plain text has been replaced by a digest, and his role already opens with the
        // typed password. There are no days in this store, hence "0".
        QVERIFY(PasswordHash::isHash(TestDb::scalar(QStringLiteral("select Pass from TbPass where UserName = 'reza'")).toString()));
        QCOMPARE(psqlAs(db, QStringLiteral("reza"), QStringLiteral("typed-pw"), QStringLiteral("SELECT count(*) FROM TimeSheetMasters")).out,
                 QStringLiteral("0"));
        // Mina's role cannot log in yet with any password.
        QVERIFY(psqlAs(db, QStringLiteral("mina"), QStringLiteral("old-pw"), QStringLiteral("SELECT 1")).status != 0);

        // A wrong guess at first login does not finish her role, while the right password returns
        // her row and gives the role that password.
        QVERIFY(!LoginStore::login(QStringLiteral("mina"), QStringLiteral("guess")));
        const auto row = LoginStore::login(QStringLiteral("mina"), QStringLiteral("old-pw"));
        QVERIFY(row);
        QCOMPARE(row->UserName, QStringLiteral("mina"));
        QCOMPARE(psqlAs(db, QStringLiteral("mina"), QStringLiteral("old-pw"), QStringLiteral("SELECT 1")).out, QStringLiteral("1"));
        // Nobody is left to claim a role: the first-login role no longer logs in.
        Database::useCredentials(db.location().user, db.location().password);
        // No role is pending any longer, and the shared first-login role has its login right taken
        // away.
        QCOMPARE(TestDb::scalar(QStringLiteral("select rolcanlogin from pg_roles where rolname = :R"),
                                {{QStringLiteral("R"), PgRoles::firstLoginRole(db.location().databaseName)}}).toBool(),
                 false);
    }

    // dorv-admin --as connects as that user: the password is needed, and the
    // server's rules for that user apply.
    void adminActsAsTheUser()
    {
        // Here the tool runs with --as, not with the store's own credentials.
        TestDb db(Dialect::PostgreSQL);
        office();
        // The password goes in through DORV_DB_PASSWORD, not stdin. The call approves sara's month
        // 1402/07 as the user given.
        auto approve = [&](const QString &as, const QString &secret) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DORV_DB_PASSWORD"), secret);
            return runAdmin({QStringLiteral("month"), QStringLiteral("approve"), QStringLiteral("--as"), as,
                             QStringLiteral("--year"), QStringLiteral("1402"), QStringLiteral("--month"),
                             QStringLiteral("7"), QStringLiteral("--person"), QStringLiteral("sara"),
                             QStringLiteral("--database"), db.spec()},
                            {}, env);
        };
        // Boss's name with ali's password fails. The error says the login was refused and does not
        // echo the password.
        const AdminRun wrong = approve(QStringLiteral("boss"), QStringLiteral("ali-pw"));
        QVERIFY(wrong.status != 0);
        QVERIFY2(wrong.err.contains(QLatin1String("refused")) && !wrong.err.contains(QLatin1String("ali-pw")),
                 qPrintable(wrong.err));
        // Only office()'s approval remains, so the failed run wrote nothing.
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TaeedTimSheet")).toInt(), 1);
        // With boss's own password the approval is stored, naming boss as first approver.
        const AdminRun right = approve(QStringLiteral("boss"), QStringLiteral("boss-pw"));
        QVERIFY2(right.status == 0, qPrintable(right.err));
        QCOMPARE(TestDb::scalar(QStringLiteral("select TaeedKonnade1 from TaeedTimSheet where PersonCode = 'sara'")).toString(),
                 QStringLiteral("boss"));
    }
};

// A test main with no GUI, running each slot in order.
QTEST_GUILESS_MAIN(TestPgRoles)
#include "tst_pgroles.moc"
