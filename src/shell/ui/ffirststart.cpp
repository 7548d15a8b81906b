/*
 * Builds the first-start dialog as two pages in a stacked widget: a choice page (create, open
 * another file, quit) and an administrator page whose four fields feed the account check and the
 * database creation. Create moves to the second page and Back returns, each moving the default
 * button so that Enter acts on the page shown. Open gets a path from the file chooser, points the
 * store at it and opens it at once. Make validates the fields, creates the database with its
 * administrator and accepts. Each of these two handlers records its outcome just before accept, so
 * outcome() stays Quit when the dialog is rejected or closed.
 */
#include "ffirststart.h"

#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "data/database.h"
#include "shell/firststart.h"
#include "accounts/userstore.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// A function-local static holds the chooser, so it is built on first use and shared by every
// dialog; while it is empty, bOpenClick uses the standard file dialog.
TfmFirstStart::FileChooser &chooser()
{
    static TfmFirstStart::FileChooser c;
    return c;
}

// Both helpers give the widget an object name so it can be looked up by name, and hand it to the
// parent, which owns it from then on.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit *edit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
} // namespace

// Replaces the shared chooser for every later dialog; passing an empty function brings back the
// file dialog.
void TfmFirstStart::setFileChooser(FileChooser c) { chooser() = std::move(c); }

TfmFirstStart::TfmFirstStart(const QString &file, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmFirstStart"));
    setWindowTitle(QStringLiteral("آغاز کار سامانه"));
    setLayoutDirection(Qt::RightToLeft);
    // Only the title and close hints are kept, so there are no minimize, maximize or help buttons;
    // the close button rejects the dialog like Quit.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *outer = new QVBoxLayout(this);
    // Page 0 is the choice page and page 1 the administrator page, in the order they are added
    // below; the click handlers switch pages by these indexes.
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    // Page 1: what to do.
    auto *choose = new QWidget(m_pages);
    auto *cl = new QVBoxLayout(choose);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(choose);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));
    head->addWidget(icon, 0, Qt::AlignTop);
    m_missing = new QLabel(choose);
    m_missing->setObjectName(QStringLiteral("lMissing"));
    m_missing->setWordWrap(true);
    m_missing->setText(QStringLiteral("پايگاه داده سامانه در اين جا پيدا نشد:"));
    // The path label keeps left-to-right direction so that a path reads correctly inside the
    // right-to-left dialog, and it can be selected with the mouse to copy it.
    auto *path = new QLabel(file, choose);
    path->setObjectName(QStringLiteral("lFile"));
    path->setLayoutDirection(Qt::LeftToRight);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *texts = new QVBoxLayout;
    texts->addWidget(m_missing);
    texts->addWidget(path);
    texts->addWidget(new QLabel(QStringLiteral("پايگاه داده تازه و خالي همين جا ساخته شود، يا پايگاه داده ديگري باز شود؟"),
                                choose));
    head->addLayout(texts, 1);
    cl->addLayout(head);
    auto *row = new QHBoxLayout;
    bCreate = button(QStringLiteral("bCreate"), QStringLiteral("ساختن پايگاه داده تازه"), choose);
    bOpen = button(QStringLiteral("bOpen"), QStringLiteral("باز کردن پايگاه داده ديگر…"), choose);
    bQuit = button(QStringLiteral("bQuit"), QStringLiteral("خروج"), choose);
    row->addWidget(bCreate);
    row->addWidget(bOpen);
    row->addStretch();
    row->addWidget(bQuit);
    cl->addLayout(row);
    m_pages->addWidget(choose);

    // Page 2: the administrator, so that the first login works.
    auto *admin = new QWidget(m_pages);
    auto *al = new QVBoxLayout(admin);
    // The names are listed in the introduction and the first is filled in as the suggestion;
    // value(0) gives an empty string when the list is empty.
    const QStringList adminNames = Settings::administratorNames();
    auto *intro = new QLabel(QStringLiteral("مدير سامانه: با اين نام و رمز وارد مي‌شويد. فرم‌هاي اطلاعات پايه تنها با "
                                            "نام‌هاي مدير باز مي‌شوند (%1).")
                                 .arg(adminNames.join(QStringLiteral("، "))),
                             admin);
    intro->setWordWrap(true);
    al->addWidget(intro);
    auto *form = new QFormLayout;
    edtAdminName = edit(QStringLiteral("edtAdminName"), admin);
    edtAdminName->setText(adminNames.value(0));
    edtPersonName = edit(QStringLiteral("edtPersonName"), admin);
    edtPass = edit(QStringLiteral("edtPass"), admin);
    edtPass->setEchoMode(QLineEdit::Password);
    edtPass2 = edit(QStringLiteral("edtPass2"), admin);
    edtPass2->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("نام کاربري مدير"), edtAdminName);
    form->addRow(QStringLiteral("نام و نام خانوادگي"), edtPersonName);
    form->addRow(QStringLiteral("رمز"), edtPass);
    form->addRow(QStringLiteral("تکرار رمز"), edtPass2);
    al->addLayout(form);
    auto *arow = new QHBoxLayout;
    bMake = button(QStringLiteral("bMake"), QStringLiteral("ساختن"), admin);
    bBack = button(QStringLiteral("bBack"), QStringLiteral("بازگشت"), admin);
    arow->addWidget(bMake);
    arow->addStretch();
    arow->addWidget(bBack);
    al->addLayout(arow);
    m_pages->addWidget(admin);

    // Tab runs through the four fields in form order and then to the Make button.
    setTabOrder(edtAdminName, edtPersonName);
    setTabOrder(edtPersonName, edtPass);
    setTabOrder(edtPass, edtPass2);
    setTabOrder(edtPass2, bMake);

    // Each handler runs inside a try, so an exception from the database or account code is
    // reported by the application instead of escaping into the Qt event loop; Quit is connected
    // straight to reject and needs no guard.
    auto guardedClick = [this](QPushButton *b, void (TfmFirstStart::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] {
            try {
                (this->*handler)();
            } catch (...) {
                DorvApplication::reportException(std::current_exception());
            }
        });
    };
    guardedClick(bCreate, &TfmFirstStart::bCreateClick);
    guardedClick(bOpen, &TfmFirstStart::bOpenClick);
    guardedClick(bMake, &TfmFirstStart::bMakeClick);
    guardedClick(bBack, &TfmFirstStart::bBackClick);
    connect(bQuit, &QPushButton::clicked, this, &QDialog::reject);

    // Enter creates: the default button of the page shown.
    bCreate->setDefault(true);
    // Focus starts on Create, which is also the default button while the first page is shown.
    bCreate->setFocus();
    setMinimumWidth(460);
}

void TfmFirstStart::bCreateClick()
{
    // Moving the default to Make along with the page makes Enter submit the administrator form
    // instead of clicking the hidden Create button.
    m_pages->setCurrentIndex(1);
    bCreate->setDefault(false);
    bMake->setDefault(true);
    // The administrator name stands suggested; the person's name is the first thing to type.
    edtPersonName->setFocus();
}

void TfmFirstStart::bBackClick()
{
    // The reverse of bCreateClick; whatever was typed on the administrator page stays in the
    // fields.
    m_pages->setCurrentIndex(0);
    bMake->setDefault(false);
    bCreate->setDefault(true);
    bCreate->setFocus();
}

void TfmFirstStart::bOpenClick()
{
    // A chooser set through setFileChooser, when it is not empty, replaces the native dialog;
    // either one returns an empty string when the user cancels.
    const QString file = chooser() ? chooser()(this)
                                   : QFileDialog::getOpenFileName(this, QStringLiteral("باز کردن پايگاه داده"),
                                                                  QString(),
                                                                  QStringLiteral("پايگاه داده (*.db *.sqlite);;همه (*)"));
    if (file.isEmpty())
        return;
    // The store is reconfigured first so that open works on the chosen file; if either call
    // throws, the guarded click reports it and the dialog stays open with its outcome unchanged.
    Database::configure(StoreLocation::parse(file));
    // A file that is not this system's database is said now, not at the first login.
    Database::open();
    m_outcome = Opened;
    accept();
}

void TfmFirstStart::bMakeClick()
{
    // accountProblem returns an empty string when the four fields are acceptable; any text it
    // returns is shown and nothing is created.
    const QString problem =
        FirstStart::accountProblem(edtAdminName->text(), edtPersonName->text(), edtPass->text(), edtPass2->text());
    if (!problem.isEmpty()) {
        Messages::showWarning(problem);
        return;
    }
    try {
        // Only account errors become a plain warning here; any other exception reaches the guarded
        // click handler. In both cases the dialog stays open for another try.
        FirstStart::createDatabase(edtAdminName->text(), edtPersonName->text(), edtPass->text());
    } catch (const UserStore::AccountError &e) {
        Messages::showWarning(e.message());
        return;
    }
    // The message repeats the administrator name so the user knows what to type at the login that
    // follows.
    Messages::showMessage(QStringLiteral("پايگاه داده ساخته شد. با نام %1 و رمزي که نوشتيد وارد شويد.")
                              .arg(edtAdminName->text()));
    // The outcome is set before accept, so a caller that reads outcome() after the modal run sees
    // Created.
    m_outcome = Created;
    accept();
}
