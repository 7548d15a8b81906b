#include "statement.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDriver>
#include <QSqlError>
#include <limits>
#include <sqlite3.h>

// A SQLite statement prepared once on the connection's own handle. The Qt
// driver rebuilds a statement's record (a field per column, with its name and
// declared type) and converts every column of every row on each run; read
// through the handle a run costs what SQLite's own step costs.
struct Statement::Native {
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    QHash<QString, int> parameters;     // ":Name" -> index
    QHash<QString, int> columns;        // lower-case name -> index
    int columnCountSeen = -1;
    bool pendingRow = false; // exec stepped onto the first row
    bool onRow = false;
    bool ran = false; // stepped since its last reset
    int changes = 0;

    ~Native() { sqlite3_finalize(stmt); }
};

namespace {
struct Kept {
    QHash<QString, QList<QSqlQuery>> idleQueries;           // PostgreSQL, by text
    QHash<QString, QList<Statement::Native *>> idleNative; // SQLite, by text
    quint64 generation = 1; // a new one for each connection
};

Kept &kept()
{
    static Kept k;
    return k;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("The SQLite driver hands out no handle"));
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.constData());
    if (!h)
        throw DbError(QStringLiteral("The SQLite connection is not open"));
    return h;
}

// The error as the Qt driver reports it, so that Database::error tells the
// same kinds apart (read-only, busy, unique) with the same texts.
DbError sqliteError(sqlite3 *db, const QString &driverText, const QString &context)
{
    const QSqlError e(driverText, QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                      QString::number(sqlite3_extended_errcode(db)));
    return Database::error(e, context);
}

// Null as Qt's drivers see it: a Qt 6 variant holding a null text is not
// itself null, yet the drivers bind it as NULL, and both stores must keep the
// same value for the same save.
bool boundAsNull(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

void bindSqlite(Statement::Native *n, int index, const QVariant &v, const QString &text)
{
    int rc = SQLITE_OK;
    if (index <= 0)
        return; // a name the statement does not use, as the Qt driver ignores it
    // Values bound for the next run of a statement still on a row of its last
    // one: SQLite takes them only once the statement is reset.
    if (n->ran) {
        sqlite3_reset(n->stmt);
        n->ran = n->pendingRow = n->onRow = false;
    }
    if (boundAsNull(v)) {
        rc = sqlite3_bind_null(n->stmt, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(n->stmt, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(n->stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(n->stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(n->stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(n->stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw sqliteError(n->db, QStringLiteral("Unable to bind parameters"), text.simplified());
}

// One step; true on a row. A failed step resets the statement, so the error
// ends its run (and a write's implicit transaction) at once.
bool stepSqlite(Statement::Native *n, const QString &text)
{
    const int rc = sqlite3_step(n->stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        n->changes = sqlite3_changes(n->db);
        return false;
    }
    const DbError e = sqliteError(n->db, QStringLiteral("Unable to fetch row"), text.simplified());
    sqlite3_reset(n->stmt);
    throw e;
}
} // namespace

const SqlDialect &SqlDialect::of(Dialect dialect)
{
    static const SqlDialect sqlite(Dialect::SQLite);
    static const SqlDialect postgres(Dialect::PostgreSQL);
    return dialect == Dialect::PostgreSQL ? postgres : sqlite;
}

const SqlDialect &SqlDialect::current() { return of(Database::dialect()); }

QString SqlDialect::realDivision(const QString &numerator, const QString &denominator)
{
    return QStringLiteral("%1 * 1.0 / %2").arg(numerator, denominator);
}

QString SqlDialect::nextDayIdStatement() const
{
    // Writers of different persons run at once on PostgreSQL, so the largest
    // identifier plus one is no longer safe there (and under row security a
    // clerk would not even see the largest one): the key's own sequence is.
    if (isPostgres())
        return QStringLiteral("select nextval(pg_get_serial_sequence('timesheetmasters', 'timesheetmsid'))");
    return QString();
}

QString SqlDialect::expectedDayIdStatement() const
{
    if (isPostgres())
        return QStringLiteral(
            "select greatest(coalesce((select max(TimeSheetMsID) from TimeSheetMasters), 0),"
            " coalesce(pg_sequence_last_value(pg_get_serial_sequence('timesheetmasters', 'timesheetmsid')::regclass),"
            " 0)) + 1");
    return QStringLiteral("select coalesce(max(TimeSheetMsID), 0) + 1 from TimeSheetMasters");
}

QString SqlDialect::containsText(const QString &haystack, const QString &needle) const
{
    const QString form = isPostgres() ? QStringLiteral("strpos(%1, %2) > 0") : QStringLiteral("instr(%1, %2) > 0");
    return form.arg(haystack, needle);
}

QString SqlDialect::textAsInteger(const QString &column) const
{
    if (isPostgres())
        return QStringLiteral("(case when %1 ~ '^[0-9]{1,18}$' then cast(%1 as bigint) else 0 end)").arg(column);
    return QStringLiteral("coalesce(cast(%1 as integer), 0)").arg(column);
}

Statement::Statement(const QString &text) : m_text(text)
{
    QSqlDatabase db = Database::connection(); // opens the connection (and may renew the generation)
    Kept &k = kept();
    m_generation = k.generation;
    if (Database::dialect() == Dialect::SQLite) {
        auto it = k.idleNative.find(text);
        if (it != k.idleNative.end() && !it->isEmpty()) {
            m_native = it->takeLast();
        } else {
            auto n = std::make_unique<Native>();
            n->db = sqliteHandle(db);
            const QByteArray utf8 = text.toUtf8();
            if (sqlite3_prepare_v3(n->db, utf8.constData(), int(utf8.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                                   &n->stmt, nullptr) != SQLITE_OK)
                throw sqliteError(n->db, QStringLiteral("Unable to execute statement"), text.simplified());
            m_native = n.release();
        }
    } else {
        auto it = k.idleQueries.find(text);
        if (it != k.idleQueries.end() && !it->isEmpty()) {
            m_query = it->takeLast();
        } else {
            m_query = QSqlQuery(db);
            // The driver reads a forward-only result row by row (a round of the
            // protocol per row) and drops it when another statement runs; the
            // whole result in one answer is both faster and safe to nest.
            m_query.setForwardOnly(false);
            if (!m_query.prepare(text))
                throw Database::error(m_query.lastError(), text.simplified());
        }
    }
    m_live = true;
}

Statement::Statement(Statement &&other) noexcept
    : m_text(std::move(other.m_text)), m_query(std::move(other.m_query)), m_native(other.m_native),
      m_generation(other.m_generation), m_live(other.m_live)
{
    other.m_native = nullptr;
    other.m_live = false;
}

Statement::~Statement()
{
    if (!m_live)
        return;
    Kept &k = kept();
    const bool same = m_generation == k.generation;
    if (m_native) {
        // Reset, so a read left halfway holds no read transaction open.
        sqlite3_reset(m_native->stmt);
        sqlite3_clear_bindings(m_native->stmt);
        m_native->ran = m_native->pendingRow = m_native->onRow = false;
        if (same)
            k.idleNative[m_text].append(m_native);
        else
            delete m_native;
        return;
    }
    m_query.finish();
    if (same && Database::isOpen())
        k.idleQueries[m_text].append(std::move(m_query));
}

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    if (m_native) {
        auto it = m_native->parameters.constFind(name);
        if (it == m_native->parameters.constEnd())
            it = m_native->parameters.insert(
                name, sqlite3_bind_parameter_index(m_native->stmt, (QLatin1Char(':') + name).toUtf8().constData()));
        bindSqlite(m_native, *it, value, m_text);
    } else {
        m_query.bindValue(QLatin1Char(':') + name, value);
    }
    return *this;
}

Statement &Statement::bindAt(int position, const QVariant &value)
{
    if (m_native)
        bindSqlite(m_native, position + 1, value, m_text);
    else
        m_query.bindValue(position, value);
    return *this;
}

Statement Statement::run(const QString &text, const QList<QPair<QString, QVariant>> &values)
{
    Statement q(text);
    for (const auto &v : values)
        q.bind(v.first, v.second);
    q.exec();
    return q;
}

Statement &Statement::exec()
{
    if (m_native) {
        sqlite3_reset(m_native->stmt);
        m_native->changes = 0;
        m_native->onRow = false;
        m_native->ran = true;
        m_native->pendingRow = stepSqlite(m_native, m_text);
        return *this;
    }
    if (!m_query.exec())
        throw Database::error(m_query.lastError(), m_text.simplified());
    return *this;
}

bool Statement::next()
{
    if (!m_native)
        return m_query.next();
    if (m_native->pendingRow) {
        m_native->pendingRow = false;
        m_native->onRow = true;
        return true;
    }
    if (!m_native->onRow)
        return false; // no row, or the last was read
    m_native->onRow = stepSqlite(m_native, m_text);
    return m_native->onRow;
}

QVariant Statement::value(int index) const
{
    if (!m_native)
        return m_query.value(index);
    if (!m_native->onRow || index < 0 || index >= sqlite3_column_count(m_native->stmt))
        return QVariant();
    sqlite3_stmt *st = m_native->stmt;
    switch (sqlite3_column_type(st, index)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(st, index);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, index));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, index)),
                                   sqlite3_column_bytes(st, index)));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, index));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(st, index)));
    }
    }
}

namespace {
// The SQLite statement when it stands on a row that has the column; else the
// typed reads go the way of value().
sqlite3_stmt *nativeColumn(const Statement::Native *n, int index)
{
    return n && n->onRow && index >= 0 && index < sqlite3_column_count(n->stmt) ? n->stmt : nullptr;
}
} // namespace

qint64 Statement::integer(int index) const
{
    if (sqlite3_stmt *st = nativeColumn(m_native, index); st && sqlite3_column_type(st, index) == SQLITE_INTEGER)
        return sqlite3_column_int64(st, index);
    return value(index).toLongLong();
}

QString Statement::text(int index) const
{
    if (sqlite3_stmt *st = nativeColumn(m_native, index)) {
        switch (sqlite3_column_type(st, index)) {
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, index)),
                                     sqlite3_column_bytes(st, index));
        case SQLITE_NULL:
            return QString();
        default:
            break;
        }
    }
    return value(index).toString();
}

QVariant Statement::plainValue(int index) const
{
    if (sqlite3_stmt *st = nativeColumn(m_native, index)) {
        switch (sqlite3_column_type(st, index)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 n = sqlite3_column_int64(st, index);
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return QVariant(int(n));
            return QVariant(qlonglong(n));
        }
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, index)),
                                              sqlite3_column_bytes(st, index)));
        default:
            break;
        }
        return value(index);
    }
    const QVariant v = value(index);
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong n = v.toLongLong();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? QVariant(int(n)) : v;
    }
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong n = v.toULongLong();
        return n <= qulonglong(std::numeric_limits<int>::max()) ? QVariant(int(n)) : v;
    }
    default:
        return v;
    }
}

QVariant Statement::value(const QString &column) const
{
    if (!m_native)
        return m_query.value(column);
    const int count = sqlite3_column_count(m_native->stmt);
    if (count != m_native->columnCountSeen) { // first use, or the schema changed under it
        m_native->columns.clear();
        for (int i = count - 1; i >= 0; --i) // the first of a name wins
            m_native->columns.insert(QString::fromUtf8(sqlite3_column_name(m_native->stmt, i)).toLower(), i);
        m_native->columnCountSeen = count;
    }
    const auto it = m_native->columns.constFind(column.toLower());
    return it == m_native->columns.constEnd() ? QVariant() : value(*it);
}

int Statement::rowsAffected() const
{
    return m_native ? m_native->changes : m_query.numRowsAffected();
}

QVariant Statement::scalar()
{
    return next() ? value(0) : QVariant();
}

void Statement::forgetAll()
{
    Kept &k = kept();
    for (const QList<Native *> &l : std::as_const(k.idleNative))
        qDeleteAll(l);
    k.idleNative.clear();
    k.idleQueries.clear();
    ++k.generation;
}

int Statement::keptCount()
{
    int n = 0;
    for (const QList<QSqlQuery> &l : std::as_const(kept().idleQueries))
        n += int(l.size());
    for (const QList<Native *> &l : std::as_const(kept().idleNative))
        n += int(l.size());
    return n;
}
