#pragma once
// TfrmPas: the login form, the program's main window for the whole run. It
// points the shared connection at the store and logs users in.

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmPas;
}
class QLineEdit;
class QPushButton;

class TfrmPas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPas(QWidget *parent = nullptr);
    ~TfrmPas() override;

public slots:
    void Button1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    std::unique_ptr<Ui::TfrmPas> ui;
};

struct StoreLocation;

// What a user who starts the program where there is no store must be told: for
// a SQLite file that does not exist, a Persian text naming the file and the
// commands that make it (with `adminProgram`, the command-line tool) or the
// ways to name another store; empty when the store can be tried.
QString missingStoreText(const StoreLocation &store, const QString &adminProgram);

// A decorative background for the shell's forms.
QPixmap decorativeBackground(const QSize &size);
