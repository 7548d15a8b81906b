#pragma once
// TfrmMainMenu: the main menu, from which every working form is opened.

#include <QDialog>
#include <functional>

class QLabel;
class QMenuBar;
class QAction;

class TfrmMainMenu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMainMenu(QWidget *parent = nullptr);

    QMenuBar *MainMenu1() const { return m_menu; }
    // The item with this object name ("N2", "n10", ...).
    QAction *item(const QString &objectName) const;
    // "کاربر: ali (علی رضایی)": who is logged in, shown at the window's foot.
    static QString loggedInText();
    // Opens the first menu of the bar, as F10 does.
    void openMenuBar();

public slots:
    void N2Click();
    void n10Click();
    void N9Click();
    void N8Click();
    void N11Click();
    void N4Click();
    void N12Click();
    void N6Click();
    void N7Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Esc asks before it logs out (closing the menu returns to the login).
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    struct Item {
        const char *name;
        QString caption;
        bool administrator;
        std::function<void()> open; // empty: the form is not available
    };
    static QList<Item> items(const char *menu);
    void openItem(const char *name);
    // Administrator items open only for the administrator login names.
    bool rightsAllowed();

    QMenuBar *m_menu;
    QLabel *m_image;
    QLabel *m_user;
    bool m_altAlone = false; // Alt went down with no other key yet
};
