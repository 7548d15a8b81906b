/*
 * Builds a table view on a record set that follows the set's current record through
 * bindRecordView, accepts no edits, has no row header, and hides each column whose field is not in
 * shownFields (compared ignoring case).
 */
#include "readonlygrid.h"

#include "masterdata/recordset.h"
#include "recordview.h"

#include <QHeaderView>
#include <QTableView>

QTableView *createReadOnlyGrid(RecordSet *recordSet, const QStringList &shownFields, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    bindRecordView(grid, recordSet);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < recordSet->columnCount(); ++c)
        grid->setColumnHidden(c, !shownFields.contains(recordSet->fields().at(c), Qt::CaseInsensitive));
    return grid;
}
