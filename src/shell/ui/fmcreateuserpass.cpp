/*
 * Builds the manager form: a read-only user field that only the search action fills, a check box
 * and a confirm button. The query from UserStore is held for the form's whole life and reopened on
 * each search. Button1Click passes the picked user name and the check box state to the store.
 */
#include "fmcreateuserpass.h"
#include "dialogs/ui/searchindataset.h"
#include "common/ui/messages.h"
#include "accounts/loginstore.h"
#include "accounts/userstore.h"
#include "common/ui/webbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmCreateUser::TfrmCreateUser(QWidget *parent) : QDialog(parent), qrySearchPass(UserStore::qrySearchPass())
{
    setObjectName(QStringLiteral("frmCreateUser"));
    setWindowTitle(QStringLiteral("ايجاد مدير پروژه"));
    setLayoutDirection(Qt::RightToLeft);

    Label1 = new QLabel(QStringLiteral("کد کاربري"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    // Read-only, so the name can only come from acSearchExecute.
    edtUser->setReadOnly(true);
    acSearch = new QAction(QStringLiteral("..."), this);
    acSearch->setObjectName(QStringLiteral("acSearch"));
    // Because the action is added to the dialog, F3 works anywhere in the form; the speed button
    // triggers the same action.
    acSearch->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(acSearch);
    WSpeedButton4 = new TWSpeedButton(acSearch->text(), this);
    WSpeedButton4->setObjectName(QStringLiteral("WSpeedButton4"));
    WSpeedButton4->useFormLook();
    WSpeedButton4->setFixedSize(21, 21);
    cbsarparast = new QCheckBox(QStringLiteral("مدير"), this);
    cbsarparast->setObjectName(QStringLiteral("cbsarparast"));
    Button1 = new QPushButton(QStringLiteral("تاييد"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);

    // Kept from the form's first layout; nothing reads or writes them.
    auto *passLabel = new QLabel(QStringLiteral("رمز "), this);
    auto *passEdit = new QLineEdit(this);
    auto *personLabel = new QLabel(QStringLiteral("نام پرسنلي  "), this);
    auto *personEdit = new QLineEdit(this);
    for (QWidget *w : {static_cast<QWidget *>(passLabel), static_cast<QWidget *>(passEdit),
                       static_cast<QWidget *>(personLabel), static_cast<QWidget *>(personEdit)})
        w->hide();

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(edtUser, 0, 1);
    layout->addWidget(WSpeedButton4, 0, 2);
    layout->addWidget(cbsarparast, 1, 1);
    layout->addWidget(Button1, 2, 1, Qt::AlignLeft);

    connect(WSpeedButton4, &TWSpeedButton::clicked, acSearch, &QAction::trigger);
    connect(acSearch, &QAction::triggered, this, &TfrmCreateUser::acSearchExecute);
    connect(Button1, &QPushButton::clicked, this, &TfrmCreateUser::Button1Click);
}

void TfrmCreateUser::acSearchExecute()
{
    // Reopened on each search so that users added or changed since the form opened appear in the
    // list.
    qrySearchPass.reopen();
    QVariant id;
    // PickFromDataSet returns false when nothing is picked, and the field keeps its text;
    // otherwise id holds the picked IDPass.
    if (!PickFromDataSet(qrySearchPass, QStringLiteral("IDPass"), id))
        return;
    // The picked row is found again by its id to read UserName from it; if locate fails, the field
    // is left unchanged.
    if (qrySearchPass.locate(QStringLiteral("IDPass"), id))
        edtUser->setText(qrySearchPass.value(QStringLiteral("UserName")).toString());
}

void TfrmCreateUser::Button1Click()
{
    // The field stays empty until a user is picked; this is the only check before writing.
    if (edtUser->text().isEmpty()) {
        Messages::showWarning(QStringLiteral("پرسنلي را انتخاب کنيد "));
        return;
    }
    // The check box state is sent as it is, whatever flag the user had before.
    UserStore::qryChangeUser(trimControl(edtUser->text()), cbsarparast->isChecked());
    Messages::showMessage(QStringLiteral("تغييرات انجام پذيرفت"));
}
