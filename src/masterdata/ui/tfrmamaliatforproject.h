#pragma once
// The allocation titles form: the project types, the titles of the current type
// (same company and type) in a working copy, the two commute-flag actions of the
// titles' context menu, and the save that writes the flags back by key.
// Leaving a type or the form with unsaved flag changes asks first.

#include <QDialog>

class ActivityPartsCopy;
class DbNavigator;
class QAction;
class QMenu;
class QTableView;
class RecordSet;
class TWSpeedButton;

class TfrmAmaliatForProject : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAmaliatForProject(QWidget *parent = nullptr);

    void FormCreate();
    void FormClose();
    void qryKindProjectAfterScroll(); // reload the titles of the current type
    void AcSetAyzbZahabExecute();
    void acCancelAyabZahabExecute();
    void acApplyUpdateExecute();      // the save

    RecordSet *qryKindProject() const { return m_kinds; }
    ActivityPartsCopy *cdsActivityParts() const { return m_titles; }

    void done(int result) override;

private:
    // True when nothing unsaved would be lost, or the user agrees to lose it.
    bool confirmDiscard();

    RecordSet *m_kinds;
    ActivityPartsCopy *m_titles;
    QTableView *DBGrid1;
    QTableView *DBGrid2;
    DbNavigator *DBNavigator1;
    TWSpeedButton *Button1;
    QMenu *PopupMenu1;
    QAction *AcSetAyzbZahab;
    QAction *acCancelAyabZahab;
    QAction *acApplyUpdate;
};
