#pragma once
// The project types window: a read-only list of KindProjects with a navigator.
// Rows come from outside the program; nothing here writes.

#include <QDialog>

class DbNavigator;
class QTableView;
class RecordSet;

class TfrmCorporation : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCorporation(QWidget *parent = nullptr);

    void FormCreate(); // reads the table as it is now
    void FormClose();

    RecordSet *tbKindProjects() const { return m_table; }

    void done(int result) override;

private:
    RecordSet *m_table;
    QTableView *DBGrid1;
    DbNavigator *DBNavigator1;
};
