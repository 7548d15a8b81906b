// The main menu's items open their forms as the program does.
#include "accounts/loginstore.h"
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"
#include "shell/ui/fmenu.h"
#include "loginas.h"
#include "testdb.h"

#include <QAction>
#include <QDialog>
#include <QTest>

class TestMenuItems : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    void menuOpensTheReport()
    {
        // The test works on its own fresh SQLite store, with ali logged in before the menu is
        // built.
        TestDb db(Dialect::SQLite);
        loginAs(u"ali"_qs, false);
        TfrmMainMenu menu;
        QString opened;
        {
            // Each modal form opened while s exists comes here: its object name is kept and 0
            // returned as its result; the braces end the script before the check.
            ModalScript s([&](QDialog *d) {
                opened = d->objectName();
                return 0;
            });
            menu.findChild<QAction *>(u"N11"_qs)->trigger();
        }
        // N11 must have opened the form named frmrep.
        QCOMPARE(opened, u"frmrep"_qs);
    }
};

QTEST_MAIN(TestMenuItems)
#include "tst_menu_items.moc"
