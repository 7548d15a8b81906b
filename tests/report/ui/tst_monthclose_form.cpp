// The month-close form offscreen on each store: it opens on the current month
// with every person, filters, approves a selection after a question that
// defaults to No, reopens only with a reason, and shows the history.
#include "calendar/clock.h"
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "common/ui/workprogress.h"
#include "jalalifixture.h"
#include "report/reportfolders.h"
#include "report/ui/preview.h"
#include "report/ui/tfrmmonthclose.h"
#include "accounts/loginstore.h"
#include "loginas.h"
#include "testdb.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
// Seeds three users, the third with the last argument true, and a standard calendar for year 1405.
// It also seeds three 8:00 time sheets for ali in month 3. reza and boss get no sheets here, so
// every count below about them comes from missing days alone.
void office()
{
    TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("1"), QStringLiteral("علی رضايي"));
    TestDb::insertUser(QStringLiteral("reza"), QStringLiteral("1"), QStringLiteral("رضا کريمي"));
    TestDb::insertUser(QStringLiteral("boss"), QStringLiteral("1"), QStringLiteral("رئيس دفتر"), true);
    Database::run(QStringLiteral("insert into TbStandardTimeMs (StandardIdMs, Fyear, StandardHour, StandardMinute) "
                                 "values (1, 1405, 8, 0)"));
    // Every day of month 3 is a standard day, but those with d % 7 == 0 (7, 14, 21, 28) are
    // holidays. Day 7 therefore never counts as a missing day.
    for (int d = 1; d <= 31; ++d)
        Database::run(QStringLiteral("insert into TbStandardTimeDt (StandardIdMs, Month, Day, StandardHour, "
                                     "StandardMinute, IsHoliday) values (1, 3, :D, 8, 0, :H)"),
                      {{QStringLiteral("D"), d}, {QStringLiteral("H"), d % 7 == 0}});
    // ali's sheets cover days 1 to 3 only. With today fixed at 1405/03/10, the non-holiday days 4,
    // 5, 6, 8, 9 and 10 are left without a sheet.
    for (int d = 1; d <= 3; ++d)
        Database::run(QStringLiteral("insert into TimeSheetMasters (PersonalCode, Year, Month, ToDate, "
                                     "KarkardHour, KarkardMinute) values ('ali', '1405', '3', :D, 8, 0)"),
                      {{QStringLiteral("D"), QString::number(d)}});
}


// Searches column 0 for the login name and returns -1 when no row holds it. The tests never assume
// a row order.
int rowOf(QTableWidget *g, const QString &user)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->text() == user)
            return r;
    return -1;
}
} // namespace

class TestMonthCloseForm : public QObject {
    Q_OBJECT
private slots:
    // Fixing the clock at 1405/03/10 makes the form open on month 3 of 1405. It also stops the
    // count of missing days at the 10th.
    void initTestCase()
    {
        DorvApplication::setupLook();
        Clock::setToday(gregorianOf(QStringLiteral("1405/03/10")));
    }
    // The login facts are shared state, so clearing the matched row keeps the next test from
    // starting logged in as boss.
    void cleanup() { LoginFacts::current().row.reset(); }

    // One data row per store, so closeAMonth runs once against each dialect.
    void closeAMonth_data() { TestDb::addStoreRows(); }
    void closeAMonth()
    {
        // A fresh database of the current row's dialect, kept alive for the whole test by this
        // object.
        TestDb db(TestDb::currentDialect());
        office();
        loginAs(QStringLiteral("boss"), true);
        Messages::Script messages;
        TfrmMonthClose form;
        auto *grid = form.findChild<QTableWidget *>(QStringLiteral("gPersons"));
        // All three users are listed, including the two without any time sheet.
        QCOMPARE(grid->rowCount(), 3);
        const int ali = rowOf(grid, QStringLiteral("ali"));
        // Column 2 counts ali's three recorded days. Column 3 counts the six missing ones, and
        // column 5 sums 3 × 8:00 = 24:00.
        QCOMPARE(grid->item(ali, 2)->text(), QStringLiteral("3"));
        QCOMPARE(grid->item(ali, 3)->text(), QStringLiteral("6")); // 4, 5, 6, 8, 9, 10
        QCOMPARE(grid->item(ali, 5)->text(), QStringLiteral("24:00"));

        // The detail pane lists the selected person's missing days.
        form.selectPersons({QStringLiteral("ali")});
        // After selecting only ali, the detail pane lists a missing working day (the 4th) but not
        // the holiday on the 7th.
        const QString detail = form.findChild<QPlainTextEdit *>(QStringLiteral("eDetail"))->toPlainText();
        QVERIFY2(detail.contains(QStringLiteral("1405/03/04")) && !detail.contains(QStringLiteral("1405/03/07")),
                 qPrintable(detail));

        form.selectPersons({QStringLiteral("ali"), QStringLiteral("reza")});
        // No answer is scripted yet, so the question is declined and nothing is written. The check
        // that follows shows the question's default button is No.
        form.findChild<QPushButton *>(QStringLiteral("bApproveSupervisor"))->click();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, MonthClose::approveQuestion(2, 1405, 3, ApprovalLevel::Supervisor));
        QCOMPARE(messages.shown[0].defaultButton, Messages::Default::No);
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TaeedTimSheet")).toInt(), 0);
        // One scripted yes, used up by the next click.
        messages.answers = {true};
        form.findChild<QPushButton *>(QStringLiteral("bApproveSupervisor"))->click();
        // One approval row per selected person, each with boss as the first approver.
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TaeedTimSheet where TaeedKonnade1 = 'boss'")).toInt(),
                 2);
        // Column 10 shows the approver's person name rather than the login name.
        QCOMPARE(grid->item(rowOf(grid, QStringLiteral("ali")), 10)->text(), QStringLiteral("رئيس دفتر"));

        // "Not yet approved" leaves the supervisor alone.
        form.findChild<QComboBox *>(QStringLiteral("cbFilter"))->setCurrentIndex(1);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("boss"));
        form.findChild<QComboBox *>(QStringLiteral("cbFilter"))->setCurrentIndex(0);

        // A reopen needs a reason: cancelled or empty, the month stays approved.
        form.selectPersons({QStringLiteral("ali")});
        // The prompt answers are used in click order: the first is cancelled, the second holds
        // only a blank, and the third is a real reason. Only the blank one brings the
        // reason-required message; the cancel shows nothing.
        QList<std::optional<QString>> reasons = {std::nullopt, QStringLiteral(" "), QStringLiteral("روز ۲ اشتباه")};
        // reasonPrompt() returns a reference to a static hook. It is saved here so the last line
        // of the test can put it back.
        const TfrmMonthClose::ReasonPrompt saved = TfrmMonthClose::reasonPrompt();
        // takeFirst on the captured list means at most three prompts can be answered in this test.
        TfrmMonthClose::reasonPrompt() = [&reasons](QWidget *, const QString &) { return reasons.takeFirst(); };
        // Clears the earlier approval question, so only messages from the reopen clicks are
        // compared.
        messages.clear();
        auto *reopen = form.findChild<QPushButton *>(QStringLiteral("bReopen"));
        reopen->click();
        reopen->click();
        QCOMPARE(messages.texts(), QStringList{MonthClose::reasonRequiredText()});
        QCOMPARE(TestDb::scalar(QStringLiteral("select TaeedKonnade1 from TaeedTimSheet where PersonCode = 'ali'")),
                 QVariant(QStringLiteral("boss")));
        // With a reason given, the first approver becomes an empty string rather than NULL.
        reopen->click();
        QCOMPARE(TestDb::scalar(QStringLiteral("select TaeedKonnade1 from TaeedTimSheet where PersonCode = 'ali'")),
                 QVariant(QString(QLatin1String(""))));
        // Selecting ali again refreshes the detail pane. It now holds the reopen history with the
        // typed reason.
        form.selectPersons({QStringLiteral("ali")});
        const QString history = form.findChild<QPlainTextEdit *>(QStringLiteral("eDetail"))->toPlainText();
        QVERIFY2(history.contains(QStringLiteral("روز ۲ اشتباه")) && history.contains(QStringLiteral("بازگشايي")),
                 qPrintable(history));
        TfrmMonthClose::reasonPrompt() = saved;
    }

    // Several selected persons print through one preview, each on pages of
    // their own; a cancel while preparing opens nothing, a cancel while the
    // PDF is written leaves no file.
    void printSeveral_data()
    {
        // The progress count at which the probe starts cancelling the reading phase.
        QTest::addColumn<int>("cancelReadingAt"); // -1: never
        QTest::addColumn<bool>("cancelPdf");
        QTest::newRow("printed") << -1 << false;
        QTest::newRow("cancelled while reading") << 1 << false;
        QTest::newRow("cancelled while writing the PDF") << -1 << true;
    }
    void printSeveral()
    {
        QFETCH(int, cancelReadingAt);
        QFETCH(bool, cancelPdf);
        // SQLite only: this test checks the print path, not the store.
        TestDb db(Dialect::SQLite);
        office();
        // One 7:30 day for reza, so both selected persons have a sheet to print.
        Database::run(QStringLiteral("insert into TimeSheetMasters (PersonalCode, Year, Month, ToDate, "
                                     "KarkardHour, KarkardMinute) values ('reza', '1405', '3', '2', 7, 30)"));
        loginAs(QStringLiteral("boss"), true);
        // A temporary program folder, with the template copied into its Default Reports folder, is
        // set as the folder where the report lookup looks.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin/Default Reports")));
        QVERIFY(QFile::copy(QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm"),
                            dir.filePath(QStringLiteral("bin/Default Reports/RepTimeSheet.rtm"))));
        ReportFolders::setProgramFolderForTesting(dir.filePath(QStringLiteral("bin")));
        const QString pdf = dir.filePath(QStringLiteral("office.pdf"));
        QString suggested;
        // Records the file name the printer suggests and answers with the temporary path, so no
        // dialog is shown.
        ReportPrinting::setFileNamePrompt([&](QWidget *, const QString &, const QString &s, const QString &) {
            suggested = s;
            return pdf;
        });
        // Flips to true when the preview opens. This switches the probe from the reading phase to
        // the PDF phase.
        bool writing = false;
        // Returning false cancels. With cancelReadingAt = 1, reading stops once one unit is done;
        // with -1 it never stops. While writing, the probe cancels only in the cancelPdf row.
        WorkProgress::setCancelProbe([&](qint64 done, qint64) {
            return writing ? !cancelPdf : (cancelReadingAt < 0 || done < cancelReadingAt);
        });

        Messages::Script messages;
        TfrmMonthClose form;
        form.selectPersons({QStringLiteral("ali"), QStringLiteral("reza")});
        QStringList opened;
        {
            // Records each modal dialog. For the print preview, it saves to PDF from inside the
            // dialog and then closes it with 0.
            ModalScript s([&](QDialog *d) {
                opened << d->objectName();
                if (auto *preview = qobject_cast<QPrintPreviewDialog *>(d)) {
                    writing = true;
                    preview->findChild<QAction *>(QStringLiteral("acSavePdf"))->trigger();
                }
                return 0;
            });
            form.findChild<QPushButton *>(QStringLiteral("bPrint"))->click();
        }
        // The hooks are global, so they are reset for later tests once the script's scope has
        // ended.
        WorkProgress::setCancelProbe({});
        ReportPrinting::setFileNamePrompt({});
        ReportFolders::setProgramFolderForTesting(QString());

        // Cancelled while reading: no dialog opens and no message is shown.
        if (cancelReadingAt >= 0) {
            QCOMPARE(opened, QStringList());
            QCOMPARE(messages.texts(), QStringList());
            return;
        }
        QCOMPARE(opened, QStringList{QStringLiteral("PrintPreview")});
        // The suggested name carries the year and a two-digit month.
        QVERIFY2(suggested.endsWith(QStringLiteral("/کارکرد-1405-03.pdf")), qPrintable(suggested));
        QCOMPARE(QFile::exists(pdf), !cancelPdf);
        // Listing hidden files as well proves a cancelled write leaves no partial or temporary
        // file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 cancelPdf ? QStringList() : QStringList{QStringLiteral("office.pdf")});
        if (cancelPdf) {
            QCOMPARE(messages.texts(), QStringList());
            return;
        }
        // Exactly one message, naming where the PDF was written.
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.lastText().contains(pdf), qPrintable(messages.lastText()));
        // Each person starts a page of their own: one page each for these short
        // months. The properties name the month and the number of persons.
        QProcess info;
        // Runs the external pdfinfo tool, which must be on the search path, and allows it 30
        // seconds.
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString properties = QString::fromUtf8(info.readAllStandardOutput());
        // Two pages: one per person, since each short month fits on a single page.
        QVERIFY2(properties.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))), qPrintable(properties));
        QVERIFY2(properties.contains(QStringLiteral("خرداد 1405 - 2 نفر")), qPrintable(properties));
        QVERIFY2(properties.contains(QRegularExpression(QStringLiteral("Subject:\\s+\\S"))), qPrintable(properties));
    }
};

QTEST_MAIN(TestMonthCloseForm)
#include "tst_monthclose_form.moc"
