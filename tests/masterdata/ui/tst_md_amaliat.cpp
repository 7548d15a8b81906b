// The allocation titles form: the titles of the current type of the current
// company only, the commute flag set in the working copy and written by key on
// save, and unsaved flag changes never lost without a question.
#include "../mdfixtures.h"
#include "masterdata/activitypartscopy.h"
#include "masterdata/ui/dbnavigator.h"
#include "masterdata/ui/tfrmamaliatforproject.h"
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "common/ui/webbutton.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTest>

using namespace MdFixture;

namespace {
const QString kSaved = QStringLiteral("ذخيره انجام گرديد");

QStringList titles(TfrmAmaliatForProject &form)
{
    auto *grid = form.findChild<QTableView *>(QStringLiteral("DBGrid2"));
    const int column = form.cdsActivityParts()->fieldIndex(QStringLiteral("ActivitTitle"));
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

bool storedFlag(int activityPartId)
{
    return TestDb::scalar(QStringLiteral("select IsAyabZahab from ActivityParts where ActivityPartID = :Id"),
                          {{QStringLiteral("Id"), activityPartId}})
        .toBool();
}

// Moves the project-type grid as a user's click would.
void clickType(TfrmAmaliatForProject &form, int row)
{
    auto *grid = form.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
}

void selectTitle(TfrmAmaliatForProject &form, int row)
{
    auto *grid = form.findChild<QTableView *>(QStringLiteral("DBGrid2"));
    grid->setCurrentIndex(grid->model()->index(row, 2));
}

QAction *action(TfrmAmaliatForProject &form, const char *name)
{
    return form.findChild<QAction *>(QString::fromLatin1(name));
}
} // namespace

class TestAmaliat : public QObject {
    Q_OBJECT

    struct Fixture {
        int k1, k2, k3;
        int a, b, otherCompany, c;
    };
    Fixture fill()
    {
        Fixture f;
        f.k1 = addKind(1, QStringLiteral("پژوهشي"), 1);
        f.k2 = addKind(2, QStringLiteral("اداري"), 2);
        f.k3 = addKind(3, QStringLiteral("بدون شرکت"), QVariant());
        f.a = addTitle(f.k1, QStringLiteral("مطالعه"), 1);
        f.b = addTitle(f.k1, QStringLiteral("بازديد"), 1);
        f.otherCompany = addTitle(f.k1, QStringLiteral("شرکت ديگر"), 2);
        f.c = addTitle(f.k2, QStringLiteral("جلسه"), 2, true);
        return f;
    }

private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    void titlesOfCurrentTypeAndCompany_data() { TestDb::addStoreRows(); }
    void titlesOfCurrentTypeAndCompany()
    {
        TestDb db(TestDb::currentDialect());
        fill();
        TfrmAmaliatForProject form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("عناوين تخصيص"));
        // Same KindProjectID but another company: not shown.
        QCOMPARE(titles(form), (QStringList{QStringLiteral("مطالعه"), QStringLiteral("بازديد")}));
        clickType(form, 1);
        QCOMPARE(titles(form), QStringList{QStringLiteral("جلسه")});
        clickType(form, 2); // a type without a company matches no titles
        QVERIFY(titles(form).isEmpty());

        auto *menu = form.findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("تنظيم براي اياب ذهاب"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("خارج کردن از اياب و ذهاب"));
        auto *save = form.findChild<TWSpeedButton *>(QStringLiteral("Button1"));
        QVERIFY(save->isVisible());
        QCOMPARE(save->text(), QStringLiteral("ذخيره"));
    }

    void saveWritesOnlyTheFlagByKey_data() { TestDb::addStoreRows(); }
    void saveWritesOnlyTheFlagByKey()
    {
        TestDb db(TestDb::currentDialect());
        const Fixture f = fill();
        const QStringList before = snapshot(QStringLiteral("ActivityParts"), QStringLiteral("ActivityPartID"));
        Messages::Script script;
        TfrmAmaliatForProject form;
        form.show();

        selectTitle(form, 1);
        action(form, "AcSetAyzbZahab")->trigger();
        QVERIFY(form.cdsActivityParts()->isEditing());
        form.findChild<DbNavigator *>(QStringLiteral("DBNavigator1"))->press(DbNavigator::Post);
        QVERIFY(!storedFlag(f.b)); // posted to the working copy only
        QTest::mouseClick(form.findChild<TWSpeedButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(script.texts(), QStringList{kSaved});

        QStringList expected = before;
        expected[1] = before.at(1).section(QLatin1Char('|'), 0, 3) + QLatin1Char('|')
                      + snapshot(QStringLiteral("ActivityParts"), QStringLiteral("ActivityPartID")).at(1).section(QLatin1Char('|'), 4);
        QCOMPARE(snapshot(QStringLiteral("ActivityParts"), QStringLiteral("ActivityPartID")), expected);
        QVERIFY(storedFlag(f.b));
        QVERIFY(!form.cdsActivityParts()->hasUnsavedChanges());
        // Still on the saved title of the same type.
        QCOMPARE(form.qryKindProject()->current(), 0);
        QCOMPARE(form.cdsActivityParts()->value(QStringLiteral("ActivityPartID")).toInt(), f.b);

        // Clearing without an explicit post: the save finishes the edit first.
        action(form, "acCancelAyabZahab")->trigger();
        action(form, "acApplyUpdate")->trigger();
        QVERIFY(!storedFlag(f.b));
        QCOMPARE(snapshot(QStringLiteral("ActivityParts"), QStringLiteral("ActivityPartID")), before);
    }

    void unsavedFlagAsksBeforeDiscarding_data() { TestDb::addStoreRows(); }
    void unsavedFlagAsksBeforeDiscarding()
    {
        TestDb db(TestDb::currentDialect());
        const Fixture f = fill();
        const QStringList before = snapshotAll();
        Messages::Script script;
        TfrmAmaliatForProject form;
        form.show();
        selectTitle(form, 0);
        action(form, "AcSetAyzbZahab")->trigger();
        selectTitle(form, 1); // moving to another title posts the change

        // No: stay on the type with the change kept.
        script.answers = {false};
        clickType(form, 1);
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(script.shown.first().kind, Messages::Shown::Question);
        QCOMPARE(script.shown.first().defaultButton, Messages::Default::No); // Enter keeps the change
        QCOMPARE(form.qryKindProject()->current(), 0);
        QCOMPARE(form.findChild<QTableView *>(QStringLiteral("DBGrid1"))->currentIndex().row(), 0);
        QVERIFY(form.cdsActivityParts()->hasUnsavedChanges());

        // Yes: the change is dropped, nothing is written.
        script.answers = {true};
        clickType(form, 1);
        QCOMPARE(form.qryKindProject()->current(), 1);
        QCOMPARE(snapshotAll(), before);
        clickType(form, 0); // nothing pending: no question
        QCOMPARE(script.shown.size(), 2);
        QVERIFY(!form.cdsActivityParts()->value(QStringLiteral("IsAyabZahab")).toBool());

        // Closing with a change asks too; No keeps the form open.
        action(form, "AcSetAyzbZahab")->trigger();
        script.answers = {false};
        form.reject();
        QVERIFY(form.isVisible());
        script.answers = {true};
        form.reject();
        QVERIFY(!form.isVisible());
        QCOMPARE(script.shown.size(), 4);
        QCOMPARE(snapshotAll(), before);
        Q_UNUSED(f);
    }

    void refusedSaveKeepsChangePending_data() { TestDb::addStoreRows(); }
    void refusedSaveKeepsChangePending()
    {
        TestDb db(TestDb::currentDialect());
        const Fixture f = fill();
        Messages::Script script;
        TfrmAmaliatForProject form;
        selectTitle(form, 0);
        action(form, "AcSetAyzbZahab")->trigger();
        selectTitle(form, 1);
        action(form, "AcSetAyzbZahab")->trigger();
        // The first title disappears from outside before the save.
        Database::run(QStringLiteral("delete from ActivityParts where ActivityPartID = :Id"),
                      {{QStringLiteral("Id"), f.a}});
        action(form, "acApplyUpdate")->trigger();
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(script.shown.first().kind, Messages::Shown::Error);
        QVERIFY(!script.texts().contains(kSaved));
        // Stopped at the refused change: the one after it is not written either, and both stay pending.
        QVERIFY(!storedFlag(f.b));
        QVERIFY(form.cdsActivityParts()->hasUnsavedChanges());
    }
};

QTEST_MAIN(TestAmaliat)
#include "tst_md_amaliat.moc"
