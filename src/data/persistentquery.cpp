/*
 * Loads a result into memory as rows of values and serves it by field name with a current-row
 * cursor. The rows come from one of three sources: a paged loader asked for one page at a time, a
 * loader function run once, or an SQL statement with bound values. open and fetchMore both pass
 * each result through fieldRows. fieldRows lays its columns out in the declared field order, or
 * keeps the result's own columns when no fields were declared. The lookups by name and locate
 * compare names without regard to case.
 */
#include "persistentquery.h"
#include "data/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

PersistentQuery::PersistentQuery(const QString &statement, const QList<QPair<QString, QVariant>> &values)
    : m_statement(statement), m_values(values)
{
}

PersistentQuery::PersistentQuery(Loader loader) : m_loader(std::move(loader)) {}

// The page size is clamped to at least 1, so a size of 0 or below becomes 1.
PersistentQuery PersistentQuery::paged(PageLoader loader, int pageSize)
{
    PersistentQuery q;
    q.m_pageLoader = std::move(loader);
    q.m_pageSize = qMax(1, pageSize);
    return q;
}

// Offset and limit are cleared here because open and fetchMore set their own for each page.
void PersistentQuery::setSearch(const PageRequest &search)
{
    m_search = search;
    m_search.offset = 0;
    m_search.limit = 0;
}

// The first call drops any fields taken from an earlier open's columns; later calls append.
void PersistentQuery::addField(const PersistentField &field)
{
    if (!m_declared) {
        m_fields.clear();
        m_declared = true;
    }
    m_fields.append(field);
}

void PersistentQuery::setFields(const QList<PersistentField> &fields)
{
    m_fields = fields;
    m_declared = true;
}

// Does nothing when the query is already open; reopen reloads. The page loader wins over the
// loader, which wins over the statement; with none of them the result is empty.
void PersistentQuery::open()
{
    if (m_open)
        return;
    Result result;
    if (m_pageLoader) {
        PageRequest request = m_search;
        request.offset = 0;
        request.limit = m_pageSize;
        result = m_pageLoader(request);
        // Only a short page ends the data. A full page, say 50 rows of 50, leaves m_atEnd false,
        // so the next page is still asked for even if it turns out empty.
        m_atEnd = result.rows.size() < m_pageSize;
    } else if (m_loader) {
        result = m_loader();
    } else if (!m_statement.isEmpty()) {
        QSqlQuery q = Database::run(m_statement, m_values);
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            result.columns << rec.fieldName(i);
        while (q.next()) {
            QVariantList row;
            row.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                row << q.value(i);
            result.rows << row;
        }
    }

    // With no declared fields, the fields copy the result's columns in order, so fieldRows takes
    // the identity path.
    if (!m_declared) {
        m_fields.clear();
        for (const QString &c : std::as_const(result.columns))
            m_fields.append(PersistentField{c});
    }
    m_rows = fieldRows(std::move(result));
    m_open = true;
    ++m_openCount;
    m_current = m_rows.isEmpty() ? -1 : 0;
}

// Asks for the page that follows the rows already held: with 100 rows and a page size of 50, the
// request is offset 100, limit 50.
int PersistentQuery::fetchMore()
{
    if (!canFetchMore())
        return 0;
    PageRequest request = m_search;
    request.offset = int(m_rows.size());
    request.limit = m_pageSize;
    Result result = m_pageLoader(request);
    m_atEnd = result.rows.size() < m_pageSize;
    const QList<QVariantList> more = fieldRows(std::move(result));
    m_rows.append(more);
    // Puts the cursor on the first row when the query opened empty and this page brought rows.
    if (m_current < 0 && !m_rows.isEmpty())
        m_current = 0;
    return int(more.size());
}

// Throws QueryError when a declared field has no column. When every field maps to the column at
// its own position, the rows are moved out unchanged. Otherwise each row is rebuilt in field
// order.
QList<QVariantList> PersistentQuery::fieldRows(Result &&result)
{
    // Each field reads the result column of its name, whatever case the store gave it.
    QList<int> source;
    source.reserve(m_fields.size());
    for (const PersistentField &f : std::as_const(m_fields)) {
        int found = -1;
        for (int i = 0; i < result.columns.size(); ++i) {
            if (result.columns.at(i).compare(f.name, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0)
            throw QueryError(QStringLiteral("Field '%1' not found").arg(f.name));
        source << found;
    }
    bool identity = source.size() == result.columns.size();
    for (int i = 0; identity && i < source.size(); ++i)
        identity = source.at(i) == i;

    if (identity)
        return std::move(result.rows);
    QList<QVariantList> rows;
    rows.reserve(result.rows.size());
    for (const QVariantList &r : std::as_const(result.rows)) {
        QVariantList row;
        row.reserve(source.size());
        for (int i : std::as_const(source))
            row << r.value(i);
        rows << row;
    }
    return rows;
}

// Keeps the fields and the declared state, so the next open maps columns the same way.
void PersistentQuery::close()
{
    m_rows.clear();
    m_atEnd = true;
    m_open = false;
    m_current = -1;
}

void PersistentQuery::reopen()
{
    close();
    open();
}

int PersistentQuery::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int PersistentQuery::fieldByName(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw QueryError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

// Returns a null QVariant for a row outside the loaded rows, and QList::value does the same for a
// field out of range.
QVariant PersistentQuery::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(field);
}

void PersistentQuery::setCurrentRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_current = row;
}

// Throws for an unknown name even when no row is current; with the cursor at -1 the value is null.
QVariant PersistentQuery::value(const QString &fieldName) const { return value(m_current, fieldByName(fieldName)); }

// Moves the cursor to the first matching row; when no row matches, the cursor stays where it was.
bool PersistentQuery::locate(const QString &fieldName, const QVariant &value)
{
    const int f = fieldByName(fieldName);
    for (int r = 0; r < m_rows.size(); ++r) {
        if (sameValue(m_rows.at(r).value(f), value)) {
            m_current = r;
            return true;
        }
    }
    return false;
}

namespace {
bool isInteger(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &v)
{
    const int id = v.metaType().id();
    return isInteger(v) || id == QMetaType::Double || id == QMetaType::Float;
}
} // namespace

// Null equals only null. Integers of any width compare as 64-bit, and mixed numbers compare as
// double, so 5 equals 5.0. Anything else compares as text, so the string "5" equals the integer 5.
bool PersistentQuery::sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isInteger(a) && isInteger(b))
        return a.toLongLong() == b.toLongLong();
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return plainText(a) == plainText(b);
}

QString PersistentQuery::plainText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    return value.toString();
}
