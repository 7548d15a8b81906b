// Esc on the main menu asks before it logs out: a stray Esc (or Esc and then
// Enter) keeps the menu open; only Yes returns to the login.
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "shell/ui/fmenu.h"

#include <QTest>

class TestMenuEscape : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    void escapeAsksFirst_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("closed");
        QTest::newRow("no keeps the menu") << QList<bool>{false} << false;
        QTest::newRow("yes logs out") << QList<bool>{true} << true;
    }
    void escapeAsksFirst()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(bool, closed);
        Messages::Script script;
        script.answers = answers;
        TfrmMainMenu menu;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::keyClick(&menu, Qt::Key_Escape);
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(script.shown.first().kind, Messages::Shown::Question);
        QCOMPARE(script.shown.first().defaultButton, Messages::Default::No);
        QCOMPARE(menu.isVisible(), !closed);
    }
};

QTEST_MAIN(TestMenuEscape)
#include "tst_menu_escape.moc"
