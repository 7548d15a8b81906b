#pragma once
// The tables of the system, declared once and rendered for each store, with a
// version row and numbered upgrade steps so an existing database is upgraded in place.

#include "database.h"
#include <QList>
#include <QString>

namespace Schema {

enum class ColumnType { AutoKey, Integer, SmallInt, Byte, Text, Memo, Boolean };

struct Column {
    QString name;
    ColumnType type;
    int length = 0; // Text only
};

struct Table {
    QString name;
    QList<Column> columns;
};

// Every table of the system, columns in their stored order.
const QList<Table> &tables();
const Table &table(const QString &name);

// The schema version this program writes.
int currentVersion();

// The table whose one row holds a store's schema version.
QString versionTableName();
// The table of the days' version numbers (TimeSheetMsID, Version), kept
// beside TimeSheetMasters and not among tables(): a copy starts them afresh.
QString dayVersionsTableName();

// On PostgreSQL, which database role is which user (step 9); not copied with
// the data, since roles belong to the server (accounts/pgroles.h).
QString roleTableName();
// What step 9 runs on PostgreSQL: the store's server-side security, which
// lives with the accounts (PgRoles::installSecurity registers itself, since
// this layer is below them).
using SecurityInstaller = void (*)();
void setSecurityInstaller(SecurityInstaller install);

// Run on every open; writes nothing unless an upgrade is due. Refuses, with a
// message that names the store, a store that is not this system's database (no
// version row: empty, another program's, or an older program's tables not yet
// taken over) and one whose version is newer than this program's. An older
// version of this system's schema is upgraded in place.
void check();

// check() without the upgrade: an older version of this system's schema is
// accepted as it stands (Database::openAsStored).
void checkWithoutUpgrade();

// What `dorv-admin init` runs (through Database::initialize): creates the schema
// in an empty store, adopts a store that has all of the tables an older program
// kept but no version row, and upgrades an older version. Refuses another
// program's database and a newer version, changing nothing.
void initialize();

// Every person and date with more than one stored day, one line each:
// "person yyyy/mm/dd: identifiers 4, 9". Empty when the days are unique.
QStringList duplicateDays();

// The column type as written in a CREATE TABLE for a store.
QString columnSql(const Column &column, Dialect dialect);
}
