/*
 * Ties a table view and a record set together in both directions. The set's scroll and reset
 * signals select its current row in the view, and a row the user selects is passed to moveTo. A
 * shared syncing flag marks selections made by show, so the view's handler does not feed them
 * back. A refused move puts the selection back on the set's current row.
 */
#include "recordview.h"

#include "masterdata/recordset.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <memory>

void bindRecordView(QTableView *view, RecordSet *recordSet)
{
    view->setModel(recordSet);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    auto syncing = std::make_shared<bool>(false);
    QPointer<QTableView> v(view);
    auto show = [v, recordSet, syncing] {
        if (!v)
            return;
        *syncing = true;
        const int row = recordSet->current();
        if (row < 0) {
            v->selectionModel()->clear();
        } else {
            // The current column is kept; if it is hidden, the first shown column is used, or the
            // last column when all are hidden.
            int column = v->currentIndex().isValid() ? v->currentIndex().column() : -1;
            if (column < 0 || v->isColumnHidden(column)) {
                column = 0;
                while (column < recordSet->columnCount() - 1 && v->isColumnHidden(column))
                    ++column;
            }
            const QModelIndex at = recordSet->index(row, column);
            v->selectionModel()->setCurrentIndex(
                at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            v->scrollTo(at);
        }
        *syncing = false;
    };
    QObject::connect(recordSet, &RecordSet::scrolled, view, show);
    QObject::connect(recordSet, &QAbstractItemModel::modelReset, view, show);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [recordSet, syncing, show, view](const QModelIndex &now, const QModelIndex &) {
                         // Only changes to a row other than the current one, not made by show, are
                         // acted on.
                         if (*syncing || !now.isValid() || now.row() == recordSet->current())
                             return;
                         if (!recordSet->moveTo(now.row())) {
                             show();
                             // A mouse press selects after this signal; put the row back after it too.
                             QTimer::singleShot(0, view, show);
                         }
                     });
    show();
}
