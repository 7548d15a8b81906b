// The project types and projects windows: what they list, the derived type
// column, their navigators, and that nothing done in them writes to the store.
#include "../mdfixtures.h"
#include "masterdata/recordset.h"
#include "masterdata/ui/dbnavigator.h"
#include "masterdata/ui/tfrmcorporation.h"
#include "masterdata/ui/tfrmproject.h"
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "common/ui/webbutton.h"

#include <QTableView>
#include <QTest>

using namespace MdFixture;

namespace {
// Reads the displayed text of one model column for every row, whether or not that column is
// hidden.
QStringList shownColumn(QTableView *grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

// Collects the headers of visible columns only, in model order, so hidden key columns do not
// appear.
QStringList shownHeaders(QTableView *grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Every way a user could try to change a row through a read-only window.
void pokeEverything(QDialog *form)
{
    auto *grid = form->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    auto *nav = form->findChild<DbNavigator *>(QStringLiteral("DBNavigator1"));
    QVERIFY(grid && nav);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Moving buttons are pressed only to stir the current row; writes are ruled out by the
    // caller's snapshot comparison.
    for (DbNavigator::Button b : {DbNavigator::Last, DbNavigator::Prior, DbNavigator::First, DbNavigator::Next})
        nav->press(b);
    // Editing buttons must not exist at all: button() must return null for each.
    for (DbNavigator::Button b : {DbNavigator::Insert, DbNavigator::Delete, DbNavigator::Edit, DbNavigator::Post})
        QVERIFY(!nav->button(b));
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const QModelIndex at = grid->model()->index(0, c);
        QVERIFY(!grid->model()->setData(at, 77));
        QVERIFY(!(grid->model()->flags(at) & Qt::ItemIsEditable));
    }
    // The double-click needs a real first row to aim at, so it is skipped on an empty table.
    if (grid->model()->rowCount() > 0) {
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    for (int key : {int(Qt::Key_Delete), int(Qt::Key_Insert), int(Qt::Key_F2), int(Qt::Key_X), int(Qt::Key_Return)})
        QTest::keyClick(grid, Qt::Key(key));
    // Closing by reject gives the form a last chance to write or ask, which the caller checks for.
    form->reject();
}
} // namespace

class TestProjectForms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    void typesWindowListsTypes_data() { TestDb::addStoreRows(); }
    // Codes 30, 10 and 20 are added in that order, so a sorted listing would show them
    // differently.
    void typesWindowListsTypes()
    {
        TestDb db(TestDb::currentDialect());
        addKind(30, QStringLiteral("اداري"), 1);
        addKind(10, QStringLiteral("پژوهشي"), 2);
        addKind(20, QStringLiteral("عمراني"), QVariant());
        TfrmCorporation form;
        QCOMPARE(form.windowTitle(), QStringLiteral(" انواع پروژه"));
        QCOMPARE(form.layoutDirection(), Qt::RightToLeft);
        auto *grid = form.findChild<QTableView *>(QStringLiteral("DBGrid1"));
        QCOMPARE(shownHeaders(grid), (QStringList{QStringLiteral("کد نوع پروژه"), QStringLiteral("نوع پروژه")}));
        // Table order, not sorted by code.
        QCOMPARE(shownColumn(grid, 1), (QStringList{QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("20")}));
        QCOMPARE(shownColumn(grid, 2).last(), QStringLiteral("عمراني"));

        auto *nav = form.findChild<DbNavigator *>(QStringLiteral("DBNavigator1"));
        // On the first row First is disabled; Last moves to row 2 and disables Next, and Prior
        // moves both the grid and the tbKindProjects cursor to row 1.
        QVERIFY(!nav->button(DbNavigator::First)->isEnabled());
        nav->press(DbNavigator::Last);
        QCOMPARE(grid->currentIndex().row(), 2);
        QVERIFY(!nav->button(DbNavigator::Next)->isEnabled());
        nav->press(DbNavigator::Prior);
        QCOMPARE(form.tbKindProjects()->current(), 1);
        QCOMPARE(grid->currentIndex().row(), 1);
    }

    void projectsWindowDerivesTypeTitle_data() { TestDb::addStoreRows(); }
    // The type title is derived from KindProjectID: a missing type (999) and a null kind both show
    // empty, and a 200-character title shows as its first 150.
    void projectsWindowDerivesTypeTitle()
    {
        TestDb db(TestDb::currentDialect());
        const int kind = addKind(10, QStringLiteral("پژوهشي"), 1);
        const QString longTitle = QString(200, QChar(u'ب'));
        const int longKind = addKind(11, longTitle, 1);
        addProject(QStringLiteral("مرکز الف"), kind);
        addProject(QStringLiteral("مرکز ب"), 999); // no such type
        addProject(QStringLiteral("مرکز ج"), QVariant());
        addProject(QStringLiteral("مرکز د"), longKind);

        // Opened the way the main menu opens it.
        ModalScript modal([](QDialog *dialog) {
            auto *grid = dialog->findChild<QTableView *>(QStringLiteral("DBGrid1"));
            const int derived = grid->model()->columnCount() - 1;
            // QCOMPARE returns from the enclosing function on failure, which needs a void
            // function; the inner lambda provides one while the outer returns an int.
            [&] {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("جزئيات پروژه"));
                QCOMPARE(shownHeaders(grid), (QStringList{QStringLiteral("کد پروژه"), QStringLiteral("عنوان مرکز فعاليت"),
                                                          QStringLiteral("شرح نوع پروژه")}));
                QCOMPARE(shownColumn(grid, derived),
                         (QStringList{QStringLiteral("پژوهشي"), QString(), QString(), QString(150, QChar(u'ب'))}));
                QCOMPARE(shownColumn(grid, 2).first(), QStringLiteral("مرکز الف"));
            }();
            // Rejected closes the dialog as a user's cancel would.
            return int(QDialog::Rejected);
        });
        ShowFormModal<TfrmProject>();
    }

    void emptyTablesLeaveNavigatorIdle_data() { TestDb::addStoreRows(); }
    // With no rows, all four moving buttons must stay disabled on both windows.
    void emptyTablesLeaveNavigatorIdle()
    {
        TestDb db(TestDb::currentDialect());
        TfrmCorporation types;
        TfrmProject projects;
        for (QDialog *form : {static_cast<QDialog *>(&types), static_cast<QDialog *>(&projects)}) {
            auto *grid = form->findChild<QTableView *>(QStringLiteral("DBGrid1"));
            auto *nav = form->findChild<DbNavigator *>(QStringLiteral("DBNavigator1"));
            QCOMPARE(grid->model()->rowCount(), 0);
            for (DbNavigator::Button b : {DbNavigator::First, DbNavigator::Prior, DbNavigator::Next, DbNavigator::Last})
                QVERIFY(!nav->button(b)->isEnabled());
        }
    }

    void neverWrite_data() { TestDb::addStoreRows(); }
    void neverWrite()
    {
        TestDb db(TestDb::currentDialect());
        const int kind = addKind(10, QStringLiteral("پژوهشي"), 1);
        addKind(11, QStringLiteral("اداري"), 1);
        addProject(QStringLiteral("مرکز الف"), kind);
        addProject(QStringLiteral("مرکز ب"), 999);
        const QStringList before = snapshotAll();
        Messages::Script script;
        // Three yes answers are queued so any question would be answered; the empty shown list at
        // the end proves none was asked.
        script.answers = {true, true, true};
        {
            TfrmCorporation types;
            types.show();
            pokeEverything(&types);
        }
        {
            TfrmProject projects;
            projects.show();
            pokeEverything(&projects);
        }
        // Every table must match its state before the forms were opened, so nothing was written.
        QCOMPARE(snapshotAll(), before);
        QVERIFY(script.shown.isEmpty());
    }
};

QTEST_MAIN(TestProjectForms)
#include "tst_md_projectforms.moc"
