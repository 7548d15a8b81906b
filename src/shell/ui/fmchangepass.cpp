/*
 * Lays out the password change form and runs the change when its button is clicked. The handler
 * checks the current password, compares the two new entries, validates the new one and then asks
 * the store to change it, stopping at the first failure with a warning.
 */
#include "fmchangepass.h"
#include "common/ui/messages.h"
#include "accounts/loginstore.h"
#include "accounts/userstore.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmChangePass::TfrmChangePass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePass"));
    setWindowTitle(QStringLiteral("تغيير رمز"));
    setLayoutDirection(Qt::RightToLeft);

    auto *layout = new QFormLayout(this);
    // Makes a line edit with a buddy label and adds both as one form row; the lambda captures the
    // layout by reference and is used only inside the constructor.
    auto box = [&](const char *name, const QString &label, const char *labelName) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        auto *l = new QLabel(label, this);
        l->setObjectName(QString::fromLatin1(labelName));
        l->setBuddy(edit);
        layout->addRow(l, edit);
        return edit;
    };
    edtUser = box("edtUser", QStringLiteral("کد کاربري"), "Label1");
    edtPassJari = box("edtPassJari", QStringLiteral("رمز جاري"), "Label2");
    newPass = box("newPass", QStringLiteral("رمز جديد"), "Label3");
    newPassRep = box("newPassRep", QStringLiteral("تکرار رمز جديد"), "Label4");
    // Passwords are not shown on screen while typed.
    for (QLineEdit *e : {edtPassJari, newPass, newPassRep})
        e->setEchoMode(QLineEdit::Password);
    Button1 = new QPushButton(QStringLiteral("تاييد"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Not auto-default, so pressing Enter in a field does not click the button.
    Button1->setAutoDefault(false);
    layout->addRow(QString(), Button1);
    connect(Button1, &QPushButton::clicked, this, &TfrmChangePass::Button1Click);
}

void TfrmChangePass::Button1Click()
{
    // The name and the current password are trimmed before the check, and the same trimmed current
    // password is passed again to qryChangePass.
    const QString user = trimControl(edtUser->text());
    const QString current = trimControl(edtPassJari->text());
    if (!UserStore::qrySearchPassMatches(user, current)) {
        Messages::showWarning(QStringLiteral("پسورد اشتباه است"));
        return;
    }
    // Compared as typed: a trailing blank makes them differ.
    if (newPass->text() != newPassRep->text()) {
        Messages::showWarning(QStringLiteral("پسورد جديد و تکرار آن با هم برابر نيستند"));
        return;
    }
    if (const QString problem = UserStore::newPasswordProblem(trimControl(newPass->text())); !problem.isEmpty()) {
        Messages::showWarning(problem);
        return;
    }
    // qryChangePass returns a count of changed rows; zero means no row matched the user and the
    // current password at the moment of writing.
    if (UserStore::qryChangePass(user, trimControl(newPass->text()), current) == 0) {
        // Changed meanwhile by someone else; nothing was written.
        Messages::showWarning(QStringLiteral("پسورد اشتباه است"));
        return;
    }
    Messages::showMessage(QStringLiteral("تغيير رمز انجام پذيرفت"));
}
