#pragma once
// PersistentQuery: a reading query with persistent fields, the shape every
// picker of the system hands to the search-and-pick dialog (dialogs/ui/searchindataset.h).
//
// A query is a statement of the system's SQL (or, for in-memory lists, a loader
// function) plus a declared list of fields. Each field carries what a list of its
// rows needs to show it the way its own form does:
//   name          the result column it reads, matched without regard to case (PostgreSQL
//                 returns lower-case column names, SQLite the names as written);
//   displayLabel  the column title (the field name when empty);
//   displayWidth  the column width in characters;
//   visible       hidden fields (identifiers, passwords) are never listed, but can still
//                 be read, located and returned as a key;
//   displayText   optional: how a value reads on screen (the plain text otherwise).
//
// Opening runs the statement once and keeps all rows in memory: a snapshot. Close and
// open again (reopen()) to see current data. A query declared without fields takes one
// visible field per result column when it opens.
//
// A paged query (PersistentQuery::paged) is built from a page loader instead, for
// lists too long to hold: opening reads the first page only, fetchMore() appends the
// next, and the search texts and the sort order of the list (setSearch) go to the
// loader with every page, so filtering and sorting happen where the rows are stored.
// Its rows are those read so far; locate() looks among them only.
//
// Typical use in a store module (forms hold no SQL):
//
//   PersistentQuery ProjectStore::QrySelectProject()
//   {
//       PersistentQuery q(QStringLiteral("select ProjectDetailID, SahrhFaliat from ProjectDetailes"));
//       q.addField({QStringLiteral("ProjectDetailID"), {}, 10, false});
//       q.addField({QStringLiteral("SahrhFaliat"), QStringLiteral("..."), 40});
//       return q;
//   }
//
// and in the form:
//
//   m_qry.reopen();
//   QVariant id;
//   if (PickFromDataSet(m_qry, QStringLiteral("ProjectDetailID"), id) && m_qry.locate(QStringLiteral("ProjectDetailID"), id))
//       eProject->setText(m_qry.value(QStringLiteral("SahrhFaliat")).toString());

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>

// A failure of a query or of the dialogs working on one (a field that does not
// exist, a query without fields). Shown with its own text by the general error display.
class QueryError : public std::runtime_error {
public:
    explicit QueryError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What a paged query's loader is asked for: the rows that pass up to two search
// texts, in one order, from `offset`, at most `limit` of them. The texts follow
// SearchTerm and SearchFilter (dialogs/searchfilter.h): compared in their folded
// form, case-sensitive; an empty text imposes nothing.
struct PageTerm {
    enum Match { Prefix, Anywhere, Whole };
    QString field; // a field name
    QString text;
    Match match = Anywhere;

    bool operator==(const PageTerm &other) const = default;
};

struct PageRequest {
    PageTerm first;
    PageTerm second;
    bool useOr = false;
    QString sortField; // ascending by this field; empty: the list's own order
    int offset = 0;
    int limit = 0;

    bool operator==(const PageRequest &other) const = default;
};

struct PersistentField {
    QString name;
    QString displayLabel;
    int displayWidth = 10;
    bool visible = true;
    std::function<QString(const QVariant &)> displayText;

    QString title() const { return displayLabel.isEmpty() ? name : displayLabel; }
};

class PersistentQuery {
public:
    struct Result {
        QStringList columns;
        QList<QVariantList> rows;
    };
    using Loader = std::function<Result()>;
    using PageLoader = std::function<Result(const PageRequest &)>;

    PersistentQuery() = default;
    explicit PersistentQuery(const QString &statement, const QList<QPair<QString, QVariant>> &values = {});
    explicit PersistentQuery(Loader loader);
    // A paged query: each open reads the first pageSize rows the loader gives.
    static PersistentQuery paged(PageLoader loader, int pageSize = 200);
    bool isPaged() const { return bool(m_pageLoader); }
    int pageSize() const { return m_pageSize; }

    // The search texts and the sort field of a paged query (offset and limit are
    // ignored); used from the next open on.
    void setSearch(const PageRequest &search);
    PageRequest search() const { return m_search; }
    // Whether a paged query may have rows beyond those read (the last page was full).
    bool canFetchMore() const { return m_open && m_pageLoader && !m_atEnd; }
    // Reads the next page and appends its rows; returns how many were added.
    int fetchMore();

    // The statement's named values; used at the next open.
    void setValues(const QList<QPair<QString, QVariant>> &values) { m_values = values; }

    // Declares the fields, in the order in which lists show them.
    void addField(const PersistentField &field);
    void setFields(const QList<PersistentField> &fields);

    // Runs the statement (or the loader). A declared field missing from the result
    // throws QueryError; a database failure throws DbError.
    void open();
    void close();
    void reopen();
    bool isOpen() const { return m_open; }
    // How many times the statement has run: shows whether a list was read afresh.
    int openCount() const { return m_openCount; }

    // Fields: the declared ones, else (once open) one per result column.
    const QList<PersistentField> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    // Like fieldIndex, but a missing field throws QueryError "Field 'X' not found".
    int fieldByName(const QString &name) const;

    // Rows of the last open, each holding one value per field in field order.
    int rowCount() const { return int(m_rows.size()); }
    const QList<QVariantList> &rows() const { return m_rows; }
    QVariant value(int row, int field) const;

    // The current row (-1 when the query is empty or closed); opening moves to the first row.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // A value of the current row; null when there is none.
    QVariant value(const QString &fieldName) const;

    // Moves to the first row whose field equals value exactly (see sameValue);
    // returns false and leaves the current row when there is none.
    bool locate(const QString &fieldName, const QVariant &value);

    // Exact comparison of two values: nulls equal only nulls, numbers compare as
    // numbers, anything else by its plain text, case-sensitive.
    static bool sameValue(const QVariant &a, const QVariant &b);
    // A value as plain text (empty for null), the text that searching compares.
    static QString plainText(const QVariant &value);

private:
    QList<QVariantList> fieldRows(Result &&result);

    QString m_statement;
    QList<QPair<QString, QVariant>> m_values;
    Loader m_loader;
    PageLoader m_pageLoader;
    PageRequest m_search;
    int m_pageSize = 200;
    bool m_atEnd = true;
    QList<PersistentField> m_fields;
    bool m_declared = false;
    QList<QVariantList> m_rows;
    bool m_open = false;
    int m_current = -1;
    int m_openCount = 0;
};
