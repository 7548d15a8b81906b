#pragma once
// Every message box and Yes/No question of the system goes through here, so the
// texts are shown one way (right to left, one OK button) and tests can record
// what was shown and script the answers without a real modal box.

#include <QList>
#include <QString>

namespace Messages {
// The caption of every message box: the system's own Persian title.
QString title();
// A plain message box with one OK button and the information icon: a notice.
void showMessage(const QString &text);
// The same with the warning icon: a refusal, something the user must mend.
void showWarning(const QString &text);
// A hint titled "راهنمايي" with the information icon (what a box still needs).
void showHint(const QString &text);
QString hintTitle();
// Which button Enter presses. A question whose Yes destroys or discards data
// (delete, continue without saving, abandon an edit) defaults to No.
enum class Default { Yes, No };
// A question with Yes and No; true for Yes.
bool askYesNo(const QString &text, Default defaultButton = Default::Yes);
// The general error display: an error's own text in a message box.
void showError(const QString &text);

struct Shown {
    enum Kind { Message, Question, Error };
    // What the box carries besides its text.
    enum Icon { Information, Warning, QuestionMark, Critical };
    Kind kind;
    QString text;
    Default defaultButton = Default::Yes; // questions only
    Icon icon = Information;
    QString title = Messages::title();
};

// While a Script lives, nothing is shown: every box is recorded in `shown` and
// each question takes the next of `answers` (No when none is left).
class Script {
public:
    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    QList<Shown> shown;
    QList<bool> answers;

    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }

private:
    Script *m_previous;
};
}
