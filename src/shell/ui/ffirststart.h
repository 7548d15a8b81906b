#pragma once
// TfmFirstStart: what the program offers when it starts where its store does
// not exist (an office's first run, from the desktop menu): create a new empty
// database here with its administrator, open another database file, or quit.
// Create is the default button, so Enter starts it.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TfmFirstStart : public QDialog {
    Q_OBJECT
public:
    enum Outcome { Quit, Created, Opened };

    // `file` is the store that was not found (shown to the user).
    explicit TfmFirstStart(const QString &file, QWidget *parent = nullptr);

    Outcome outcome() const { return m_outcome; }

    // How another database file is chosen; a file dialog unless a test sets it.
    // Returns the chosen file, empty when nothing was chosen.
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void setFileChooser(FileChooser chooser);

    // Handlers.
    void bCreateClick();  // to the administrator's page
    void bOpenClick();    // another database file
    void bMakeClick();    // creates the database and the administrator
    void bBackClick();

private:
    QStackedWidget *m_pages;
    QLabel *m_missing;
    QPushButton *bCreate;
    QPushButton *bOpen;
    QPushButton *bQuit;
    QLineEdit *edtAdminName;
    QLineEdit *edtPersonName;
    QLineEdit *edtPass;
    QLineEdit *edtPass2;
    QPushButton *bMake;
    QPushButton *bBack;
    Outcome m_outcome = Quit;
};
