// The manager definition and password change forms, checked in the stored rows
// of both stores, with passwords kept as digests.
#include "dialogs/ui/dbgrid.h"
#include "dialogs/ui/searchindataset.h"
#include "accounts/passwordhash.h"
#include "accounts/pgroles.h"
#include "common/ui/application.h"
#include "shell/ui/fmchangepass.h"
#include "shell/ui/fmcreateuserpass.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "testdb.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kDone = u"تغييرات انجام پذيرفت"_s;
const QString kChooseFirst = u"پرسنلي را انتخاب کنيد "_s;
const QString kWrongPass = u"پسورد اشتباه است"_s;
const QString kMismatch = u"پسورد جديد و تکرار آن با هم برابر نيستند"_s;
const QString kChanged = u"تغيير رمز انجام پذيرفت"_s;
// A PostgreSQL role cannot have an empty password.
const QString kEmptyRefused = u"رمز جديد نمي‌تواند خالي باشد"_s;

// A missing row gives an invalid value, which reads as false.
bool isSupervisor(int id)
{
    return TestDb::scalar(u"select ISSarparast from TbPass where IDPass = :Id"_s, {{u"Id"_s, id}}).toBool();
}

// A NULL Pass or a missing row comes back as an empty string. changePassword relies on this when
// comparing the nopass row before and after.
QString storedPass(int id)
{
    return TestDb::scalar(u"select Pass from TbPass where IDPass = :Id"_s, {{u"Id"_s, id}}).toString();
}

QStringList visibleTitles(DbGrid *grid)
{
    QStringList titles;
    // Collects the header texts in model column order, skipping hidden columns, so the comparison
    // checks both which columns are shown and their order.
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (!grid->isColumnHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return titles;
}

// A picker runner that keeps the rows whose user name is exactly `name` and confirms.
ModalRunner chooseUser(const QString &name, QStringList *titles = nullptr, int *rows = nullptr)
{
    // The runner captures the pointers by value, so the caller's variables must outlive the modal
    // run. Titles and row count are read before the search field is filled, so they describe the
    // whole list.
    return [=](QDialog *d) {
        // The cast result is used unchecked, so this runner may only be active while the user
        // picker is the dialog that opens.
        auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
        if (titles)
            *titles = visibleTitles(dlg->grid());
        if (rows)
            *rows = dlg->grid()->model()->rowCount();
        dlg->findChild<QCheckBox *>(u"cbxOnlySearchField1"_s)->setChecked(true);
        dlg->findChild<QLineEdit *>(u"edSearchStr1"_s)->setText(name);
        return int(mrOk);
    };
}
} // namespace

class TestUserForms : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any form is built.
    void initTestCase() { DorvApplication::setupLook(); }

    // Runs the test once per available store: SQLite always, PostgreSQL when a server is given.
    void supervisorFlagFollowsTheBox_data() { TestDb::addStoreRows(); }
    void supervisorFlagFollowsTheBox()
    {
        // The fresh store must exist before users are inserted, because insertUser writes through
        // the shared connection.
        TestDb db(TestDb::currentDialect());
        const int ali = TestDb::insertUser(u"ali"_s, u"p"_s, u"علی"_s, true);
        // reza, also a supervisor, is the control row: saving ali must leave reza's flag alone.
        const int reza = TestDb::insertUser(u"reza"_s, u"p"_s, u"رضا"_s, true);
        Messages::Script messages;
        TfrmCreateUser form;
        QStringList titles;
        {
            // The script lives only inside this block, so it answers just the picker opened by
            // acSearch.
            ModalScript picker(chooseUser(u"ali"_s, &titles));
            form.findChild<QAction *>(u"acSearch"_s)->trigger();
        }
        // Only the user name, the name and the personal number are listed.
        QCOMPARE(titles, (QStringList{u"کد کاربري"_s, u"نام"_s, u"شماره پرسنلي"_s}));
        auto *edtUser = form.findChild<QLineEdit *>(u"edtUser"_s);
        QCOMPARE(edtUser->text(), u"ali"_s);

        // The box was never touched: the flag is cleared. (A second row "ALI" can no
        // longer exist: the store keeps user names unique regardless of Latin case.)
        form.Button1Click();
        // Only the first save is compared here. The second save at 98 adds to the same message
        // list.
        QCOMPARE(messages.texts(), QStringList{kDone});
        // ali was inserted as a supervisor, so false here proves the unchecked box was written.
        QVERIFY(!isSupervisor(ali));
        QVERIFY(isSupervisor(reza));

        form.findChild<QCheckBox *>(u"cbsarparast"_s)->setChecked(true);
        form.Button1Click();
        QVERIFY(isSupervisor(ali));
    }

    void createUserRefusalsAndCancel_data() { TestDb::addStoreRows(); }
    void createUserRefusalsAndCancel()
    {
        TestDb db(TestDb::currentDialect());
        const int reza = TestDb::insertUser(u"reza"_s, u"p"_s, u"رضا"_s, true);
        Messages::Script messages;
        TfrmCreateUser form;
        auto *edtUser = form.findChild<QLineEdit *>(u"edtUser"_s);
        // Because the box is read-only, a user can only arrive through the picker.
        QVERIFY(edtUser->isReadOnly());

        // With no user chosen, the save is refused and no row changes, as reza's flag shows.
        form.Button1Click();
        QCOMPARE(messages.texts(), QStringList{kChooseFirst});
        QVERIFY(isSupervisor(reza));

        {
            ModalScript picker(chooseUser(u"reza"_s));
            form.acSearchExecute();
        }
        QCOMPARE(edtUser->text(), u"reza"_s);
        // The list is read again at each search; cancelling keeps the chosen user.
        TestDb::insertUser(u"sara"_s, u"p"_s, u"سارا"_s);
        int listed = 0;
        {
            // listed is captured by reference so the count leaves the lambda. mrCancel closes the
            // picker without a choice.
            ModalScript picker([&](QDialog *d) {
                listed = qobject_cast<TfmSearchInDataSet *>(d)->grid()->model()->rowCount();
                return int(mrCancel);
            });
            // F3 opens the search, as the "..." button does.
            form.show();
            // The form must be the active window before F3 can reach its shortcut.
            QVERIFY(QTest::qWaitForWindowActive(&form));
            QTest::keyClick(&form, Qt::Key_F3);
        }
        QCOMPARE(listed, 2);
        QCOMPARE(edtUser->text(), u"reza"_s);
    }

    void changePassword_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newPass");
        QTest::addColumn<QString>("repetition");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("changedUser"); // whose row changes; empty: none
        QTest::addColumn<QString>("stored");      // the password it then accepts
        // One Case per row, holding every column except the dialect. name becomes part of the row
        // title.
        struct Case {
            const char *name;
            QString user, current, newPass, repetition, message, changedUser, stored;
        };
        const QList<Case> cases{
            {"own password", u"ali"_s, u"p1"_s, u"n1"_s, u"n1"_s, kChanged, u"ali"_s, u"n1"_s},
            {"another user's, with its current password", u"reza"_s, u"r1"_s, u"n2"_s, u"n2"_s, kChanged, u"reza"_s,
             u"n2"_s},
            {"another user's password does not open it", u"ali"_s, u"r1"_s, u"n1"_s, u"n1"_s, kWrongPass, {}, {}},
            {"unknown user", u"nobody"_s, u"p1"_s, u"n1"_s, u"n1"_s, kWrongPass, {}, {}},
            {"repetition without the trailing blank", u"ali"_s, u"p1"_s, u"n1 "_s, u"n1"_s, kMismatch, {}, {}},
            {"both new boxes empty", u"ali"_s, u"p1"_s, {}, {}, kChanged, u"ali"_s, {}},
            {"blanks around the texts are trimmed", u" ali "_s, u" p1 "_s, u"n1 "_s, u"n1 "_s, kChanged, u"ali"_s,
             u"n1"_s},
            {"imported typed password", u"imp"_s, u"plain"_s, u"n3"_s, u"n3"_s, kChanged, u"imp"_s, u"n3"_s},
            // No stored password: an empty current one does not match it (nothing could be written).
            {"row without a password", u"nopass"_s, {}, u"n4"_s, u"n4"_s, kWrongPass, {}, {}},
        };
        QList<int> stores{int(Dialect::SQLite)};
        if (TestDb::postgresAvailable())
            stores << int(Dialect::PostgreSQL);
        for (int store : stores) {
            // Each case is copied by value, so the PostgreSQL change below affects only that one
            // row.
            for (Case c : cases) {
                // Only "both new boxes empty" has an empty new password with kChanged. On
                // PostgreSQL it expects kEmptyRefused instead, with no row changed.
                if (store == int(Dialect::PostgreSQL) && c.newPass.isEmpty() && c.message == kChanged) {
                    c.message = kEmptyRefused;
                    c.changedUser.clear();
                }
                // Row titles read like "sqlite: own password" or "postgresql: unknown user".
                QTest::addRow("%s: %s", store == int(Dialect::SQLite) ? "sqlite" : "postgresql", c.name)
                    << store << c.user << c.current << c.newPass << c.repetition << c.message << c.changedUser
                    << c.stored;
            }
        }
    }
    void changePassword()
    {
        QFETCH(QString, user);
        QFETCH(QString, current);
        QFETCH(QString, newPass);
        QFETCH(QString, repetition);
        QFETCH(QString, message);
        QFETCH(QString, changedUser);
        QFETCH(QString, stored);
        // The dialect column is not fetched with QFETCH; currentDialect reads it straight from the
        // row.
        TestDb db(TestDb::currentDialect());
        QMap<QString, int> ids;
        ids[u"ali"_s] = TestDb::insertUser(u"ali"_s, u"p1"_s, u"علی"_s);
        ids[u"reza"_s] = TestDb::insertUser(u"reza"_s, u"r1"_s, u"رضا"_s);
        // A row brought in from outside still holds its password as typed.
        ids[u"imp"_s] = TestDb::insertUser(u"imp"_s, u"x"_s, u"وارده"_s);
        // Replaces imp's digest with the plain text "plain", so that case checks a stored password
        // that is not a digest.
        Database::run(u"update TbPass set Pass = 'plain' where IDPass = :Id"_s, {{u"Id"_s, ids[u"imp"_s]}});
        // On a server the typed password is also the role's, as `dorv-admin user roles` makes it.
        if (db.dialect() == Dialect::PostgreSQL)
            PgRoles::setUserRole(u"imp"_s, u"plain"_s);
        ids[u"nopass"_s] = TestDb::insertUser(u"nopass"_s, u"x"_s, u"بی رمز"_s);
        // A NULL Pass gives the nopass case.
        Database::run(u"update TbPass set Pass = NULL where IDPass = :Id"_s, {{u"Id"_s, ids[u"nopass"_s]}});
        QMap<QString, QString> before;
        // Each row's stored value is saved, so rows that must not change can be compared exactly
        // afterwards.
        for (auto it = ids.cbegin(); it != ids.cend(); ++it)
            before[it.key()] = storedPass(it.value());

        Messages::Script messages;
        TfrmChangePass form;
        const QStringList boxes{u"edtUser"_s, u"edtPassJari"_s, u"newPass"_s, u"newPassRep"_s};
        const QStringList typed{user, current, newPass, repetition};
        for (int i = 0; i < boxes.size(); ++i)
            QTest::keyClicks(form.findChild<QLineEdit *>(boxes[i]), typed[i]);
        QCOMPARE(form.findChild<QLineEdit *>(u"newPass"_s)->echoMode(), QLineEdit::Password);
        form.Button1Click();
        // Exactly one message is expected per case.
        QCOMPARE(messages.texts(), QStringList{message});
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(form.findChild<QLineEdit *>(boxes[i])->text(), typed[i]); // the form keeps what was typed

        // For "blanks around the texts are trimmed", the user types " ali " and "n1 " twice. The
        // ali row must then hold a digest that verifies "n1", and every other row must stay byte
        // for byte the same.
        for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
            const QString now = storedPass(it.value());
            if (it.key() == changedUser) {
                // A digest is required even when the row held plain text before, as the imp row
                // did.
                QVERIFY(PasswordHash::isHash(now));
                QVERIFY(PasswordHash::verify(stored, now));
            } else {
                QCOMPARE(now, before[it.key()]);
            }
        }
    }
};

QTEST_MAIN(TestUserForms)
#include "tst_userforms.moc"
