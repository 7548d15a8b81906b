#pragma once
// TZVQDBNavigator: the record navigator under a data grid, flat buttons for the
// first, prior, next and last row and for refreshing the list. It moves the
// grid's current row; refreshing is left to its owner (refreshRequested). On a
// list read in pages, Next past the rows read and Last read the next page.

#include <QFrame>

class DbGrid;
class QToolButton;

class TZVQDBNavigator : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool Flat READ flat WRITE setFlat)
public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbRefresh };

    explicit TZVQDBNavigator(QWidget *parent = nullptr);

    void setGrid(DbGrid *grid);
    DbGrid *grid() const { return m_grid; }

    QToolButton *button(Button which) const;
    // Does what a click on the button does.
    void click(Button which);

    bool flat() const { return m_flat; }
    void setFlat(bool flat);

signals:
    void refreshRequested();

private:
    void updateButtons();

    DbGrid *m_grid = nullptr;
    QList<QToolButton *> m_buttons;
    bool m_flat = true;
};
