#pragma once
// TfrmChangePass: the password change form, open to every logged-in user. It
// changes the password of the user name typed, provided that user's current
// password is given, and stores the new one as a digest.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmChangePass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangePass(QWidget *parent = nullptr);

    void Button1Click();

private:
    QLineEdit *edtUser;
    QLineEdit *edtPassJari;
    QLineEdit *newPass;
    QLineEdit *newPassRep;
    QPushButton *Button1;
};
