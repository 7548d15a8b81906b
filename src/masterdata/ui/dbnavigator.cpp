/*
 * Builds a row of TWSpeedButtons, one for each visible kind in kLooks order, and turns each click
 * into the matching RecordSet call through act. After each action, and on each scroll, state
 * change, row insert, row removal or reset of the bound set, updateButtons recomputes which
 * buttons are enabled. It uses the set's count, current row, editing state, canModify and whether
 * onRefresh is set. Without a set every button is disabled and act does nothing.
 */
#include "dbnavigator.h"

#include "masterdata/recordset.h"
#include "common/ui/messages.h"
#include "common/ui/webbutton.h"

#include <QHBoxLayout>

namespace {
// The order of kLooks is the order in which the buttons are added to the layout.
struct ButtonLook {
    DbNavigator::Button which;
    const char *name;
    // Logical text for right-to-left and left-to-right windows. A right-to-left
    // window shows these neutral characters reversed, so "|▶" reads "▶|": the
    // first record is at the right edge.
    const char16_t *rtl;
    const char16_t *ltr;
    const char16_t *tip;
};

const ButtonLook kLooks[] = {
    {DbNavigator::First, "nbFirst", u"|▶", u"|◀", u"اولين"},
    {DbNavigator::Prior, "nbPrior", u"▶", u"◀", u"قبلي"},
    {DbNavigator::Next, "nbNext", u"◀", u"▶", u"بعدي"},
    {DbNavigator::Last, "nbLast", u"◀|", u"▶|", u"آخرين"},
    {DbNavigator::Insert, "nbInsert", u"+", u"+", u"درج"},
    {DbNavigator::Delete, "nbDelete", u"−", u"−", u"حذف"},
    {DbNavigator::Edit, "nbEdit", u"▲", u"▲", u"ويرايش"},
    {DbNavigator::Post, "nbPost", u"✓", u"✓", u"ثبت"},
    {DbNavigator::Cancel, "nbCancel", u"✗", u"✗", u"انصراف"},
    {DbNavigator::Refresh, "nbRefresh", u"↻", u"↻", u"بازخواني"},
};
} // namespace

DbNavigator::DbNavigator(Buttons visible, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const ButtonLook &look : kLooks) {
        if (!visible.testFlag(look.which))
            continue;
        auto *b = new TWSpeedButton(this);
        b->useFormLook();
        b->setObjectName(QString::fromLatin1(look.name));
        // The text is picked once, from the layout direction the widget has when it is built.
        b->setText(QString::fromUtf16(layoutDirection() == Qt::RightToLeft ? look.rtl : look.ltr));
        b->setToolTip(QString::fromUtf16(look.tip));
        b->setFixedSize(28, 24);
        // The kind is copied so that each lambda acts for its own button.
        const Button which = look.which;
        connect(b, &QAbstractButton::clicked, this, [this, which] { act(which); });
        layout->addWidget(b);
        m_buttons.insert(which, b);
    }
    layout->addStretch(1);
    // This runs before any set is bound, so every shown button starts disabled.
    updateButtons();
}

void DbNavigator::setRecordSet(RecordSet *recordSet)
{
    // Every connection from the old set to this navigator is dropped, so only the new set drives
    // updates.
    if (m_set)
        disconnect(m_set, nullptr, this, nullptr);
    m_set = recordSet;
    if (m_set) {
        connect(m_set, &RecordSet::scrolled, this, &DbNavigator::updateButtons);
        connect(m_set, &RecordSet::stateChanged, this, &DbNavigator::updateButtons);
        connect(m_set, &QAbstractItemModel::rowsInserted, this, &DbNavigator::updateButtons);
        connect(m_set, &QAbstractItemModel::rowsRemoved, this, &DbNavigator::updateButtons);
        connect(m_set, &QAbstractItemModel::modelReset, this, &DbNavigator::updateButtons);
    }
    updateButtons();
}

void DbNavigator::press(Button which)
{
    TWSpeedButton *b = button(which);
    // click() emits clicked, so a press takes the same path through act as a mouse click.
    if (b && b->isEnabled())
        b->click();
}

void DbNavigator::act(Button which)
{
    if (!m_set)
        return;
    switch (which) {
    case First: m_set->first(); break;
    case Prior: m_set->prior(); break;
    case Next: m_set->next(); break;
    case Last: m_set->last(); break;
    case Insert: m_set->insert(); break;
    case Delete:
        // A record that is being inserted is dropped without asking, since remove then only
        // cancels it; a No answer returns before updateButtons and pressed.
        if (m_set->state() != RecordSet::Insert && !m_confirmDelete.isEmpty()
            && !Messages::askYesNo(m_confirmDelete, Messages::Default::No))
            return;
        m_set->remove();
        break;
    case Edit: m_set->edit(); break;
    case Post: m_set->post(); break;
    case Cancel: m_set->cancel(); break;
    case Refresh: m_set->refresh(); break;
    }
    // This also runs when the call was refused and the set emitted nothing.
    updateButtons();
    // pressed is emitted whether or not the set accepted the action.
    emit pressed(which);
}

void DbNavigator::updateButtons()
{
    const bool active = m_set != nullptr;
    const int n = active ? m_set->count() : 0;
    const int at = active ? m_set->current() : -1;
    const bool editing = active && m_set->isEditing();
    const bool modify = active && m_set->canModify();
    const bool canRefresh = active && bool(m_set->onRefresh);
    auto set = [this](Button which, bool enabled) {
        if (TWSpeedButton *b = button(which))
            b->setEnabled(enabled);
    };
    set(First, n > 0 && at > 0);
    set(Prior, n > 0 && at > 0);
    set(Next, n > 0 && at < n - 1);
    set(Last, n > 0 && at < n - 1);
    set(Insert, modify);
    set(Delete, modify && n > 0);
    set(Edit, modify && n > 0 && !editing);
    set(Post, modify && editing);
    set(Cancel, modify && editing);
    set(Refresh, canRefresh);
}
