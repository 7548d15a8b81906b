/*
 * Mirrors a form designed right to left for a left-to-right language. InitForms returns at once
 * when the language object reports a right-to-left layout. Otherwise it swaps the one-sided
 * alignments of layout items, sets the form's direction to left-to-right, and moves every child
 * placed outside a layout to its mirrored x.
 */
#include "languageforms.h"

#include "common/language.h"

#include <QLayout>
#include <QWidget>

namespace {
Qt::Alignment swapped(Qt::Alignment a)
{
    const bool left = a & Qt::AlignLeft, right = a & Qt::AlignRight;
    if (left == right)
        return a; // both sides or neither
    a &= ~(Qt::AlignLeft | Qt::AlignRight);
    return a | (left ? Qt::AlignRight : Qt::AlignLeft);
}

void swapLayout(QLayout *layout)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget())
            layout->setAlignment(item->widget(), swapped(item->alignment()));
        else if (item->layout())
            swapLayout(item->layout());
    }
}

bool inLayout(QWidget *w)
{
    QWidget *parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(w) >= 0;
}

void mirrorChildren(QWidget *parent)
{
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !inLayout(child))
            child->move(parent->width() - child->width() - child->x(), child->y());
        mirrorChildren(child);
    }
}
}

void InitAnchors(QWidget *form)
{
    swapLayout(form->layout());
    for (QWidget *w : form->findChildren<QWidget *>())
        swapLayout(w->layout());
}

void InitForms(QWidget *form)
{
    if (LanguageObject().RightToLeftLayout())
        return;
    InitAnchors(form);
    form->setLayoutDirection(Qt::LeftToRight);
    mirrorChildren(form);
}
