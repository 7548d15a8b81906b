#include "writelock.h"
#include "data/database.h"
#include "data/statement.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
// The advisory locks' key space (the first of two 32-bit keys); the second is
// 0 for the store-wide lock and the hash of a person code for a person's.
constexpr int kDaysClass = 7401310;
}

void WriteLock::timesheet()
{
    if (Database::dialect() == Dialect::PostgreSQL) {
        Statement wide(QStringLiteral("select pg_advisory_xact_lock(:Class, 0)"));
        wide.bind(QStringLiteral("Class"), kDaysClass).exec();
        // LOCK cannot be prepared.
        QSqlQuery q(Database::connection());
        if (!q.exec(QStringLiteral("LOCK TABLE TimeSheetMasters IN SHARE ROW EXCLUSIVE MODE")))
            throw Database::error(q.lastError());
    } else {
        // A write statement takes the file's write lock (waiting up to the busy
        // timeout) even when it matches no row.
        Statement q(QStringLiteral("update TimeSheetMasters set Kari = Kari where TimeSheetMsID < 0"));
        q.exec();
    }
}

void WriteLock::persons(const QStringList &personCodes)
{
    if (Database::dialect() != Dialect::PostgreSQL) {
        timesheet();
        return;
    }
    QStringList keys;
    for (const QString &p : personCodes)
        if (!keys.contains(p.toLower()))
            keys << p.toLower();
    std::sort(keys.begin(), keys.end());
    // One round trip: the shared store-wide lock, then each person's in order.
    QString text = QStringLiteral("select pg_advisory_xact_lock_shared(:Class, 0)");
    for (qsizetype i = 0; i < keys.size(); ++i)
        text += QStringLiteral(", pg_advisory_xact_lock(:Class, hashtext(:P%1))").arg(i);
    Statement q(text);
    q.bind(QStringLiteral("Class"), kDaysClass);
    for (qsizetype i = 0; i < keys.size(); ++i)
        q.bind(QStringLiteral("P%1").arg(i), keys[i]);
    q.exec();
}
