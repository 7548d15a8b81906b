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

// A decorative background for the shell's forms.
QPixmap decorativeBackground(const QSize &size);
