#include "messages.h"
#include "showformmodal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>

namespace Messages {
namespace {
Script *g_script = nullptr;

int showBox(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, title(), text, buttons, QApplication::activeWindow());
    box.setLayoutDirection(Qt::RightToLeft);
    // The style's button icons push a Persian caption against the far edge of
    // its button; the captions alone read cleanly.
    for (QAbstractButton *b : box.buttons())
        b->setIcon(QIcon());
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

void showMessage(const QString &text)
{
    if (g_script) {
        g_script->shown.append({Shown::Message, text});
        return;
    }
    showBox(QMessageBox::NoIcon, text, QMessageBox::Ok);
}

bool askYesNo(const QString &text, Default defaultButton)
{
    if (g_script) {
        g_script->shown.append({Shown::Question, text, defaultButton});
        return g_script->answers.isEmpty() ? false : g_script->answers.takeFirst();
    }
    return showBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                   defaultButton == Default::No ? QMessageBox::No : QMessageBox::Yes)
        == QMessageBox::Yes;
}

void showError(const QString &text)
{
    if (g_script) {
        g_script->shown.append({Shown::Error, text});
        return;
    }
    showBox(QMessageBox::Critical, text, QMessageBox::Ok);
}
} // namespace Messages
