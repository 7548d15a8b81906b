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

// Creates the tables of an empty database, or upgrades an older one. A database
// whose tables were made outside the system (no version row) is taken as version 1.
void ensure();

// The column type as written in a CREATE TABLE for a store.
QString columnSql(const Column &column, Dialect dialect);
}
