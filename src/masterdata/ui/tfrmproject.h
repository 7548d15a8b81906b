#pragma once
// The projects window: a read-only list of ProjectDetailes with each project's
// type title looked up in memory, and a navigator. Nothing here writes.

#include <QDialog>
#include <QHash>

class DbNavigator;
class QTableView;
class RecordSet;

class TfrmProject : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProject(QWidget *parent = nullptr);

    void FormCreate(); // the type titles first, then the projects
    void FormClose();
    void DBGrid1DblClick() {} // a double click does nothing

    RecordSet *tbProjectDetailes() const { return m_table; }
    // The derived column: the type's title, up to 150 characters; empty without a type.
    QString SharhNoeeProject(const QVariant &kindProjectId) const;

    void done(int result) override;

private:
    RecordSet *m_table;
    QHash<int, QString> m_kindTitles; // the lookup query's rows
    QTableView *DBGrid1;
    DbNavigator *DBNavigator1;
};
