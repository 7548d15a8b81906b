// The first start where the store does not exist: the dialog, driven by the
// keyboard, creates a working database with its administrator, so the login
// that follows succeeds and opens the administrator's forms; a refused account
// creates nothing; another database file can be opened instead.
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "data/database.h"
#include "accounts/loginstore.h"
#include "shell/ui/ffirststart.h"
#include "shell/ui/fpass.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// Types into the focused box, key by key (also letters no Latin key gives).
void type(const QString &text)
{
    QWidget *w = QApplication::focusWidget();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}
} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }
    void cleanup()
    {
        Database::close();
        LoginFacts::current().row.reset();
    }

    // Enter, the person's name, the password twice, Enter: a database with
    // the administrator, who then logs in and reaches the master data.
    void createsDatabaseAndAdministrator()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"Dorv.db"_s);
        Database::configure(StoreLocation::parse(file));
        Messages::Script messages;
        TfmFirstStart first(file);
        QVERIFY(showActive(&first));
        QCOMPARE(first.findChild<QLabel *>(u"lFile"_s)->text(), file);
        QCOMPARE(focused(), u"bCreate"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), u"edtPersonName"_s);
        QCOMPARE(first.findChild<QLineEdit *>(u"edtAdminName"_s)->text(), u"qv"_s);
        type(u"مدير دفتر"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        type(u"s3cret"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        type(u"s3cret"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(messages.shown.size() == 1 && messages.shown[0].icon == Messages::Shown::Information,
                 qPrintable(messages.texts().join(u'|')));
        QCOMPARE(first.outcome(), TfmFirstStart::Created);
        QCOMPARE(first.result(), int(QDialog::Accepted));
        QVERIFY(QFileInfo::exists(file));

        // The login form on the new store: the administrator logs in and opens a master-data form.
        messages.clear();
        TfrmPas login;
        QStringList opened;
        ModalScript modal([&](QDialog *d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            if (opened.size() == 1)
                QMetaObject::invokeMethod(d, "N2Click");
            return 0;
        });
        login.findChild<QLineEdit *>(u"edtUserName"_s)->setText(u"qv"_s);
        login.findChild<QLineEdit *>(u"edtPass"_s)->setText(u"s3cret"_s);
        login.Button1Click();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(opened, (QStringList{u"TfrmMainMenu"_s, u"TfrmCorporation"_s}));
        QVERIFY(LoginFacts::current().isSupervisor());
        QCOMPARE(LoginFacts::current().personName(), u"مدير دفتر"_s);
    }

    // What the account form refuses creates no file; Back returns to the choice.
    void refusedAccountCreatesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("repeated");
        QTest::newRow("passwords differ") << u"qv"_s << u"مدير"_s << u"abc"_s << u"abd"_s;
        QTest::newRow("no password") << u"qv"_s << u"مدير"_s << QString() << QString();
        QTest::newRow("no person") << u"qv"_s << QString() << u"abc"_s << u"abc"_s;
        QTest::newRow("name with a blank") << u"qv "_s << u"مدير"_s << u"abc"_s << u"abc"_s;
    }
    void refusedAccountCreatesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, person);
        QFETCH(QString, pass);
        QFETCH(QString, repeated);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"Dorv.db"_s);
        Database::configure(StoreLocation::parse(file));
        Messages::Script messages;
        TfmFirstStart first(file);
        first.bCreateClick();
        first.findChild<QLineEdit *>(u"edtAdminName"_s)->setText(name);
        first.findChild<QLineEdit *>(u"edtPersonName"_s)->setText(person);
        first.findChild<QLineEdit *>(u"edtPass"_s)->setText(pass);
        first.findChild<QLineEdit *>(u"edtPass2"_s)->setText(repeated);
        first.findChild<QPushButton *>(u"bMake"_s)->click();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].icon, Messages::Shown::Warning);
        QCOMPARE(first.outcome(), TfmFirstStart::Quit);
        QVERIFY(!QFileInfo::exists(file));
        first.bBackClick();
        QVERIFY(first.findChild<QPushButton *>(u"bCreate"_s)->isDefault());
    }

    // Open another file: that store is used; a file that is not this
    // system's database is said at once and the dialog stays.
    void opensAnotherDatabase()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(u"office.db"_s);
        Database::configure(StoreLocation::parse(good));
        Database::initialize();
        Database::close();
        const QString bad = dir.filePath(u"notes.db"_s);
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database");
        }
        const QString missing = dir.filePath(u"Dorv.db"_s);
        Database::configure(StoreLocation::parse(missing));
        Messages::Script messages;
        TfmFirstStart first(missing);
        QString next = bad;
        TfmFirstStart::setFileChooser([&](QWidget *) { return next; });
        auto *open = first.findChild<QPushButton *>(u"bOpen"_s);
        open->click();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, Messages::Shown::Error);
        QCOMPARE(first.outcome(), TfmFirstStart::Quit);
        next = good;
        open->click();
        QCOMPARE(first.outcome(), TfmFirstStart::Opened);
        QCOMPARE(QFileInfo(Database::location().file).fileName(), u"office.db"_s);
        QVERIFY(!QFileInfo::exists(missing));
        TfmFirstStart::setFileChooser({});
    }
};

QTEST_MAIN(TestFirstStart)
#include "tst_login_firststart.moc"
