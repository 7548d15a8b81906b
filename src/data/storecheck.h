#pragma once
// What `dorv-admin check` looks at: the store's own integrity, the schema
// version, and the references the system keeps by value (an allocation row's
// day, a day's calendar day, one day per person and date). Reads only.

#include "database.h"

#include <QList>
#include <QString>

namespace StoreCheck {

struct Finding {
    QString what;  // the kind of fault
    QString where; // the table and the rows or keys concerned
};

struct Report {
    int schemaVersion = 0;
    QList<Finding> findings; // empty: nothing wrong
    QStringList passed;      // what was looked at and found sound
};

// Opens its own connection to `store`, upgrades nothing and writes nothing.
// At most `limit` findings of each kind are listed; the count says how many
// there were. Throws DbError when the store cannot be opened at all.
Report run(const StoreLocation &store, int limit = 20);
}
