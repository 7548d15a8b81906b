#include "fpass.h"
#include "ui_fpass.h"

#include "common/ui/application.h"
#include "data/database.h"
#include "fmenu.h"
#include "common/ui/messages.h"
#include "accounts/loginstore.h"
#include "common/ui/showformmodal.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>

namespace {
// The password box shows every character as "*".
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

QPixmap decorativeBackground(const QSize &size)
{
    QPixmap pix(size.expandedTo(QSize(1, 1)));
    QPainter p(&pix);
    QLinearGradient g(0, 0, 0, pix.height());
    g.setColorAt(0, QColor(0xe8, 0xf0, 0xf8));
    g.setColorAt(1, QColor(0xb8, 0xcc, 0xe4));
    p.fillRect(pix.rect(), g);
    return pix;
}

QString missingStoreText(const StoreLocation &store, const QString &adminProgram)
{
    if (store.dialect != Dialect::SQLite)
        return QString();
    const QFileInfo file(store.file);
    if (file.exists())
        return QString();
    const QString path = file.absoluteFilePath();
    // Each command on a line of its own, so it reads left to right and can be copied.
    return QStringLiteral("پایگاه داده پیدا نشد:\n%1\n\n"
                          "برای ساختن پایگاه داده‌ای تازه، این فرمان را در پایانه (ترمینال) اجرا کنید:\n"
                          "%2 init --database \"%1\"\n"
                          "و برای یک دفتر نمونه با کاربران آزمایشی، پس از آن:\n"
                          "%2 demo --database \"%1\"\n\n"
                          "اگر پایگاه داده دفتر جای دیگری است، نام پرونده یا نشانی آن را به گزینه زیر "
                          "یا به متغیر محیطی DORV_DATABASE بدهید:\n"
                          "dorv --database …")
        .arg(path, adminProgram);
}

TfrmPas::TfrmPas(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmPas>())
{
    ui->setupUi(this);
    setFixedSize(size());
    auto *style = new StarPasswordStyle;
    style->setParent(ui->edtPass);
    ui->edtPass->setStyle(style);
    ui->Image1->lower();
    ui->Image1->setPixmap(decorativeBackground(size()));
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmPas::Button1Click);
    ui->Button1->installEventFilter(this);
    ui->edtUserName->installEventFilter(this);
    ui->edtPass->installEventFilter(this);
    FormCreate();
}

TfrmPas::~TfrmPas() = default;

void TfrmPas::FormCreate()
{
    // Where the store is; nothing is opened until the first lookup.
    if (!Database::isConfigured())
        Database::configure(StoreLocation::parse(Settings::databaseSpec()));
}

void TfrmPas::Button1Click()
{
    try {
        LoginFacts &facts = LoginFacts::current();
        facts.typedUserName = ui->edtUserName->text();
        facts.row.reset();
        facts.row = LoginStore::login(ui->edtUserName->text(), ui->edtPass->text());
        if (!facts.row) {
            Messages::showWarning(QStringLiteral("نا م کاربري يا پسورد اشتباه است "));
            return;
        }
        ShowFormModal<TfrmMainMenu>();
        // Back from the menu: the next user starts at the password, and the
        // last one's password is not left behind on a shared desk.
        ui->edtPass->clear();
        ui->edtPass->setFocus();
    } catch (...) {
        DorvApplication::reportException(std::current_exception());
    }
}

void TfrmPas::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the program's main window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmPas::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the focused button or in the password box logs in; in the name
    // box it moves on to the password. The button stays no default button, so
    // Enter anywhere else does nothing.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & ~Qt::KeypadModifier);
        if (enter && (watched == ui->Button1 || watched == ui->edtPass)) {
            ui->Button1->click();
            return true;
        }
        if (enter && watched == ui->edtUserName) {
            ui->edtPass->setFocus();
            ui->edtPass->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPas::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ui->Image1->setGeometry(rect());
}
