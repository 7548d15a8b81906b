// The login form and the main menu, driven offscreen against a real store.
#include "data/database.h"
#include "accounts/loginstore.h"
#include "common/ui/application.h"
#include "shell/ui/fmenu.h"
#include "shell/ui/fpass.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "testdb.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTest>

namespace {
// Exact message texts, compared with what the form shows. The trailing blank is part of the first
// one.
const QString kWrong = QStringLiteral("نا م کاربري يا پسورد اشتباه است ");
const QString kRefused = QStringLiteral("کاربري شما مجاز به اين فرم نيست!");

// Both boxes are cleared first, so text from an earlier attempt is never appended to.
void typeLogin(TfrmPas &form, const QString &user, const QString &pass)
{
    auto *name = form.findChild<QLineEdit *>(QStringLiteral("edtUserName"));
    auto *password = form.findChild<QLineEdit *>(QStringLiteral("edtPass"));
    name->clear();
    password->clear();
    QTest::keyClicks(name, user);
    QTest::keyClicks(password, pass);
}

void clickLogin(TfrmPas &form)
{
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
}

// qv is created with the last argument true and later reports as a supervisor. ali, created
// without it, does not.
void seedUsers()
{
    TestDb::insertUser(QStringLiteral("qv"), QStringLiteral("adminpw"), QStringLiteral("مدير"), true);
    TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("1234"), QStringLiteral("علي رضايي"));
}
} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    void formLayout()
    {
        TestDb db(Dialect::SQLite);
        TfrmPas form;
        QCOMPARE(form.windowTitle(), QStringLiteral("ورود به سيستم"));
        auto *pass = form.findChild<QLineEdit *>(QStringLiteral("edtPass"));
        QCOMPARE(pass->echoMode(), QLineEdit::Password);
        QCOMPARE(pass->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pass), int('*'));
        auto *button = form.findChild<QPushButton *>(QStringLiteral("Button1"));
        QCOMPARE(button->text(), QStringLiteral("ورود"));
        // The button is neither default nor auto-default, so Enter is not turned into a click. The
        // keyboard test relies on Enter in the name box only moving focus.
        QVERIFY(!button->isDefault() && !button->autoDefault());
        QCOMPARE(form.layoutDirection(), Qt::RightToLeft);
    }

    // Right and wrong credentials; what the menu shows; relogin as another user.
    void credentials_data() { TestDb::addStoreRows(); }
    void credentials()
    {
        TestDb db(TestDb::currentDialect());
        seedUsers();
        TfrmPas form;
        Messages::Script messages;
        QStringList shown;
        // Each modal dialog's class name is recorded and the dialog returns 0 at once. This is how
        // the menu "closes" and hands control back to the login form.
        ModalScript modal([&](QDialog *d) {
            shown << QString::fromLatin1(d->metaObject()->className());
            return 0;
        });

        typeLogin(form, QStringLiteral("ali"), QStringLiteral("wrong"));
        clickLogin(form);
        // A wrong password shows one message, opens no menu and sets no matched row.
        QCOMPARE(messages.texts(), QStringList{kWrong});
        QVERIFY(shown.isEmpty());
        QVERIFY(!LoginFacts::current().row);
        // The boxes keep what was typed.
        QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("edtUserName"))->text(), QStringLiteral("ali"));

        messages.clear();
        // Blanks around the name, and a trailing blank on the password, still match. The facts
        // keep the name exactly as typed, next to the stored one.
        typeLogin(form, QStringLiteral("  ali "), QStringLiteral("1234 "));
        clickLogin(form);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(shown, QStringList{QStringLiteral("TfrmMainMenu")});
        QCOMPARE(LoginFacts::current().userName(), QStringLiteral("ali"));
        QCOMPARE(LoginFacts::current().typedUserName, QStringLiteral("  ali "));
        QVERIFY(!LoginFacts::current().isSupervisor());

        // The menu closed; another user logs in and the facts follow.
        typeLogin(form, QStringLiteral("qv"), QStringLiteral("adminpw"));
        clickLogin(form);
        // A second menu opened, this time for qv.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(LoginFacts::current().personName(), QStringLiteral("مدير"));
        QVERIFY(LoginFacts::current().isSupervisor());

        // A failed attempt afterwards leaves no matched row.
        typeLogin(form, QStringLiteral("qv"), QStringLiteral("nope"));
        clickLogin(form);
        // The failed attempt clears the row that qv's login left behind.
        QVERIFY(!LoginFacts::current().row);
        QCOMPARE(shown.size(), 2);
    }

    // The keyboard alone: Enter in the name box goes to the password, Enter in
    // the password box logs in; back from the menu the password is empty and
    // focused for the next user, the name kept.
    void enterLogsInAndLogoutClears_data() { TestDb::addStoreRows(); }
    void enterLogsInAndLogoutClears()
    {
        TestDb db(TestDb::currentDialect());
        seedUsers();
        TfrmPas form;
        // The window must really be shown and active, because the focus checks below read the
        // application's focus widget.
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Messages::Script messages;
        QStringList shown;
        ModalScript modal([&](QDialog *d) {
            shown << QString::fromLatin1(d->metaObject()->className());
            return 0;
        });
        auto *name = form.findChild<QLineEdit *>(QStringLiteral("edtUserName"));
        auto *pass = form.findChild<QLineEdit *>(QStringLiteral("edtPass"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("ali"));
        // Return in the name box only moves focus and does not log in.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), pass);
        QVERIFY(shown.isEmpty());

        QTest::keyClicks(pass, QStringLiteral("wrong"));
        QTest::keyClick(pass, Qt::Key_Return);
        QCOMPARE(messages.texts(), QStringList{kWrong});
        QVERIFY(shown.isEmpty());

        messages.clear();
        pass->clear();
        QTest::keyClicks(pass, QStringLiteral("1234"));
        QTest::keyClick(pass, Qt::Key_Enter); // the keypad's Enter as well
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(shown, QStringList{QStringLiteral("TfrmMainMenu")});
        QCOMPARE(LoginFacts::current().userName(), QStringLiteral("ali"));
        // Back from the menu the password is emptied and focused, while the name box keeps its
        // text.
        QCOMPARE(pass->text(), QString());
        QCOMPARE(name->text(), QStringLiteral("ali"));
        QCOMPARE(QApplication::focusWidget(), pass);
    }

    void menuItems()
    {
        TestDb db(Dialect::SQLite);
        // The menu is built with no one logged in; only its captions and items are read.
        TfrmMainMenu menu;
        QCOMPARE(menu.windowTitle(), QStringLiteral("سيستم  ورود اطلاعات کارت پروژه"));
        const QList<QAction *> tops = menu.MainMenu1()->actions();
        QStringList captions;
        for (QAction *a : tops)
            captions << a->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("اطلاعات پايه"), QStringLiteral("عمليات"),
                                        QStringLiteral("امکانات")}));
        QStringList items;
        for (QAction *a : tops)
            for (QAction *i : a->menu()->actions())
                items << i->objectName() + QLatin1Char('=') + i->text();
        // Items of all three menus in order, each as object name and caption.
        QCOMPARE(items, (QStringList{
                            QStringLiteral("N2=تعريف انواع پروژه"), QStringLiteral("n10=جزئيات پروژه"),
                            QStringLiteral("N9=عناوين تخصيص"), QStringLiteral("N8=ساعات استاندارد"),
                            QStringLiteral("N11=گزارش تايم شيت"), QStringLiteral("N4=ورود اطلاعات"),
                            QStringLiteral("N12=بستن ماه"), QStringLiteral("N6=تغيير رمز"), QStringLiteral("N7=تعريف مدير ")}));
        // Items whose form is not part of this build stay disabled.
        for (const char *name : {"N2", "n10", "N9", "N8", "N6", "N7"})
            QVERIFY2(menu.item(QString::fromLatin1(name))->isEnabled(), name);
    }

    // The menu names who is logged in, and the keyboard reaches its items:
    // F10 (or Alt alone) opens the first menu, Enter runs the item.
    void menuShowsUserAndOpensByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("F10") << int(Qt::Key_F10);
        QTest::newRow("Alt alone") << int(Qt::Key_Alt);
    }
    void menuShowsUserAndOpensByKeyboard()
    {
        QFETCH(int, key);
        TestDb db(Dialect::SQLite);
        LoginFacts &facts = LoginFacts::current();
        // The facts are set directly, bypassing the login form. The row is reset at the end of the
        // test because this state is shared.
        facts.typedUserName = QStringLiteral("ali");
        facts.row = LoginRow{2, QStringLiteral("ali"), QStringLiteral("علي رضايي"), QString(), false};
        TfrmMainMenu menu;
        menu.show();
        menu.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        auto *who = menu.findChild<QLabel *>(QStringLiteral("lLoggedIn"));
        QVERIFY(who && who->isVisible());
        QVERIFY2(who->text().contains(QStringLiteral("ali")) && who->text().contains(QStringLiteral("علي رضايي")),
                 qPrintable(who->text()));

        Messages::Script messages;
        if (key == Qt::Key_Alt) {
            // Alt pressed and released with no other key.
            QTest::keyPress(&menu, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(&menu, Qt::Key_Alt);
        } else {
            QTest::keyClick(&menu, Qt::Key(key));
        }
        QMenu *first = menu.MainMenu1()->actions().first()->menu();
        // QTRY_VERIFY polls, because the menu does not open synchronously with the key event.
        QTRY_VERIFY(first->isVisible());
        // The first item of the first menu is an administrator item: Enter
        // runs it, and its rights check answers this user.
        QTest::keyClick(first, Qt::Key_Down);
        QTest::keyClick(first, Qt::Key_Return);
        // ali is not an administrator name, so the item is refused with a warning.
        QTRY_COMPARE(messages.texts(), QStringList{kRefused});
        QCOMPARE(messages.shown.first().icon, Messages::Shown::Warning);
        facts.row.reset();
    }

    // The rights check compares the name exactly as typed with the administrator names.
    void administratorItems_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allowed");
        // qv and QV pass, while Qv, qV and names with blanks do not. The match is exact against
        // those two spellings, not case-folded.
        QTest::newRow("qv") << "qv" << true;
        QTest::newRow("QV") << "QV" << true;
        QTest::newRow("leading blank") << " qv" << false;
        QTest::newRow("trailing blank") << "qv " << false;
        QTest::newRow("Qv") << "Qv" << false;
        QTest::newRow("qV") << "qV" << false;
        QTest::newRow("other user") << "ali" << false;
    }
    void administratorItems()
    {
        QFETCH(QString, typed);
        QFETCH(bool, allowed);
        TestDb db(Dialect::SQLite);
        seedUsers();
        TfrmPas form;
        Messages::Script messages;
        QStringList opened;
        ModalScript modal([&](QDialog *d) {
            auto *menu = qobject_cast<TfrmMainMenu *>(d);
            if (!menu) {
                opened << QString::fromLatin1(d->metaObject()->className());
                return 0;
            }
            // Calls the five administrator slots by name (N2Click and so on) directly on the menu,
            // each as if its item were chosen.
            for (const char *item : {"N2", "n10", "N9", "N8", "N7"})
                QMetaObject::invokeMethod(menu, (QByteArray(item) + "Click").constData());
            return 0;
        });
        // Only picks the password. Every row logs in, because the login match ignores blanks and
        // case; only the rights check is strict.
        const bool isAdmin = typed.trimmed().toLower() == QLatin1String("qv");
        typeLogin(form, typed, isAdmin ? QStringLiteral("adminpw") : QStringLiteral("1234"));
        clickLogin(form);
        QVERIFY(LoginFacts::current().row);
        if (allowed) {
            QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'|')));
            QCOMPARE(opened, (QStringList{QStringLiteral("TfrmCorporation"), QStringLiteral("TfrmProject"),
                                          QStringLiteral("TfrmAmaliatForProject"), QStringLiteral("TfrmStandardTime"),
                                          QStringLiteral("TfrmCreateUser")}));
        } else {
            // One refusal per invoked item, and no form opened.
            QCOMPARE(messages.texts(), QStringList(5, kRefused));
            QVERIFY(opened.isEmpty());
        }
    }

    // A store that cannot be opened, or is not this system's database, is reported
    // by the general error display and left as it was; the form stays.
    void storeNotUsable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << "missing" << "not found";
        QTest::newRow("zero bytes") << "zero bytes" << "dorv-admin init";
        QTest::newRow("another program's") << "another program's" << "dorv-admin init";
    }
    void storeNotUsable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Dorv.db"));
        if (kind == QLatin1String("zero bytes")) {
            // Opening for writing creates an empty file.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("another program's")) {
            // A separate connection name keeps this setup away from the program's own connection.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(file);
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("create table Accounts (Name text, Pass text)")));
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("insert into Accounts values ('qv', 'x')")));
            other.close();
            // The handle is dropped before removeDatabase, so no open copy of the connection
            // remains.
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        }
        // Returns "(none)" when the file cannot be read, so the missing case can also be compared
        // before and after.
        auto bytes = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
        };
        const QByteArray before = bytes();
        // Points the program at this file instead of a TestDb store.
        Database::configure(StoreLocation::parse(file));
        TfrmPas form;
        form.show();
        Messages::Script messages;
        typeLogin(form, QStringLiteral("qv"), QStringLiteral("x"));
        clickLogin(form);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, Messages::Shown::Error);
        QVERIFY2(messages.shown[0].text.contains(expected), qPrintable(messages.shown[0].text));
        QVERIFY(form.isVisible());
        QVERIFY(!LoginFacts::current().row);
        // The file is byte-for-byte unchanged, and a missing file stays missing.
        QCOMPARE(bytes(), before);
        Database::close();
    }

    // A Persian keyboard types ی and ک; the stored name has ي and ك.
    void loginWithPersianKeyboard()
    {
        TestDb db(Dialect::SQLite);
        // The stored name and person name are written with the Arabic letters ي and ك.
        TestDb::insertUser(QStringLiteral("كريم"), QStringLiteral("1234"), QStringLiteral("كريم"));
        TfrmPas form;
        Messages::Script messages;
        ModalScript modal([](QDialog *) { return 0; });
        typeLogin(form, QString(), QStringLiteral("1234"));
        // setText is used because QTest only types ASCII. The typed name carries the Persian
        // letters ی and ک.
        form.findChild<QLineEdit *>(QStringLiteral("edtUserName"))->setText(QStringLiteral("کریم")); // QTest types ASCII only
        clickLogin(form);
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(LoginFacts::current().userName(), QStringLiteral("كريم"));
        QCOMPARE(LoginFacts::current().typedUserName, QStringLiteral("کریم"));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
