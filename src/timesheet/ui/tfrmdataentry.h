#pragma once
// TfrmDataEntry: the form on which a day's timesheet is typed, allocated to
// projects and saved. The form only binds boxes to the widget-free day
// (timesheet/dayrecord.h): the flag rules, the date, loading and saving all run
// in the core; the form maps box texts to the record at its edge and shows
// what the core gives back.
//
// Keyboard: Enter moves through the day panel in tab order; Enter in the grid
// opens the line editor over the current row, Enter in its minutes box writes
// the row; Ins starts a new day, F2 saves, F3 searches, F8 deletes the current
// row (grid focused), Shift+F8 the day shown, Esc closes the line editor
// without writing. The date may be typed (Enter takes it) as well as picked.

#include "timesheet/daydate.h"
#include "timesheet/dayrecord.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmDataEntry;
}
class QCheckBox;
class QLineEdit;
class QTableWidget;

class TfrmDataEntry : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDataEntry(QWidget *parent = nullptr);
    ~TfrmDataEntry() override;

    // Handlers, named after their controls and actions.
    void FormCreate();
    void B_newClick();
    void SpeedButton4Click();  // previous day
    void SpeedButton5Click();  // next day
    void SpeedButton15Click(); // cancel
    void acsaveExecute();
    void acDeleteDayExecute();   // Shift+F8: the day shown and its allocation rows
    void acMissingDaysExecute(); // F4: pick one of this month's unrecorded working days
    void acSearchExecute();
    void actF8Execute();
    void actescExecute();
    void acSelectYearExecute();
    void acSelectUserExecute();
    void acselectprojectExecute();
    void acSelecttakhsisExecute();
    void eTypedDateEnter(); // Enter in the typed date box

    // State a caller (and a test) may read.
    bool isChanged() const { return m_changed; }
    // The month of the day shown is approved and the user no supervisor: the boxes are read-only.
    bool isLocked() const { return m_locked; }
    int currentId() const { return m_currentId; }
    // The filled allocation rows of the grid, as the save takes them.
    QList<AllocationRow> gridRows() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wireControls();
    void setChanged(bool changed) { m_changed = changed; }
    void refreshMissing();

    // The record from the boxes (the form's edge), and back.
    DayRecord recordFromBoxes() const;
    void showRecord(const DayRecord &day, bool withGrid);
    void showFlags();
    void setFlagBoxesEnabled(const QList<DayFlag> &flags, bool enabled);
    void flagClicked(DayFlag flag, bool checked);
    QCheckBox *flagBox(DayFlag flag) const;
    QLineEdit *amountBox(DayAmount amount, bool minutes) const;

    // A date taken for the day (picked or typed): shown, its boxes enabled, the arrival next.
    void dateTaken(const DayRecord &day, const DateChange &change);
    // The lock notice with read-only boxes, and the running allocation total.
    void refreshLock();
    void refreshTotal();
    void arrangeHelpBar();

    void loadDay(int id);
    void moveTo(bool previous);

    // The allocation grid and its line editor.
    void emptyGrid();
    void addGridRow(const AllocationRow &row);
    void openEditor();
    void hideEditor();
    bool editorVisible() const;
    bool validateEditor();
    void commitEditor();
    void gridDownOnLastRow();
    void placeEditor();
    void focusChanged(QWidget *old, QWidget *now);
    // Runs the project (or title) picker when its box was left empty or typed by hand.
    void pickerOnLeave(bool project);

    std::unique_ptr<Ui::TfrmDataEntry> ui;
    DayRecord m_day;          // flags, calendar references, recorder of the day shown
    int m_currentId = 0;      // the day shown; for a new day the identifier it expects
    int m_previousId = 0;     // the day shown before New (cancel goes back to it)
    bool m_changed = false;   // the changed mark
    QStringList m_missing;    // this month's working days up to today without a recorded day
    bool m_locked = false;    // see isLocked()
    QList<QLineEdit *> m_enterBoxes;
    // The line editor's identifiers: they change only when a picker returns or
    // the editor opens on a filled row.
    int m_projectId = 0;
    int m_titleId = 0;
    QString m_projectName;    // the name of m_projectId as picked or read from the row
    QString m_titleName;
    bool m_inPicker = false;
    bool m_quiet = false;     // focus moves made by the form itself
};
