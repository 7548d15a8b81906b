#pragma once
// Statements of the shared connection that are prepared once and reused.
//
// The text is taken as it stands: it is written so that both stores accept
// it (LIMIT, booleans bound as parameters, Year and Month as plain names,
// real division written as "* 1.0 /"). What truly differs between the stores
// is asked of SqlDialect once, when a statement's text is composed, never by
// rewriting text on every call.
//
// The connection keeps its prepared statements by text. A Statement takes
// one for as long as it lives and gives it back, reset, when it ends, so a
// statement nested in a read of the same text gets one of its own and a
// SQLite read never keeps a read transaction open after its caller is done.

#include "data/database.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class SqlDialect {
public:
    static const SqlDialect &of(Dialect dialect);
    // The shared connection's.
    static const SqlDialect &current();

    Dialect kind() const { return m_kind; }
    bool isPostgres() const { return m_kind == Dialect::PostgreSQL; }

    // "col_a * 1.0 / col_b": real division on both stores (SQLite divides
    // integers as integers).
    static QString realDivision(const QString &numerator, const QString &denominator);

    // The statement that hands out the next day identifier, or an empty text
    // where the store has no sequence and the save reads the largest one under
    // its write lock instead.
    QString nextDayIdStatement() const;
    // The expected identifier of the next new day, for display.
    QString expectedDayIdStatement() const;
    // "needle occurs in haystack", case-sensitive (SQLite's LIKE is not, and
    // would read % and _ in the needle as wildcards).
    QString containsText(const QString &haystack, const QString &needle) const;
    // A text column's value as a whole number, for ordering: 0 where it holds
    // no digits only (PostgreSQL refuses to cast such a text).
    QString textAsInteger(const QString &column) const;

private:
    explicit SqlDialect(Dialect kind) : m_kind(kind) {}
    Dialect m_kind;
};

class Statement {
public:
    // Takes the connection's prepared statement of this text (preparing it the
    // first time). Throws DbError with the driver's text and the statement.
    explicit Statement(const QString &text);
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) = delete;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    // Binds ":name" (the name without its colon).
    Statement &bind(const QString &name, const QVariant &value);
    // Binds the position-th "?" (from 0).
    Statement &bindAt(int position, const QVariant &value);
    // Executes with the values bound; throws DbError.
    Statement &exec();
    // A read with its named values bound and executed, to be walked once.
    static Statement run(const QString &text, const QList<QPair<QString, QVariant>> &values);

    // The next row; false after the last. Throws DbError.
    bool next();
    // A column of the current row: integers as int where they fit (as the
    // PostgreSQL driver hands an integer column; qlonglong beyond), null as a
    // null text, as the Qt drivers hand it.
    QVariant value(int index) const;
    // By column name, without regard to case; an invalid value when none.
    QVariant value(const QString &column) const;
    // Typed reads of a column of the current row, for callers that read many
    // cells: on SQLite they take the value from the statement itself, with no
    // QVariant on the way.
    // What value(index).toLongLong() gives.
    qint64 integer(int index) const;
    // What value(index).toString() gives: a null text for null.
    QString text(int index) const;
    // A value to keep in memory: as value() gives it, except that integers of
    // any width come as int where they fit (qlonglong beyond) and null comes
    // as an invalid value rather than a null text.
    QVariant plainValue(int index) const;
    // The rows a write changed.
    int rowsAffected() const;
    // The first column of the first row, or an invalid value when none.
    QVariant scalar();

    // Drops every kept statement of the shared connection (it is closing).
    static void forgetAll();
    // How many statements the shared connection keeps prepared.
    static int keptCount();

    struct Native; // a SQLite statement on the connection's own handle

private:
    QString m_text;
    QSqlQuery m_query;          // PostgreSQL: through the Qt driver
    Native *m_native = nullptr; // SQLite
    quint64 m_generation = 0;
    bool m_live = false;
};
