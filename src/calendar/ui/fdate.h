#pragma once
// TFDate: the date picker. The user picks one Jalali date on a month calendar;
// confirming leaves it in PickedDate (1402/07/01), every other way out leaves
// PickedDate empty. It needs nothing opened beforehand and touches no database.

#include <QDialog>
#include <QString>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TFCalendar;

// The picked Jalali date string, or empty when the last picker was cancelled.
// Emptied when a picker is created; outlives it.
extern QString PickedDate;

// Creates the picker, shows it modally (through runModal, so tests can script
// it) and frees it. Read PickedDate afterwards: empty means "change nothing".
void ShowDatePicker();

class TFDate : public QDialog {
    Q_OBJECT
public:
    explicit TFDate(QWidget *parent = nullptr);

    QFrame *ToolBar1;
    QPushButton *BPreYear;
    QPushButton *BPreMounth;
    QLabel *Label1;
    QPushButton *BNextMounth;
    QPushButton *BNextYear;
    TFCalendar *FCalendar1;
    QFrame *ToolBar2;
    QToolButton *BCancel;
    QToolButton *BOk;
    QActionGroup *ActLst;
    QAction *ActESc;

public slots:
    void FormCreate();
    void FCalendar1Change();
    void BNextMounthClick();
    void BPreMounthClick();
    void BNextYearClick();
    void BPreYearClick();
    void BOkClick();
    void BCancelClick();
    void FCalendar1KeyPress(QChar &key);
    void FormKeyPress(QChar &key);
    void ActEScExecute();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A step that gives no Jalali date shows the error; the dialog stays open.
    template <class Step>
    void step(Step &&s);
};
