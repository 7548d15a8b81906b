#pragma once
// The read-only list grids of the master-data windows.

#include <QStringList>

class QTableView;
class QWidget;
class RecordSet;

// A grid that shows only `shownFields` of the set, in the set's field order, and
// offers no way to edit.
QTableView *createReadOnlyGrid(RecordSet *recordSet, const QStringList &shownFields, QWidget *parent);
