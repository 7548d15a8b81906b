/*
 * Builds the main menu window: a menu bar of three menus filled from a static item table, a
 * background image behind it and a footer naming the logged-in user. Each menu action calls, by
 * name, the slot made of its name plus Click, and each such slot goes to openItem. openItem looks
 * the name up again in the table, applies the administrator check and runs the item's open
 * function inside a try. From the keyboard, F10 or a lone Alt opens the bar, and Esc asks before
 * closing the window.
 */
#include "fmenu.h"

#include "common/ui/application.h"
#include "fpass.h"
#include "common/ui/messages.h"
#include "accounts/loginstore.h"
#include "common/ui/showformmodal.h"
#include "fmchangepass.h"
#include "fmcreateuserpass.h"
#include "masterdata/ui/tfrmamaliatforproject.h"
#include "masterdata/ui/tfrmcorporation.h"
#include "masterdata/ui/tfrmproject.h"
#include "masterdata/ui/tfrmstandardtime.h"
#include "timesheet/ui/tfrmdataentry.h"
#include "report/ui/tfrmmonthclose.h"
#include "report/ui/tfrmrep.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

TfrmMainMenu::TfrmMainMenu(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("سيستم  ورود اطلاعات کارت پروژه"));
    setLayoutDirection(Qt::RightToLeft);
    setSizeGripEnabled(true);
    // With the maximize button and the size grip the window can be resized; resizeEvent keeps the
    // image filling the area below the menu bar.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(640, 420);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setScaledContents(true);
    m_image->setAlignment(Qt::AlignCenter);
    // The first pixmap is drawn at the 640 by 420 starting size; setScaledContents stretches it
    // whenever the label is resized.
    m_image->setPixmap(decorativeBackground(size()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    // Kept inside the window rather than handed to a platform-wide menu bar, so that openMenuBar
    // and item() work on the bar shown here.
    m_menu->setNativeMenuBar(false);
    layout->setMenuBar(m_menu);
    layout->addStretch();
    // Who is logged in, at the foot of the window, so a shared desk shows whose
    // days the forms will record.
    m_user = new QLabel(this);
    m_user->setObjectName(QStringLiteral("lLoggedIn"));
    m_user->setAutoFillBackground(true);
    m_user->setMargin(4);
    m_user->setText(loggedInText());
    layout->addWidget(m_user);

    // The names N1, N3 and N5 are the keys that items() and openItem use to find each menu's
    // entries.
    const struct {
        const char *name;
        QString caption;
    } menus[] = {
        {"N1", QStringLiteral("اطلاعات پايه")},
        {"N3", QStringLiteral("عمليات")},
        {"N5", QStringLiteral("امکانات")},
    };
    for (const auto &m : menus) {
        QMenu *menu = m_menu->addMenu(m.caption);
        menu->setObjectName(QString::fromLatin1(m.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(m.name));
        for (const Item &it : items(m.name)) {
            QAction *action = menu->addAction(it.caption);
            action->setObjectName(QString::fromLatin1(it.name));
            // An item with no open function is shown disabled; every entry in the table has one,
            // so each starts enabled until N12 is adjusted below.
            action->setEnabled(bool(it.open));
            const QByteArray name(it.name);
            // The slot is called by name, e.g. N2 calls N2Click, which calls openItem("N2"); each
            // table entry needs a slot with the matching name declared in the header.
            connect(action, &QAction::triggered, this, [this, name] {
                const QByteArray slot = name + "Click";
                QMetaObject::invokeMethod(this, slot.constData());
            });
        }
    }
    // Apart from the supervisor check in its open function, the close-month item is enabled only
    // for supervisors.
    if (QAction *close = item(QStringLiteral("N12")))
        close->setEnabled(LoginFacts::current().isSupervisor());
}

QString TfrmMainMenu::loggedInText()
{
    const LoginFacts &login = LoginFacts::current();
    // Empty text when no login row is set, as before anyone has logged in.
    if (!login.row)
        return QString();
    QString text = QStringLiteral("کاربر: %1").arg(login.userName());
    if (!login.personName().isEmpty())
        text += QStringLiteral(" (%1)").arg(login.personName());
    if (login.isSupervisor())
        text += QStringLiteral(" - سرپرست");
    // For a supervisor with a person name, the text is the user name, the person's name in
    // parentheses, the supervisor tag and then the F10 hint.
    return text + QStringLiteral("    F10: منو");
}

void TfrmMainMenu::openMenuBar()
{
    const QList<QAction *> tops = m_menu->actions();
    // Making the first top entry active opens its menu; nothing happens when the bar has no menus.
    if (!tops.isEmpty())
        m_menu->setActiveAction(tops.first());
}

QList<TfrmMainMenu::Item> TfrmMainMenu::items(const char *menu)
{
    const QByteArray m(menu);
    // Each call builds a new list. The bool is the administrator flag checked in openItem: the
    // first four basic-data items and N7 need an administrator name.
    if (m == "N1")
        return {
            {"N2", QStringLiteral("تعريف انواع پروژه"), true, [] { ShowFormModal<TfrmCorporation>(); }},
            {"n10", QStringLiteral("جزئيات پروژه"), true, [] { ShowFormModal<TfrmProject>(); }},
            {"N9", QStringLiteral("عناوين تخصيص"), true, [] { ShowFormModal<TfrmAmaliatForProject>(); }},
            {"N8", QStringLiteral("ساعات استاندارد"), true, [] { ShowFormModal<TfrmStandardTime>(); }},
            {"N11", QStringLiteral("گزارش تايم شيت"), false, [] { ShowFormModal<Tfrmrep>(); }},
        };
    // N12 checks the supervisor flag again inside its function, so a call that goes past the
    // disabled action still opens nothing for others.
    if (m == "N3")
        return {{"N4", QStringLiteral("ورود اطلاعات"), false, [] { ShowFormModal<TfrmDataEntry>(); }},
                {"N12", QStringLiteral("بستن ماه"), false, [] {
                     // Supervisors close the office's month; the item is disabled for others.
                     if (LoginFacts::current().isSupervisor())
                         ShowFormModal<TfrmMonthClose>();
                 }}};
    // Any other menu name gets the N5 entries.
    return {
        {"N6", QStringLiteral("تغيير رمز"), false, [] { ShowFormModal<TfrmChangePass>(); }},
        {"N7", QStringLiteral("تعريف مدير "), true, [] { ShowFormModal<TfrmCreateUser>(); }},
    };
}

QAction *TfrmMainMenu::item(const QString &objectName) const
{
    // findChildren searches recursively, so the actions inside the menus are found; an action that
    // has a menu is a top-level entry and is skipped.
    const auto actions = m_menu->findChildren<QAction *>(objectName);
    for (QAction *a : actions)
        if (!a->menu())
            return a;
    return nullptr;
}

bool TfrmMainMenu::rightsAllowed()
{
    // Administrators pass without a message; anyone else gets a warning and the form stays closed.
    if (LoginFacts::current().isAdministrator())
        return true;
    Messages::showWarning(QStringLiteral("کاربري شما مجاز به اين فرم نيست!"));
    return false;
}

void TfrmMainMenu::openItem(const char *name)
{
    try {
        // The names are unique across the three menus, so the first match is the only one and the
        // loops return there; an unknown name opens nothing.
        for (const char *menu : {"N1", "N3", "N5"}) {
            for (const Item &it : items(menu)) {
                if (qstrcmp(it.name, name) != 0)
                    continue;
                if (it.administrator && !rightsAllowed())
                    return;
                if (it.open)
                    it.open();
                return;
            }
        }
    } catch (...) {
        // An exception from the rights check or from opening a form is reported here instead of
        // propagating into the Qt signal call.
        DorvApplication::reportException(std::current_exception());
    }
}

void TfrmMainMenu::N2Click() { openItem("N2"); }
void TfrmMainMenu::n10Click() { openItem("n10"); }
void TfrmMainMenu::N9Click() { openItem("N9"); }
void TfrmMainMenu::N8Click() { openItem("N8"); }
void TfrmMainMenu::N11Click() { openItem("N11"); }
void TfrmMainMenu::N4Click() { openItem("N4"); }
void TfrmMainMenu::N12Click() { openItem("N12"); }
void TfrmMainMenu::N6Click() { openItem("N6"); }
void TfrmMainMenu::N7Click() { openItem("N7"); }

void TfrmMainMenu::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The layout manages only the bar, the stretch and the footer, so the image is placed by hand
    // below the bar and lowered behind the footer.
    const int top = m_menu->height();
    m_image->setGeometry(0, top, width(), height() - top);
    m_image->lower();
}

void TfrmMainMenu::keyPressEvent(QKeyEvent *event)
{
    // The menu bar from the keyboard: F10, or Alt pressed and released alone;
    // then the arrows move and Enter opens an item.
    m_altAlone = event->key() == Qt::Key_Alt && !event->isAutoRepeat();
    // F10 together with any modifier falls through to the default key handling.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        openMenuBar();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // The question defaults to No, so pressing Enter on it keeps the menu open; only Yes
        // rejects the dialog.
        if (Messages::askYesNo(QStringLiteral("از سيستم خارج مي شويد؟"), Messages::Default::No))
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmMainMenu::keyReleaseEvent(QKeyEvent *event)
{
    // The bar opens only if the last key pressed was a non-repeated Alt; keyPressEvent resets the
    // flag on every other key, so Alt used as a modifier does not open it, and any other release
    // clears it here.
    if (event->key() == Qt::Key_Alt && m_altAlone && !event->isAutoRepeat()) {
        m_altAlone = false;
        event->accept();
        openMenuBar();
        return;
    }
    m_altAlone = false;
    QDialog::keyReleaseEvent(event);
}
