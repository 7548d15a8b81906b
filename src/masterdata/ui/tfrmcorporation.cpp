/*
 * A read-only dialog that lists the project types read from MasterDataStore in a grid, with a
 * navigator that offers only moves. FormCreate fills the set when the dialog is built, and done
 * empties it through FormClose before closing.
 */
#include "tfrmcorporation.h"

#include "dbnavigator.h"
#include "masterdata/masterdatastore.h"
#include "masterdata/recordset.h"
#include "readonlygrid.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

TfrmCorporation::TfrmCorporation(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCorporation"));
    setWindowTitle(QStringLiteral(" انواع پروژه"));
    setLayoutDirection(Qt::RightToLeft);
    resize(420, 360);

    m_table = new RecordSet(MasterDataStore::kindProjectFields(), this);
    m_table->setObjectName(QStringLiteral("tbKindProjects"));
    // Editing is switched off on the set, and the navigator has no post or delete buttons, so rows
    // cannot change from this window.
    m_table->setCanModify(false);
    m_table->setLabel(QStringLiteral("KindProjectCode"), QStringLiteral("کد نوع پروژه"));
    m_table->setLabel(QStringLiteral("KindProjectTitle"), QStringLiteral("نوع پروژه"));

    auto *layout = new QVBoxLayout(this);
    DBGrid1 = createReadOnlyGrid(m_table, {QStringLiteral("KindProjectCode"), QStringLiteral("KindProjectTitle")}, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBNavigator1 = new DbNavigator(DbNavigator::Moves, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setRecordSet(m_table);
    layout->addWidget(DBGrid1);
    layout->addWidget(DBNavigator1);

    FormCreate();
}

void TfrmCorporation::FormCreate()
{
    // Clearing before setRows makes a repeated FormCreate replace the rows instead of adding to
    // them.
    m_table->clear();
    m_table->setRows(MasterDataStore::qryKindProject());
}

void TfrmCorporation::FormClose() { m_table->clear(); }

void TfrmCorporation::done(int result)
{
    // The set is emptied on every close path, whatever the result.
    FormClose();
    QDialog::done(result);
}
