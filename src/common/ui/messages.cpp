#include "messages.h"
#include "showformmodal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QIcon>
#include <QMessageBox>

namespace Messages {
namespace {
Script *g_script = nullptr;

// The captions of the buttons, whole: a mnemonic's underline would split the
// joined Persian letters ("بـله"), and Persian needs no Alt letter here (Enter
// and Esc answer, Tab moves).
QString caption(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes: return QStringLiteral("بله");
    case QMessageBox::No: return QStringLiteral("نه");
    case QMessageBox::Ok: return QStringLiteral("تاييد");
    default: return QString();
    }
}

int showBox(QMessageBox::Icon icon, const QString &boxTitle, const QString &text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, boxTitle, text, buttons, QApplication::activeWindow());
    box.setLayoutDirection(Qt::RightToLeft);
    // Only a close button on the frame: the box has nothing to maximise.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The style's button icons push a Persian caption against the far edge of
    // its button; the captions alone read cleanly, centred.
    for (QAbstractButton *b : box.buttons()) {
        b->setIcon(QIcon());
        const QString c = caption(box.standardButton(b));
        b->setText(c.isEmpty() ? b->text().remove(QLatin1Char('&')) : c);
    }
    // The box is sized by its text; a short text would cut the title, so the
    // box is at least as wide as the title, with room for the window manager's
    // own (often larger) title font and its buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int width = QFontMetrics(titleFont).horizontalAdvance(boxTitle) * 5 / 4 + 180;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    if (defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(defaultButton);
        box.setEscapeButton(QMessageBox::No);
    }
    return runModal(&box);
}
} // namespace

// The main menu's caption, the name the office knows the system by.
QString title() { return QStringLiteral("سيستم  ورود اطلاعات کارت پروژه"); }

Script::Script() : m_previous(g_script) { g_script = this; }
Script::~Script() { g_script = m_previous; }

QStringList Script::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}

QString hintTitle() { return QStringLiteral("راهنمايي"); }

void showMessage(const QString &text)
{
    if (g_script) {
        g_script->shown.append({Shown::Message, text, Default::Yes, Shown::Information});
        return;
    }
    showBox(QMessageBox::Information, title(), text, QMessageBox::Ok);
}

void showWarning(const QString &text)
{
    if (g_script) {
        g_script->shown.append({Shown::Message, text, Default::Yes, Shown::Warning});
        return;
    }
    showBox(QMessageBox::Warning, title(), text, QMessageBox::Ok);
}

void showHint(const QString &text)
{
    if (g_script) {
        g_script->shown.append({Shown::Message, text, Default::Yes, Shown::Information, hintTitle()});
        return;
    }
    showBox(QMessageBox::Information, hintTitle(), text, QMessageBox::Ok);
}

bool askYesNo(const QString &text, Default defaultButton)
{
    if (g_script) {
        g_script->shown.append({Shown::Question, text, defaultButton, Shown::QuestionMark});
        return g_script->answers.isEmpty() ? false : g_script->answers.takeFirst();
    }
    return showBox(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No,
                   defaultButton == Default::No ? QMessageBox::No : QMessageBox::Yes)
        == QMessageBox::Yes;
}

void showError(const QString &text)
{
    if (g_script) {
        g_script->shown.append({Shown::Error, text, Default::Yes, Shown::Critical});
        return;
    }
    showBox(QMessageBox::Critical, title(), text, QMessageBox::Ok);
}
} // namespace Messages
