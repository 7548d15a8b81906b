#pragma once
// A navigator over a RecordSet: a row of small flat buttons to move to the first,
// prior, next or last record and, where the form allows it, to insert, delete,
// edit, post, cancel and refresh. Buttons that cannot act are disabled, so on an
// empty set only insert (and refresh) do anything.

#include <QHash>
#include <QWidget>

class RecordSet;
class TWSpeedButton;

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        First = 0x1, Prior = 0x2, Next = 0x4, Last = 0x8, Insert = 0x10, Delete = 0x20,
        Edit = 0x40, Post = 0x80, Cancel = 0x100, Refresh = 0x200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    static constexpr Buttons Moves = Buttons(First | Prior | Next | Last);
    static constexpr Buttons All = Buttons(0x3ff);

    explicit DbNavigator(Buttons visible, QWidget *parent = nullptr);

    void setRecordSet(RecordSet *recordSet);
    RecordSet *recordSet() const { return m_set; }

    // Asked (Yes/No) before a stored record is deleted; empty: no question.
    void setConfirmDeleteText(const QString &text) { m_confirmDelete = text; }

    // The button of a kind (objectName nbFirst, nbPrior, ...), null when not shown.
    TWSpeedButton *button(Button which) const { return m_buttons.value(which); }
    // Presses a button as a click would; nothing happens when it is disabled.
    void press(Button which);

signals:
    void pressed(DbNavigator::Button which); // after the button acted

private:
    void updateButtons();
    void act(Button which);

    RecordSet *m_set = nullptr;
    QHash<Button, TWSpeedButton *> m_buttons;
    QString m_confirmDelete;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DbNavigator::Buttons)
