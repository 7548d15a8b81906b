// The report form offscreen on both stores: the pickers, the filter (the year
// counts), the two grids and the navigator, and the approval boxes' paths for
// supervisors and their disabled state for everyone else.
#include "loginas.h"
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"
#include "dialogs/ui/dbgrid.h"
#include "dialogs/ui/searchindataset.h"
#include "report/ui/monthchartview.h"
#include "report/ui/tfrmrep.h"
#include "../reportfixture.h"
#include "accounts/loginstore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include "common/ui/messages.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// A picker runner that confirms the first row whose fields hold the given values.
ModalRunner pickRow(const QList<QPair<QString, QVariant>> &match, int *listed = nullptr)
{
    return [=](QDialog *d) {
        auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
        const int n = dlg->grid()->model()->rowCount();
        if (listed)
            *listed = n;
        for (int r = 0; r < n; ++r) {
            dlg->grid()->setCurrentDataRow(r);
            bool all = true;
            for (const auto &m : match)
                all = all && PersistentQuery::sameValue(dlg->currentValue(m.first), m.second);
            if (all)
                return int(mrOk);
        }
        return int(mrCancel);
    };
}

void pickPerson(Tfrmrep &form, const QString &user)
{
    ModalScript s(pickRow({{u"UserName"_qs, user}}));
    form.findChild<QAction *>(u"acselectPrsn"_qs)->trigger();
}

void pickMonth(Tfrmrep &form, int year, int month)
{
    ModalScript s(pickRow({{u"Fyear"_qs, year}, {u"Month"_qs, month}}));
    form.findChild<QAction *>(u"acSelectMonth"_qs)->trigger();
}

void filter(Tfrmrep &form) { form.findChild<QAction *>(u"acdofilter"_qs)->trigger(); }

QString cell(QTableView *grid, int row, int col) { return grid->model()->index(row, col).data().toString(); }

int rows(const QString &where = QString())
{
    return TestDb::scalar(u"select count(*) from TaeedTimSheet "_qs + where).toInt();
}

QVariant approver(const char *column, int year, int month)
{
    return TestDb::scalar(QStringLiteral("select %1 from TaeedTimSheet where PersonCode = 'ali' and Year = :Y and Month = :M")
                              .arg(QLatin1String(column)),
                          {{u"Y"_qs, year}, {u"M"_qs, month}});
}
} // namespace

class TestReportForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    void pickersFilterAndGrids_data() { TestDb::addStoreRows(); }
    void pickersFilterAndGrids()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        loginAs(u"ali"_qs, true);
        Tfrmrep form;
        QCOMPARE(form.objectName(), u"frmrep"_qs);
        QTableView *days = form.findChild<QTableView *>(u"wwDBGrid1"_qs);
        QTableView *detail = form.findChild<QTableView *>(u"dbgDetail"_qs);
        QCOMPARE(days->model()->rowCount(), 0);

        pickPerson(form, u"ali"_qs);
        QCOMPARE(form.findChild<QLineEdit *>(u"dbprsn"_qs)->text(), u"علی رضايي"_qs);
        // The month picker lists each year's months; month 7 of the second year is picked.
        int listed = 0;
        {
            ModalScript s(pickRow({{u"Fyear"_qs, 1405}, {u"Month"_qs, 7}}, &listed));
            form.acSelectMonthExecute();
        }
        QCOMPARE(listed, 3); // 1404/7, 1405/7, 1405/8
        QCOMPARE(form.findChild<QLineEdit *>(u"dbeMonth"_qs)->text(), u"7"_qs);
        QCOMPARE(form.chosenYear(), u"1405"_qs);
        QCOMPARE(days->model()->rowCount(), 0); // picking does not filter

        filter(form);
        QCOMPARE(days->model()->rowCount(), 2);
        QCOMPARE(days->model()->headerData(0, Qt::Horizontal).toString(), u"تاريخ"_qs);
        QCOMPARE(cell(days, 0, 0), u"1405/07/05"_qs);
        QCOMPARE(cell(days, 0, 1), u"علی رضايي"_qs);
        QCOMPARE(cell(days, 1, 0), u"1405/07/15"_qs);
        const int lunch = days->model()->columnCount() - 14; // eatLunch, by its title
        QCOMPARE(days->model()->headerData(lunch, Qt::Horizontal).toString(), u"نهار"_qs);
        QCOMPARE(days->model()->index(0, lunch).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(days->model()->index(0, lunch).data(Qt::DisplayRole).isNull());
        QCOMPARE(detail->model()->rowCount(), 2);
        QCOMPARE(cell(detail, 0, 0), ReportFixture::longProject().left(50));
        // The allocation grid is sized for the month's titles, not for its header alone.
        for (int c : {0, 1})
            QVERIFY(detail->columnWidth(c) >= qMin(detail->fontMetrics().horizontalAdvance(cell(detail, 0, c)) + 14, 320));
        QCOMPARE(cell(detail, 0, 1), ReportFixture::longTitle().left(30));
        QCOMPARE(form.month().total(u"KarkardHour"_qs), std::optional<TimeAmount>({16, 30}));
        // The month chart draws the filtered days, the worked time of each.
        auto *chart = form.findChild<MonthChartView *>(u"MonthChart"_qs);
        QVERIFY(chart);
        QCOMPARE(chart->data().days.size(), 2);
        QCOMPARE(chart->data().days.at(1).row.value(u"KarkardHour"_qs).toInt(), 8);
        QCOMPARE(chart->data().days.at(1).row.value(u"KarkardMinute"_qs).toInt(), 40);

        // The navigator moves the current day; the day without allocations shows none.
        auto *next = form.findChild<QToolButton *>(u"nbNext"_qs);
        QVERIFY(next->isEnabled());
        QVERIFY(!form.findChild<QToolButton *>(u"nbPost"_qs)->isEnabled());
        next->click();
        QCOMPARE(form.currentDay()->TimeSheetMsID, 2);
        QCOMPARE(detail->model()->rowCount(), 0);
        QVERIFY(!next->isEnabled());
        form.findChild<QToolButton *>(u"nbFirst"_qs)->click();
        QCOMPARE(detail->model()->rowCount(), 2);

        // A cancelled picker changes nothing; another person shows on the next filter only.
        {
            ModalScript s([](QDialog *) { return int(mrCancel); });
            form.acselectPrsnExecute();
            form.acSelectMonthExecute();
        }
        QCOMPARE(form.chosenPersonCode(), u"ali"_qs);
        QCOMPARE(form.chosenMonth(), u"7"_qs);
        pickPerson(form, u"reza"_qs);
        QCOMPARE(days->model()->rowCount(), 2);
        filter(form);
        QCOMPARE(days->model()->rowCount(), 1);
        QCOMPARE(cell(days, 0, 0), u"1405/07/01"_qs);
        QCOMPARE(chart->data().days.size(), 1);

        // The other year's month 7 is its own month.
        pickPerson(form, u"ali"_qs);
        pickMonth(form, 1404, 7);
        filter(form);
        QCOMPARE(days->model()->rowCount(), 1);
        QCOMPARE(cell(days, 0, 0), u"1404/07/01"_qs);
    }

    void supervisorApprovals_data() { TestDb::addStoreRows(); }
    void supervisorApprovals()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        loginAs(u"Ali "_qs, true); // recorded as typed
        Tfrmrep form;
        auto *sup = form.findChild<QCheckBox *>(u"cbSarparast"_qs);
        auto *mgr = form.findChild<QCheckBox *>(u"cbModir"_qs);
        QVERIFY(sup->isEnabled());
        QVERIFY(mgr->isEnabled());

        // Before any filter there is no month on screen: a tick writes nothing,
        // and the box does not pretend otherwise.
        sup->click();
        QCOMPARE(rows(), 0);
        QVERIFY(!sup->isChecked());
        // Month 7 of every person is no one's month to approve.
        pickMonth(form, 1405, 7);
        filter(form);
        QCOMPARE(form.month().days.size(), 3);
        mgr->click();
        QCOMPARE(rows(), 0);
        QVERIFY(!mgr->isChecked());

        pickPerson(form, u"ali"_qs);
        pickMonth(form, 1405, 7);
        filter(form);
        QVERIFY(!sup->isChecked());
        sup->click();
        QCOMPARE(rows(), 1);
        QCOMPARE(approver("TaeedKonnade1", 1405, 7), QVariant(u"Ali "_qs));
        QVERIFY(approver("TaeedKonnade2", 1405, 7).isNull());
        mgr->click(); // the same row, not a second one
        QCOMPARE(rows(), 1);
        QCOMPARE(approver("TaeedKonnade2", 1405, 7), QVariant(u"Ali "_qs));
        sup->click(); // withdrawn: the empty text; the manager's stays
        QCOMPARE(approver("TaeedKonnade1", 1405, 7), QVariant(QString(QLatin1String(""))));
        QCOMPARE(approver("TaeedKonnade2", 1405, 7), QVariant(u"Ali "_qs));

        // A picker used after the filter does not move the approval to a month not shown.
        pickMonth(form, 1404, 7);
        sup->click();
        QCOMPARE(rows(), 1);
        QCOMPARE(approver("TaeedKonnade1", 1405, 7), QVariant(u"Ali "_qs));

        // Filtering shows the stored state and writes nothing.
        filter(form);
        QVERIFY(!sup->isChecked());
        QVERIFY(!mgr->isChecked());
        pickMonth(form, 1405, 7);
        filter(form);
        QVERIFY(sup->isChecked());
        QVERIFY(mgr->isChecked());
        QCOMPARE(rows(), 1);

        // Unticking a month without a row writes nothing; an empty month gets no row either.
        pickMonth(form, 1405, 8);
        filter(form);
        QCOMPARE(form.month().days.size(), 1);
        QVERIFY(!mgr->isChecked());
        mgr->click();
        mgr->click();
        QCOMPARE(rows(), 2); // the tick inserted, the untick updated it
        QCOMPARE(approver("TaeedKonnade2", 1405, 8), QVariant(QString(QLatin1String(""))));
        pickPerson(form, u"reza"_qs);
        pickMonth(form, 1404, 7);
        filter(form);
        QCOMPARE(form.month().days.size(), 0);
        sup->click();
        QCOMPARE(rows(), 2);
        QVERIFY(!sup->isChecked());
    }

    // The store refuses the write: the error is shown and the box goes back.
    void refusedApprovalIsNotShownAsGiven()
    {
        TestDb db(Dialect::SQLite);
        ReportFixture::office();
        loginAs(u"boss"_qs, true);
        Tfrmrep form;
        pickPerson(form, u"ali"_qs);
        pickMonth(form, 1405, 7);
        filter(form);
        Database::run(u"drop table TaeedTimSheet"_qs);
        auto *sup = form.findChild<QCheckBox *>(u"cbSarparast"_qs);
        Messages::Script messages;
        sup->click();
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(!sup->isChecked());
    }

    void othersSeeDisabledBoxes_data() { TestDb::addStoreRows(); }
    void othersSeeDisabledBoxes()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        Database::run(u"insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1, TaeedKonnade2) "
                      "values (1405, 7, 'reza', 'ali', 'chief')"_qs);
        loginAs(u"reza"_qs, false);
        Tfrmrep form;
        auto *sup = form.findChild<QCheckBox *>(u"cbSarparast"_qs);
        auto *mgr = form.findChild<QCheckBox *>(u"cbModir"_qs);
        pickMonth(form, 1405, 7);
        filter(form);
        QVERIFY(!sup->isEnabled());
        QVERIFY(!mgr->isEnabled());
        QVERIFY(sup->isChecked());
        QVERIFY(mgr->isChecked());
        // The approvers by name where the store knows them.
        QCOMPARE(form.findChild<QLabel *>(u"lApprovers"_qs)->text(), u"سرپرست: علی رضايي، مدير: chief"_qs);
        QTest::mouseClick(sup, Qt::LeftButton);
        QCOMPARE(TestDb::scalar(u"select TaeedKonnade1 from TaeedTimSheet where PersonCode = 'reza'"_qs),
                 QVariant(u"ali"_qs));
        QCOMPARE(TestDb::scalar(u"select TaeedKonnade2 from TaeedTimSheet where PersonCode = 'reza'"_qs),
                 QVariant(u"chief"_qs));
    }

    // A user who is not a supervisor reads their own months only: the person
    // picker is off and the filter keeps to them; the design button is for
    // supervisors. The month's totals show below the grids.
    void ownMonthOnlyWithTotals_data() { TestDb::addStoreRows(); }
    void ownMonthOnlyWithTotals()
    {
        TestDb db(TestDb::currentDialect());
        ReportFixture::office();
        loginAs(u"reza"_qs, false);
        Tfrmrep form;
        QVERIFY(!form.findChild<QAction *>(u"acselectPrsn"_qs)->isEnabled());
        QVERIFY(!form.findChild<QAction *>(u"acdesighn"_qs)->isEnabled());
        pickPerson(form, u"ali"_qs);
        QCOMPARE(form.chosenPersonCode(), u"reza"_qs);
        form.showMonth(u"ali"_qs, u"1405"_qs, u"7"_qs);
        QTableView *days = form.findChild<QTableView *>(u"dbgDetail"_qs);
        QCOMPARE(form.month().filter.personCode, u"reza"_qs);
        QCOMPARE(form.month().days.size(), 1);
        Q_UNUSED(days);
        const QString totals = form.findChild<QLabel *>(u"lTotals"_qs)->text();
        QVERIFY2(totals.contains(u"ساعت کارکرد: 6:15"_qs), qPrintable(totals));

        loginAs(u"ali"_qs, true);
        Tfrmrep boss;
        QVERIFY(boss.findChild<QAction *>(u"acdesighn"_qs)->isEnabled());
        boss.showMonth(u"ali"_qs, u"1405"_qs, u"7"_qs);
        QCOMPARE(boss.month().days.size(), 2);
        QVERIFY(boss.findChild<QLabel *>(u"lTotals"_qs)->text().contains(u"ساعت کارکرد: 16:30"_qs));
    }

    // Print loads the template found by the lookup each time: without one the
    // error names the file and nothing opens; with it the preview opens.
    void printFindsTheTemplate()
    {
        TestDb db(Dialect::SQLite);
        ReportFixture::office();
        loginAs(u"ali"_qs, true);
        Tfrmrep form;
        pickPerson(form, u"ali"_qs);
        pickMonth(form, 1405, 7);
        filter(form);
        auto *print = form.findChild<QAbstractButton *>(u"WSpeedButton11"_qs);
        QVERIFY(print->isEnabled());
        QVERIFY(form.findChild<QAbstractButton *>(u"WSpeedButton13"_qs)->isEnabled());

        const QString folder = QCoreApplication::applicationDirPath() + u"/Default Reports"_qs;
        QDir(folder).removeRecursively();
        QStringList opened;
        auto record = [&opened](QDialog *d) {
            opened << d->objectName();
            return 0;
        };
        {
            Messages::Script messages;
            ModalScript s(record);
            QTest::mouseClick(print, Qt::LeftButton);
            QVERIFY(opened.isEmpty());
            QCOMPARE(messages.shown.size(), 1);
            QVERIFY2(messages.lastText().contains(u"RepTimeSheet.rtm"_qs), qPrintable(messages.lastText()));
        }
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm"),
                            folder + u"/RepTimeSheet.rtm"_qs));
        {
            Messages::Script messages;
            ModalScript s(record);
            QTest::mouseClick(print, Qt::LeftButton);
            QCOMPARE(messages.texts(), QStringList());
        }
        QDir(folder).removeRecursively();
        QCOMPARE(opened, QStringList{u"PrintPreview"_qs});
    }
};

QTEST_MAIN(TestReportForm)
#include "tst_report_form.moc"
