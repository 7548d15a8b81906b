/*
 * A record navigator: five tool buttons, created in the order of the Button enum, move a DbGrid's
 * current row or ask the owner to refresh. click() computes the target row from the grid's model
 * and sets it with setCurrentDataRow. updateButtons re-enables the buttons after model resets, row
 * inserts and removals, and current-row changes of the bound grid.
 */
#include "zvqdbnavigator.h"
#include "dbgrid.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QStyle>
#include <QToolButton>

TZVQDBNavigator::TZVQDBNavigator(QWidget *parent) : QFrame(parent)
{
    // A single border, no bevel, the parent's colour.
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The order must match the Button enum, because the loop index is used both as the enum value
    // and as the index into m_buttons.
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {"nbFirst", QStyle::SP_MediaSkipBackward}, {"nbPrior", QStyle::SP_MediaSeekBackward},
        {"nbNext", QStyle::SP_MediaSeekForward},   {"nbLast", QStyle::SP_MediaSkipForward},
        {"nbRefresh", QStyle::SP_BrowserReload},
    };
    // The count of 5 is the size of the buttons array.
    for (int i = 0; i < 5; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(buttons[i].name));
        b->setIcon(style()->standardIcon(buttons[i].icon));
        b->setAutoRaise(m_flat);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        m_buttons << b;
        connect(b, &QToolButton::clicked, this, [this, i] { click(Button(i)); });
    }
    updateButtons();
}

// value() gives null for an index outside the list.
QToolButton *TZVQDBNavigator::button(Button which) const { return m_buttons.value(int(which)); }

void TZVQDBNavigator::setFlat(bool flat)
{
    m_flat = flat;
    for (QToolButton *b : std::as_const(m_buttons))
        b->setAutoRaise(flat);
}

void TZVQDBNavigator::setGrid(DbGrid *grid)
{
    if (m_grid)
        disconnect(m_grid, nullptr, this, nullptr);
    m_grid = grid;
    if (m_grid) {
        // The model and selection model are the ones the grid has at the moment setGrid is called.
        connect(m_grid->model(), &QAbstractItemModel::modelReset, this, &TZVQDBNavigator::updateButtons);
        connect(m_grid->model(), &QAbstractItemModel::rowsInserted, this, &TZVQDBNavigator::updateButtons);
        connect(m_grid->model(), &QAbstractItemModel::rowsRemoved, this, &TZVQDBNavigator::updateButtons);
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TZVQDBNavigator::updateButtons);
    }
    updateButtons();
}

void TZVQDBNavigator::click(Button which)
{
    if (which == nbRefresh) {
        emit refreshRequested();
        return;
    }
    if (!m_grid)
        return;
    QAbstractItemModel *model = m_grid->model();
    const int current = m_grid->currentDataRow();
    // A list read in pages: Next past the rows read, and Last, read the next page
    // (Last goes to the end of what is read, never reads the whole list at once).
    if ((which == nbLast || (which == nbNext && current >= model->rowCount() - 1)) && model->canFetchMore({}))
        model->fetchMore({});
    const int count = model->rowCount();
    // An empty list moves nothing and leaves the buttons as they are.
    if (count == 0)
        return;
    int row = current;
    switch (which) {
    case nbFirst:
        row = 0;
        break;
    case nbPrior:
        row = std::max(0, current - 1);
        break;
    case nbNext:
        row = std::min(count - 1, current + 1);
        break;
    case nbLast:
        row = count - 1;
        break;
    default:
        break;
    }
    m_grid->setCurrentDataRow(row);
    updateButtons();
}

void TZVQDBNavigator::updateButtons()
{
    const int count = m_grid ? m_grid->model()->rowCount() : 0;
    const int current = m_grid ? m_grid->currentDataRow() : -1;
    const bool atFirst = count == 0 || current <= 0;
    // While more rows can be fetched, Next and Last stay enabled even on the last row read.
    const bool atLast = (count == 0 || current >= count - 1) && !(m_grid && m_grid->model()->canFetchMore({}));
    m_buttons[nbFirst]->setEnabled(!atFirst);
    m_buttons[nbPrior]->setEnabled(!atFirst);
    m_buttons[nbNext]->setEnabled(!atLast);
    m_buttons[nbLast]->setEnabled(!atLast);
    // Refresh is enabled only while a grid is bound, although the click only emits
    // refreshRequested.
    m_buttons[nbRefresh]->setEnabled(m_grid != nullptr);
}
