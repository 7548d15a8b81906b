// The month query's result printed by the engine, on each store: every day
// with its own total, the month totals and projects, and the PDF that
// `dorv-admin report month --pdf` writes with the template beside the program.
#include "common/persiantext.h"
#include "report/engine.h"
#include "report/enginedata.h"
#include "report/enginemonth.h"
#include "report/monthquery.h"
#include "report/template.h"
#include "data/database.h"
#include "data/schema.h"
#include "layoutdump.h"
#include "reportfixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString textOf(const QList<RenderedPage> &pages, const QString &itemName, int occurrence = 0)
{
    for (const RenderedPage &page : pages)
        for (const RenderedItem &r : page.items)
            if (r.item->name == itemName && occurrence-- == 0)
                return PersianText::toLatinDigits(r.text);
    return QStringLiteral("<none>");
}

// SQLite stores are addressed by their file. Any other store gets a PostgreSQL URL with user, port
// and database name, and the host as a query parameter; no password goes into the URL.
QString spec(const TestDb &db)
{
    const StoreLocation l = db.location();
    if (l.dialect == Dialect::SQLite)
        return l.file;
    return QStringLiteral("postgresql://%1@localhost:%2/%3?host=%4").arg(l.user).arg(l.port).arg(l.databaseName, l.host);
}

// A day of ali's 1405/7 with every stored column filled and one allocation row.
void addFullDay()
{
    // Key columns are skipped here because addDay sets them itself from its own arguments.
    const QSet<QString> keyed = {QStringLiteral("TimeSheetMsID"), QStringLiteral("PersonalCode"), QStringLiteral("Year"),
                                 QStringLiteral("Month"),         QStringLiteral("ToDate"),       QStringLiteral("StandardTimeDtId")};
    QVariantMap more;
    int n = 0;
    // n counts only the non-key columns, so each filled column gets a distinct number in table
    // order.
    for (const Schema::Column &c : Schema::table(QStringLiteral("TimeSheetMasters")).columns) {
        if (keyed.contains(c.name))
            continue;
        ++n;
        // Booleans alternate by the parity of n, text and memo columns get numbered text, and
        // every other type gets n % 50 + 1, which stays between 1 and 50.
        switch (c.type) {
        case Schema::ColumnType::Boolean: more.insert(c.name, n % 2 == 1); break;
        case Schema::ColumnType::Text:
        case Schema::ColumnType::Memo: more.insert(c.name, QStringLiteral("متن %1").arg(n)); break;
        default: more.insert(c.name, n % 50 + 1); break;
        }
    }
    // The calendar day is created under the standard-time record that the store holds for year
    // 1405, looked up by query.
    const int dt = ReportFixture::addCalendarDay(
        TestDb::scalar(QStringLiteral("select StandardIdMs from TbStandardTimeMs where Fyear = 1405")).toInt(), 7, 10);
    ReportFixture::addDay(20, QStringLiteral("ali"), 1405, 7, 10, dt, more);
    // The allocation is added with the same first argument, 20, that the day was added with.
    ReportFixture::addAllocation(20, 3, 1, 1, 5);
}
}

// Each test slot with a _data companion that calls addStoreRows runs once per store row; every run
// opens its own TestDb and sets up the office fixture before querying.
class TestEngineMonth : public QObject {
    Q_OBJECT

private slots:
    void printedMonth_data() { TestDb::addStoreRows(); }
    void printedMonth()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        // The filter is person, year and month, in that order, the same order MonthFilter is built
        // with below.
        const MonthResult month = MonthQuery::run({QStringLiteral("ali"), QStringLiteral("1405"), QStringLiteral("7")});
        const ReportData data = ReportMonth::toReportData(month);
        // Two stored days reach the report data, and the dates checked below are the fifth and
        // fifteenth.
        QCOMPARE(data.days.size(), 2);
        const ReportTemplate t = TemplateIO::read(QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm"));
        // Rendering with the default template read from the source tree must fit the two days on a
        // single page.
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        QCOMPARE(pages.size(), 1);
        QCOMPARE(textOf(pages, QStringLiteral("PersonName")), QStringLiteral("نام و نام خانوادگی: علی رضايي"));
        QCOMPARE(textOf(pages, QStringLiteral("DDate"), 0), QStringLiteral("1405/07/05"));
        QCOMPARE(textOf(pages, QStringLiteral("DDate"), 1), QStringLiteral("1405/07/15"));
        // Each day its own allocated total: 2:50 + 1:40, then none.
        QCOMPARE(textOf(pages, QStringLiteral("DAllocated"), 0), QStringLiteral("4:30"));
        QCOMPARE(textOf(pages, QStringLiteral("DAllocated"), 1), QString());
        // Occurrence 1 is the second allocation row overall, the 1:40 of the first day.
        QCOMPARE(textOf(pages, QStringLiteral("ATime"), 1), QStringLiteral("1:40"));
        QCOMPARE(textOf(pages, QStringLiteral("VWorked")), QStringLiteral("16:30"));
        // The fixture's long project name reaches the page only as its first 50 characters.
        QCOMPARE(textOf(pages, QStringLiteral("PName")), ReportFixture::longProject().left(50));
        // The project list stays as templates that use it know it.
        QCOMPARE(data.projects.first().value(QStringLiteral("ProjectTitle")).toString(), QStringLiteral("مرکز يک"));
    }

    // A month whose day has every stored column filled, read by the month
    // query and laid out by the default template: every field and every
    // item's place and text, against the kept layout.
    void everyColumnAsPrinted_data() { TestDb::addStoreRows(); }
    void everyColumnAsPrinted()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        addFullDay();
        const MonthResult month = MonthQuery::run({QStringLiteral("ali"), QStringLiteral("1405"), QStringLiteral("7")});
        const ReportData data = ReportMonth::toReportData(month);
        const ReportTemplate t = TemplateIO::read(QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm"));
        QString why;
        QVERIFY2(LayoutDump::matchesKept(LayoutDump::of(data, ReportEngine(t, data).render()), QStringLiteral("report/stored-month.layout"), &why),
                 qPrintable(why));
    }

    // Every field each report source declares reaches the engine for a stored
    // month, so a template that passes the field check never prints a field
    // nobody fills.
    void everyDeclaredFieldFilled_data() { TestDb::addStoreRows(); }
    void everyDeclaredFieldFilled()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        addFullDay();
        // Approved at both levels: an approval's who and when are filled only then.
        Database::run(QStringLiteral("insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1, TaeedKonnade2) "
                                     "values (1405, 7, 'ali', 'ali', 'ali')"));
        const MonthResult month = MonthQuery::run({QStringLiteral("ali"), QStringLiteral("1405"), QStringLiteral("7")});
        const ReportData data = ReportMonth::toReportData(month);
        // Day rows, allocation rows and day totals are flattened across all days so each report
        // source has one list of records.
        QList<ReportRecord> days, allocations, totals;
        for (const ReportDay &d : data.days) {
            days << d.row;
            allocations << d.allocations;
            // Days without allocations carry an empty total, which would lack every declared
            // field, so only non-empty totals are checked.
            if (!d.total.isEmpty())
                totals << d.total;
        }
        const QHash<QString, QList<ReportRecord>> records = {
            {ReportSources::master(), days},
            {ReportSources::allocations(), allocations},
            {ReportSources::projects(), data.projects},
            {ReportSources::dayTotal(), totals},
            {ReportSources::monthTotals(), {data.monthTotals}},
            {ReportSources::projectHours(), data.projectHours},
            {ReportSources::approvals(), {data.approvals}},
        };
        // The map must cover every declared source, so a newly declared source fails this check
        // until it is added here.
        QCOMPARE(records.size(), ReportSources::all().size());
        for (const ReportSources::Info &source : ReportSources::all()) {
            // A source name missing from the map yields an empty list and fails the next check
            // with that name.
            const QList<ReportRecord> rows = records.value(source.name);
            QVERIFY2(!rows.isEmpty(), qPrintable(source.name));
            // Every row must contain every declared field; a failure names the source and the
            // field.
            for (const ReportRecord &row : rows)
                for (const QString &field : source.fields)
                    QVERIFY2(row.contains(field), qPrintable(source.name + QLatin1Char('.') + field));
        }
    }

    // Hours per project and title over the listed days: titles of a project
    // grouped, minutes carried into hours, the project's total on every row
    // and its first row marked; a day outside the month counts for nothing.
    void projectHoursOfTheMonth_data() { TestDb::addStoreRows(); }
    void projectHoursOfTheMonth()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        // Day 2 (1405/7/15) adds P1 under the second title and P2 under the same title as day 1.
        ReportFixture::addAllocation(2, 1, 2, 1, 30);
        ReportFixture::addAllocation(2, 2, 2, 0, 45);
        const MonthResult month = MonthQuery::run({QStringLiteral("ali"), QStringLiteral("1405"), QStringLiteral("7")});
        // ProjectHours is checked straight from the query result here, and again below as part of
        // the full report data.
        const QList<ReportRecord> rows = ReportMonth::projectHours(month);
        struct Row {
            int code;
            QString project, title;
            int h, m, ph, pm;
            bool first;
        };
        // Project names are kept to 50 characters and titles to 30, as the rows are expected to
        // hold them.
        const QString p1 = ReportFixture::longProject().left(50), t1 = ReportFixture::longTitle().left(30);
        // The sums follow from the first day's 2:50 and 1:40 plus the two rows added above: 2:50 +
        // 1:30 = 4:20 for project 1 and 1:40 + 0:45 = 2:25 for project 2.
        const QList<Row> expected = {{1, p1, t1, 2, 50, 4, 20, true},
                                     {1, p1, QStringLiteral("طراحي"), 1, 30, 4, 20, false},
                                     {2, QStringLiteral("پروژه دو"), QStringLiteral("طراحي"), 2, 25, 2, 25, true}};
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const ReportRecord &r = rows.at(i);
            const Row &e = expected.at(i);
            QCOMPARE(r.value(QStringLiteral("ProjectDetailID")).toInt(), e.code);
            QCOMPARE(r.value(QStringLiteral("ProjectTitle")).toString(), e.project);
            QCOMPARE(r.value(QStringLiteral("ActivityTitel")).toString(), e.title);
            QCOMPARE(r.value(QStringLiteral("TitleHour")).toInt(), e.h);
            QCOMPARE(r.value(QStringLiteral("TitleMinute")).toInt(), e.m);
            QCOMPARE(r.value(QStringLiteral("ProjectHour")).toInt(), e.ph);
            QCOMPARE(r.value(QStringLiteral("ProjectMinute")).toInt(), e.pm);
            QCOMPARE(r.value(QStringLiteral("FirstOfProject")).toBool(), e.first);
        }
        // The default template prints them and their sum.
        const ReportData data = ReportMonth::toReportData(month);
        // toReportData must carry the same rows unchanged, so the template prints exactly what was
        // checked above.
        QCOMPARE(data.projectHours, rows);
        const ReportTemplate t = TemplateIO::read(QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm"));
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        QCOMPARE(textOf(pages, QStringLiteral("PTotal"), 0), QStringLiteral("4:20"));
        // The second row belongs to project 1 but is not its first, and the project total is left
        // blank there.
        QCOMPARE(textOf(pages, QStringLiteral("PTotal"), 1), QString());
        // The grand total is the sum of the project totals: 4:20 + 2:25 = 6:45.
        QCOMPARE(textOf(pages, QStringLiteral("AllocatedTotal")), QStringLiteral("جمع زمان تخصیص‌یافته به پروژه‌ها: 6:45"));
    }

    // The approvals of the month: names for the approvers' logins, the date of
    // the change that put each approval in force (from the history, local
    // date), none for an approval the history does not know, nothing for a
    // listing of every person.
    void approvalsOfTheMonth_data() { TestDb::addStoreRows(); }
    void approvalsOfTheMonth()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        const MonthFilter filter{QStringLiteral("ali"), QStringLiteral("1405"), QStringLiteral("7")};
        // With no approval row stored, both levels read false and no approver name is added.
        ReportRecord open = ReportMonth::approvals(MonthQuery::run(filter));
        QCOMPARE(open.value(QStringLiteral("SupervisorApproved")), QVariant(false));
        QCOMPARE(open.value(QStringLiteral("ManagerApproved")), QVariant(false));
        QVERIFY(!open.contains(QStringLiteral("SupervisorName")));

        // Named placeholders are bound from the map, so each value is passed as a parameter.
        Database::run(QStringLiteral("insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1, TaeedKonnade2) "
                                     "values (:Y, :M, :P, :S, :Mgr)"),
                      {{QStringLiteral("Y"), 1405}, {QStringLiteral("M"), 7}, {QStringLiteral("P"), QStringLiteral("ali")},
                       {QStringLiteral("S"), QStringLiteral("ali")}, {QStringLiteral("Mgr"), QStringLiteral("reza")}});
        // Approved, reopened, approved again at noon UTC of 2026-06-01 (1405/03/11 in any zone within 11 hours).
        const QList<QPair<QString, QString>> history = {{QStringLiteral("approved"), QStringLiteral("2026-05-20T12:00:00Z")},
                                                        {QStringLiteral("reopened"), QStringLiteral("2026-05-25T12:00:00Z")},
                                                        {QStringLiteral("approved"), QStringLiteral("2026-06-01T12:00:00Z")}};
        // Every history entry uses the supervisor level, so the manager approval has no history at
        // all.
        for (const auto &[action, at] : history)
            Database::run(QStringLiteral("insert into TaeedHistory (PersonCode, Year, Month, TaeedLevel, TaeedAction, ByUser, "
                                         "AtUtc, Reason) values ('ali', 1405, 7, 'supervisor', :A, 'ali', :At, '')"),
                          {{QStringLiteral("A"), action}, {QStringLiteral("At"), at}});
        const ReportRecord a = ReportMonth::approvals(MonthQuery::run(filter));
        QCOMPARE(a.value(QStringLiteral("SupervisorApproved")), QVariant(true));
        QCOMPARE(a.value(QStringLiteral("SupervisorCode")).toString(), QStringLiteral("ali"));
        QCOMPARE(a.value(QStringLiteral("SupervisorName")).toString(), QStringLiteral("علی رضايي"));
        // The date comes from the last approval, not the first one that was later reopened.
        QCOMPARE(a.value(QStringLiteral("SupervisorDate")).toString(), QStringLiteral("1405/03/11"));
        QCOMPARE(a.value(QStringLiteral("ManagerName")).toString(), QStringLiteral("رضا کريمي"));
        // The manager is named from the login, but without history the date stays empty.
        QCOMPARE(a.value(QStringLiteral("ManagerDate")).toString(), QString());

        // On paper: the names on the lines, the supervisor's date under the line.
        const ReportTemplate t = TemplateIO::read(QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm"));
        const ReportData data = ReportMonth::toReportData(MonthQuery::run(filter));
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        QCOMPARE(textOf(pages, QStringLiteral("SupervisorName")), QStringLiteral("علی رضايي"));
        QCOMPARE(textOf(pages, QStringLiteral("SignSupervisorDate")), QStringLiteral("تأیید در 1405/03/11"));
        QCOMPARE(textOf(pages, QStringLiteral("ManagerName")), QStringLiteral("رضا کريمي"));
        // With no manager date, the date line prints its fixed caption instead.
        QCOMPARE(textOf(pages, QStringLiteral("SignManagerDate")), QStringLiteral("تاریخ و امضا"));

        // An empty person means every person is listed, and then no approvals record is built.
        QVERIFY(ReportMonth::approvals(MonthQuery::run({QString(), QStringLiteral("1405"), QStringLiteral("7")})).isEmpty());
    }

    void pdfFileNames_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("name");
        QTest::newRow("person and month") << QStringLiteral("ali") << QStringLiteral("1405") << QStringLiteral("3")
                                          << QStringLiteral("کارکرد-ali-1405-03.pdf");
        // Persian digits become Latin, the slash in the person code becomes an underscore, and the
        // month is padded to two digits.
        QTest::newRow("Persian digits, a slash") << QStringLiteral("a/b") << QStringLiteral("۱۴۰۵") << QStringLiteral("۱۲")
                                                 << QStringLiteral("کارکرد-a_b-1405-12.pdf");
        // With no person chosen, the person part and its separator are left out of the name.
        QTest::newRow("every person") << QString() << QStringLiteral("1405") << QStringLiteral("7")
                                      << QStringLiteral("کارکرد-1405-07.pdf");
        QTest::newRow("nothing chosen") << QString() << QString() << QString() << QStringLiteral("کارکرد.pdf");
    }
    void pdfFileNames()
    {
        QFETCH(QString, person);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, name);
        // The filter is built in person, year, month order, the same as MonthQuery takes it.
        QCOMPARE(ReportMonth::pdfFileName({person, year, month}), name);
    }

    void pdfCommand_data() { TestDb::addStoreRows(); }
    void pdfCommand()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        Database::close(); // the tool reads through its own connection
        // The temporary folder and the PDF in it are removed when the test returns.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("ali-1405-07.pdf"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool needs no display of its own
        env.remove(QStringLiteral("DISPLAY"));
        // The password, when the store has one, reaches the tool only through the environment,
        // since spec leaves it out of the connection string.
        if (!db.location().password.isEmpty())
            env.insert(QStringLiteral("DORV_DB_PASSWORD"), db.location().password);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DORV_ADMIN_PATH),
                {QStringLiteral("report"), QStringLiteral("month"), QStringLiteral("--person"), QStringLiteral("ali"),
                 QStringLiteral("--year"), QStringLiteral("1405"), QStringLiteral("--month"), QStringLiteral("7"),
                 QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), spec(db)});
        // The child process gets up to 60 seconds; a timeout fails the test before the exit code
        // is read.
        QVERIFY(p.waitForFinished(60000));
        // On failure the tool's standard error is shown as the message.
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // The two days match what printedMonth finds for the same person and month.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("2 days written to %1\n").arg(pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A written PDF must begin with the %PDF signature; its content is not checked here.
        QVERIFY(f.readAll().startsWith("%PDF"));

        // --pdf with another output is a usage error; a folder that does not exist fails plainly.
        p.start(QStringLiteral(DORV_ADMIN_PATH), {QStringLiteral("report"), QStringLiteral("month"), QStringLiteral("--json"),
                                                  QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), spec(db)});
        QVERIFY(p.waitForFinished(60000));
        // Exit code 2 marks the conflicting outputs as a usage error, apart from a run that fails.
        QCOMPARE(p.exitCode(), 2);
        p.start(QStringLiteral(DORV_ADMIN_PATH), {QStringLiteral("report"), QStringLiteral("month"), QStringLiteral("--pdf"),
                                                  QStringLiteral("/nonexistent/x.pdf"), QStringLiteral("--database"), spec(db)});
        QVERIFY(p.waitForFinished(60000));
        // Exit code 1 marks a run that failed, and the message must name the path it could not
        // write.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("/nonexistent/x.pdf")));
    }
};

int main(int argc, char **argv)
{
    // The offscreen platform is set only when none is given, so an explicit QT_QPA_PLATFORM still
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QGuiApplication is created before any test slot runs.
    QGuiApplication app(argc, argv);
    TestEngineMonth test;
    // QTest runs each private slot in order, with its _data rows, and returns the number of
    // failures.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_engine_month.moc"
