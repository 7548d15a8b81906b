#pragma once
// Copying a whole store: to an empty store of either kind (moving an office to a
// server, restoring a backup), and a consistent backup into a new SQLite file
// while others keep working.

#include "database.h"

#include <QList>
#include <QString>
#include <functional>

namespace StoreCopy {

// Rows done so far and the total expected; called now and then during long work.
using Progress = std::function<void(qint64 done, qint64 total)>;

struct TableSummary {
    QString table;
    qint64 rows = 0;
    QString checksum; // order-independent digest of the rows, the same on both stores
};

// Copies every table of this system from `source` into `target`, identifiers
// kept. The source is read in one snapshot; the rows are written in one
// transaction on the target, its key counters set past the copied keys, and
// the row count and checksum of every table read back and compared before the
// commit. The target must be empty: no tables, or this system's schema with no
// rows. A SQLite target is built under a temporary name beside it and renamed
// when complete. The shared connection is left closed. Throws DbError.
QList<TableSummary> copy(const StoreLocation &source, const StoreLocation &target,
                         const Progress &progress = {});

// A consistent copy of `source` into the new SQLite file `file` (which must not
// exist): SQLite's VACUUM INTO for a SQLite store, copy() for a server store.
// Written under a temporary name beside `file` and renamed when complete.
void backup(const StoreLocation &source, const QString &file, const Progress &progress = {});

// The order-independent checksum of one table as read through `db`.
TableSummary summarize(QSqlDatabase db, const QString &table);
}
