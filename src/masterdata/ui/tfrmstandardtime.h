#pragma once
// The standard working-time calendar form: the year headers with their weekday
// lists and the once-only save, the generation of a year's days, and the day grid
// whose rows stay editable one by one.

#include <QDialog>

class DbNavigator;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;
class RecordSet;
class StandardDayRecords;
class TWSpeedButton;

class TfrmStandardTime : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStandardTime(QWidget *parent = nullptr);

    void FormCreate();
    void FormClose();
    void TbStandardMsAfterScroll();  // the current header changed
    void cbFirstYearOFDayChange();   // the user chose a first weekday
    void cbninetaeetilChange();      // the user chose a half-holiday weekday
    void acCreateDetailExecute();    // generate the current header's days
    void acImportHolidaysExecute();  // mark the holidays of a holiday list in the current year

    RecordSet *TbStandardMs() const { return m_headers; }
    RecordSet *tblDt() const;

    void done(int result) override;

private:
    // The once-only save rule and the checks of a header about to be written;
    // writes it when they pass.
    bool dsQryStandardTimMsUpdateData(QVariantMap &header, bool inserting);
    bool postDay(QVariantMap &day, bool inserting);
    void tblDtNewRecord(QVariantMap &day);
    void showHeaderValues();
    void showWeekdayLists();
    void loadDays();
    int currentHeaderKey() const; // 0 for a header not written yet
    void bindEdit(QLineEdit *edit, const QString &field);

    RecordSet *m_headers;
    StandardDayRecords *m_days;

    QComboBox *cbFirstYearOFDay;
    QLineEdit *DBEdit1;
    QLineEdit *dbFirstDay;
    QComboBox *cbninetaeetil;
    QCheckBox *DBCheckBox1;
    QLineEdit *DBEdit3;
    QLineEdit *DBEdit4;
    QLineEdit *DBEdit5;
    QLineEdit *DBEdit6;
    DbNavigator *DBNavigator2;
    TWSpeedButton *btCreateNew;
    TWSpeedButton *btImportHolidays;
    QAction *acCreateDetail;
    QTableView *dbgDetail;
    DbNavigator *DBNavigator1;
    QList<QPair<QLineEdit *, QString>> m_bound;
};
