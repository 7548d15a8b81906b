// The month query's result printed by the engine, on each store: every day
// with its own total, the month totals and projects, and the PDF that
// `dorv-admin report month --pdf` writes with the template beside the program.
#include "common/persiantext.h"
#include "report/engine.h"
#include "report/enginemonth.h"
#include "report/monthquery.h"
#include "report/template.h"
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

QString spec(const TestDb &db)
{
    const StoreLocation l = db.location();
    if (l.dialect == Dialect::SQLite)
        return l.file;
    return QStringLiteral("postgresql://%1@localhost:%2/%3?host=%4").arg(l.user).arg(l.port).arg(l.databaseName, l.host);
}
}

class TestEngineMonth : public QObject {
    Q_OBJECT

private slots:
    void printedMonth_data() { TestDb::addStoreRows(); }
    void printedMonth()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        const MonthResult month = MonthQuery::run({QStringLiteral("ali"), QStringLiteral("1405"), QStringLiteral("7")});
        const ReportData data = ReportMonth::toReportData(month);
        QCOMPARE(data.days.size(), 2);
        const ReportTemplate t = TemplateIO::read(QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm"));
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        QCOMPARE(pages.size(), 1);
        QCOMPARE(textOf(pages, QStringLiteral("PersonName")), QStringLiteral("نام و نام خانوادگی: علی رضايي"));
        QCOMPARE(textOf(pages, QStringLiteral("DDate"), 0), QStringLiteral("1405/07/05"));
        QCOMPARE(textOf(pages, QStringLiteral("DDate"), 1), QStringLiteral("1405/07/15"));
        // Each day its own allocated total: 2:50 + 1:40, then none.
        QCOMPARE(textOf(pages, QStringLiteral("DAllocated"), 0), QStringLiteral("4:30"));
        QCOMPARE(textOf(pages, QStringLiteral("DAllocated"), 1), QString());
        QCOMPARE(textOf(pages, QStringLiteral("ATime"), 1), QStringLiteral("1:40"));
        QCOMPARE(textOf(pages, QStringLiteral("VWorked")), QStringLiteral("16:30"));
        QCOMPARE(textOf(pages, QStringLiteral("PTitle")), QStringLiteral("• مرکز يک"));
    }

    void pdfCommand_data() { TestDb::addStoreRows(); }
    void pdfCommand()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        Database::close(); // the tool reads through its own connection
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("ali-1405-07.pdf"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool needs no display of its own
        env.remove(QStringLiteral("DISPLAY"));
        if (!db.location().password.isEmpty())
            env.insert(QStringLiteral("DORV_DB_PASSWORD"), db.location().password);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DORV_ADMIN_PATH),
                {QStringLiteral("report"), QStringLiteral("month"), QStringLiteral("--person"), QStringLiteral("ali"),
                 QStringLiteral("--year"), QStringLiteral("1405"), QStringLiteral("--month"), QStringLiteral("7"),
                 QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), spec(db)});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("2 days written to %1\n").arg(pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));

        // --pdf with another output is a usage error; a folder that does not exist fails plainly.
        p.start(QStringLiteral(DORV_ADMIN_PATH), {QStringLiteral("report"), QStringLiteral("month"), QStringLiteral("--json"),
                                                  QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), spec(db)});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        p.start(QStringLiteral(DORV_ADMIN_PATH), {QStringLiteral("report"), QStringLiteral("month"), QStringLiteral("--pdf"),
                                                  QStringLiteral("/nonexistent/x.pdf"), QStringLiteral("--database"), spec(db)});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("/nonexistent/x.pdf")));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestEngineMonth test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_engine_month.moc"
