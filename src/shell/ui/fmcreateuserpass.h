#pragma once
// TfrmCreateUser: the manager definition form, an administrator item of the main
// menu. The user is chosen with the search-and-pick dialog; confirming sets or
// clears that user's supervisor flag ISSarparast. Users are never created here.

#include "data/persistentquery.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TWSpeedButton;

class TfrmCreateUser : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCreateUser(QWidget *parent = nullptr);

    void acSearchExecute();
    void Button1Click();

private:
    PersistentQuery qrySearchPass;

    QLabel *Label1;
    QLineEdit *edtUser;
    TWSpeedButton *WSpeedButton4;
    QCheckBox *cbsarparast;
    QPushButton *Button1;
    QAction *acSearch;
};
