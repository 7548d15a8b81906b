/*
 * Draws a flat clickable caption button. It uses its own colours, turns to a hover look when the
 * pointer is over it, and can grow to fit its text. Enter and Escape reach it through an event
 * filter on its top-level window, not through focus, and a click can close the enclosing QDialog
 * with a preset result. The filter follows the button when it is reparented or shown.
 */
#include "webbutton.h"

#include <QDialog>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

TWSpeedButton::TWSpeedButton(QWidget *parent) : QAbstractButton(parent) { init(); }

TWSpeedButton::TWSpeedButton(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    init();
    setText(caption);
}

void TWSpeedButton::init()
{
    m_focuseColor = Qt::blue;
    m_focuseBackgroundColor = palette().color(QPalette::Button);
    m_borderColor = Qt::black;
    m_color = Qt::black;
    m_defaultBorderColor = Qt::black; // window frame
    // The button never takes focus; its keys arrive through the window filter set up in
    // watchWindow.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    resize(75, 25);
    // The modal result is given before any other click handler runs.
    connect(this, &QAbstractButton::clicked, this, &TWSpeedButton::giveModalResult);
    // Before the button has a parent, window() is the button itself and nothing is watched;
    // ParentChange and show try again.
    watchWindow();
}

void TWSpeedButton::useFormLook()
{
    m_flat = true;
    m_margin = 0;
    m_transparent = false;
    m_autoSize = false;
    m_focuseColor = Qt::blue;
    m_focuseBackgroundColor = palette().color(QPalette::Button);
    m_focuseUnderLined = false;
    m_alignment = Qt::AlignHCenter;
    m_borderColor = Qt::black;
    m_border = true;
    m_color = palette().color(QPalette::Button);
    m_defaultBorder = true;
    m_defaultBorderColor = Qt::black;
    update();
}

// Each generated setter repaints only when the value actually changes.
#define DORV_SETTER(name, member, type)                                                                              \
    void TWSpeedButton::name(type v)                                                                                 \
    {                                                                                                                \
        if (member == v)                                                                                             \
            return;                                                                                                  \
        member = v;                                                                                                  \
        update();                                                                                                    \
    }

DORV_SETTER(setFocuseColor, m_focuseColor, const QColor &)
DORV_SETTER(setFocuseBackgroundColor, m_focuseBackgroundColor, const QColor &)
DORV_SETTER(setFocuseUnderLined, m_focuseUnderLined, bool)
DORV_SETTER(setBorderColor, m_borderColor, const QColor &)
DORV_SETTER(setBorder, m_border, bool)
DORV_SETTER(setColor, m_color, const QColor &)
DORV_SETTER(setDefaultBorder, m_defaultBorder, bool)
DORV_SETTER(setDefaultBorderColor, m_defaultBorderColor, const QColor &)
DORV_SETTER(setTransparent, m_transparent, bool)
DORV_SETTER(setFlat, m_flat, bool)
#undef DORV_SETTER

void TWSpeedButton::setAutoSize(bool v)
{
    if (m_autoSize == v)
        return;
    m_autoSize = v;
    // Turning auto-size on resizes the button at once rather than waiting for a show or a font
    // change.
    adjustAutoSize();
    update();
}

void TWSpeedButton::setAlignment(Qt::Alignment a)
{
    if (m_alignment == a)
        return;
    m_alignment = a;
    update();
}

void TWSpeedButton::setMargin(int v)
{
    if (m_margin == v)
        return;
    m_margin = v;
    adjustAutoSize();
    update();
}

void TWSpeedButton::setDefault(bool v)
{
    if (m_default == v)
        return;
    m_default = v;
    update();
}

QColor TWSpeedButton::captionColor() const
{
    // Disabled wins over hover, and hover wins over the normal button text colour.
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::Dark); // button shadow
    if (m_hovered)
        return m_focuseColor;
    return palette().color(QPalette::ButtonText);
}

QSize TWSpeedButton::sizeHint() const
{
    if (!m_autoSize)
        return QSize(75, 25);
    const QFontMetrics fm(font());
    // The width is the text plus a margin on each side plus one; text 40 px wide with margin 3
    // gives 47.
    return QSize(fm.horizontalAdvance(text()) + 2 * m_margin + 1, fm.height() + 2 * m_margin);
}

void TWSpeedButton::adjustAutoSize()
{
    if (!m_autoSize)
        return;
    const QSize s = sizeHint();
    // A right-aligned button keeps its right edge: right 99 and width 47 give left 53.
    const bool keepRight = (m_alignment & Qt::AlignRight) != 0;
    QRect g = geometry();
    if (keepRight)
        g.setLeft(g.right() - s.width() + 1);
    else
        g.setWidth(s.width());
    g.setHeight(s.height());
    setGeometry(g);
}

void TWSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect all = rect();
    // A disabled button never shows the hover look, even with the pointer over it.
    const bool hoverLook = m_hovered && isEnabled();
    QFont f = font();
    if (hoverLook) {
        if (!m_transparent)
            p.fillRect(all, m_focuseBackgroundColor);
        f.setUnderline(m_focuseUnderLined);
    } else if (!m_transparent) {
        p.fillRect(all, m_color);
    }
    p.setFont(f);
    p.setPen(captionColor());
    const QRect inner = all.adjusted(1, 1, -1, -1);
    // In a right-to-left layout a left or right alignment is mirrored.
    const Qt::Alignment align =
        QStyle::visualAlignment(layoutDirection(), (m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    // A fixed-size button cuts a long caption with an ellipsis; an auto-sized one is already wide
    // enough.
    const QString caption =
        m_autoSize ? text() : QFontMetrics(f).elidedText(text(), Qt::ElideRight, inner.width());
    p.drawText(inner, int(align) | Qt::TextSingleLine, caption);
    if (m_border) {
        p.setPen(m_borderColor);
        p.drawRect(all.adjusted(0, 0, -1, -1));
    }
    if (m_defaultBorder && m_default) {
        QPen pen(m_defaultBorderColor);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        // The default button is marked by a dotted rectangle inset 2 px from the frame.
        p.drawRect(all.adjusted(2, 2, -3, -3));
    }
}

void TWSpeedButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TWSpeedButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TWSpeedButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        adjustAutoSize();
    if (event->type() == QEvent::ParentChange)
        watchWindow();
    QAbstractButton::changeEvent(event);
}

void TWSpeedButton::showEvent(QShowEvent *event)
{
    watchWindow();
    adjustAutoSize();
    QAbstractButton::showEvent(event);
}

void TWSpeedButton::watchWindow()
{
    QWidget *w = window();
    // The button never filters its own events.
    if (w == m_watched || w == this)
        return;
    // The old window's filter is removed, so a reparented button stops answering that window's
    // keys.
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = w;
    if (w)
        w->installEventFilter(this);
}

bool TWSpeedButton::eventFilter(QObject *watched, QEvent *event)
{
    // When several buttons watch one window, the filter installed last sees the key first and, by
    // consuming it, keeps it from the others.
    if (watched == m_watched && event->type() == QEvent::KeyPress && isEnabled() && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is ignored, so keypad Enter counts; Shift+Enter or Ctrl+Escape pass on.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier) {
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if ((enter && m_default) || (key->key() == Qt::Key_Escape && m_cancel)) {
                click();
                return true;
            }
        }
    }
    return QAbstractButton::eventFilter(watched, event);
}

void TWSpeedButton::giveModalResult()
{
    // A button with mrNone leaves its window open; any other result ends the dialog's exec, and
    // runModal returns that result.
    if (m_modalResult == mrNone)
        return;
    if (auto *dialog = qobject_cast<QDialog *>(window()))
        dialog->done(m_modalResult);
}
