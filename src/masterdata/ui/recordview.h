#pragma once
// Shows a RecordSet in a grid and keeps the grid's current row and the set's
// current record the same: moving in the grid moves the set (a refused move puts
// the grid back), and a move of the set moves the grid.

class QTableView;
class RecordSet;

void bindRecordView(QTableView *view, RecordSet *recordSet);
