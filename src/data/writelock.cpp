#include "writelock.h"
#include "data/database.h"

#include <QSqlQuery>

void WriteLock::timesheet()
{
    if (Database::dialect() == Dialect::PostgreSQL) {
        // LOCK cannot be prepared.
        QSqlQuery q(Database::connection());
        if (!q.exec(QStringLiteral("LOCK TABLE TimeSheetMasters IN SHARE ROW EXCLUSIVE MODE")))
            throw Database::error(q.lastError());
    } else {
        // A write statement takes the file's write lock (waiting up to the busy
        // timeout) even when it matches no row.
        Database::run(QStringLiteral("UPDATE TimeSheetMasters SET Kari = Kari WHERE TimeSheetMsID < 0"));
    }
}
