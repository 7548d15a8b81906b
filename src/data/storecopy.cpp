#include "storecopy.h"
#include "schema.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sqlite3.h>

namespace StoreCopy {
namespace {
const QString kSourceConnection = QStringLiteral("dorv-copy-source");
const QString kProbeConnection = QStringLiteral("dorv-copy-probe");

QString columnList(const Schema::Table &t)
{
    QStringList names;
    for (const Schema::Column &c : t.columns)
        names << c.name;
    return names.join(QStringLiteral(", "));
}

bool isNumeric(Schema::ColumnType type)
{
    using T = Schema::ColumnType;
    return type == T::AutoKey || type == T::Integer || type == T::SmallInt || type == T::Byte;
}

// One stored value in the form both stores agree on: SQLite keeps Booleans as
// 0/1 and may hand back a number as text; PostgreSQL has true Booleans. The
// canonical text feeds the checksum, the value is what is written.
struct Value {
    QVariant bind;
    QByteArray canonical;
};

Value normalize(const Schema::Table &t, const Schema::Column &c, const QVariant &v)
{
    if (v.isNull())
        return {QVariant(), QByteArrayLiteral("\x01")};
    if (c.type == Schema::ColumnType::Boolean) {
        bool flag = false;
        if (v.typeId() == QMetaType::Bool) {
            flag = v.toBool();
        } else {
            bool ok = false;
            flag = v.toLongLong(&ok) != 0;
            if (!ok)
                flag = v.toBool();
        }
        return {QVariant(flag), flag ? QByteArrayLiteral("b1") : QByteArrayLiteral("b0")};
    }
    if (isNumeric(c.type)) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("%1.%2 holds '%3', which is not a number; mend it in the source and copy "
                                         "again.")
                              .arg(t.name, c.name, v.toString().left(40)));
        return {QVariant(n), QByteArrayLiteral("n") + QByteArray::number(n)};
    }
    const QString s = v.toString();
    return {QVariant(s), QByteArrayLiteral("s") + s.toUtf8()};
}

// Sum of the first eight bytes of each row's digest: independent of the order
// in which the stores return the rows (their text collations differ).
quint64 rowDigest(const QList<QByteArray> &canonical)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QByteArray &part : canonical) {
        h.addData(part);
        h.addData(QByteArrayView("\x1f", 1));
    }
    const QByteArray d = h.result();
    quint64 out = 0;
    for (int i = 0; i < 8; ++i)
        out = (out << 8) | quint8(d[i]);
    return out;
}

QString digestText(quint64 sum) { return QStringLiteral("%1").arg(sum, 16, 16, QLatin1Char('0')); }

void execOn(QSqlDatabase db, const QString &text)
{
    QSqlQuery q(db);
    if (!q.exec(text))
        throw DbError(QStringLiteral("%1\n[%2]").arg(q.lastError().text().trimmed(), text));
}

QStringList ownTables(QSqlDatabase db)
{
    QStringList out;
    for (const QString &t : db.tables(QSql::Tables))
        if (!t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            out << t;
    return out;
}

qint64 countRows(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) || !q.next())
        throw DbError(q.lastError().text());
    return q.value(0).toLongLong();
}

// A target may be a store with no tables, or this system's schema without a
// row (what 'dorv-admin init' leaves); anything else would be mixed with the copy.
void requireEmpty(const StoreLocation &target)
{
    if (target.dialect == Dialect::SQLite && !QFileInfo::exists(target.file))
        return;
    struct Closer {
        ~Closer() { Database::closeAdditional(kProbeConnection); }
    } closer;
    QSqlDatabase db = Database::openAdditional(kProbeConnection, target);
    const QStringList existing = ownTables(db);
    if (existing.isEmpty())
        return;
    auto refuse = [&](const QString &why) {
        throw DbError(QStringLiteral("The target %1 is not empty (%2); copy only into an empty store.")
                          .arg(target.display(), why));
    };
    for (const QString &name : existing) {
        // The role table of a server store has rows only with users in TbPass.
        if (name.compare(Schema::versionTableName(), Qt::CaseInsensitive) == 0
            || name.compare(Schema::roleTableName(), Qt::CaseInsensitive) == 0)
            continue;
        // The days' version numbers start again in a copy; an empty table of them is ours.
        if (name.compare(Schema::dayVersionsTableName(), Qt::CaseInsensitive) == 0) {
            if (const qint64 rows = countRows(db, Schema::dayVersionsTableName()); rows > 0)
                refuse(QStringLiteral("%1 holds %2 rows").arg(Schema::dayVersionsTableName()).arg(rows));
            continue;
        }
        QString ours;
        for (const Schema::Table &t : Schema::tables())
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                ours = t.name;
        if (ours.isEmpty())
            refuse(QStringLiteral("it holds the table %1").arg(name));
        const qint64 rows = countRows(db, ours);
        if (rows > 0)
            refuse(QStringLiteral("%1 holds %2 rows").arg(ours).arg(rows));
    }
    bool versioned = false;
    for (const QString &name : existing)
        versioned = versioned || name.compare(Schema::versionTableName(), Qt::CaseInsensitive) == 0;
    if (!versioned)
        refuse(QStringLiteral("its tables are not this system's database"));
}

QString besideName(const QString &file)
{
    const QFileInfo info(file);
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2.tmp")
                                           .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(8)));
}

void removeSqliteFiles(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QString::fromLatin1(suffix));
}

// Moves a finished file into place; rename() replaces the target in one step.
void moveIntoPlace(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw DbError(QStringLiteral("Cannot move the finished copy to %1: %2")
                          .arg(QFileInfo(to).absoluteFilePath(), QString::fromLocal8Bit(std::strerror(errno))));
}

// Reports now and then, never more than a few times a second.
class Ticker {
public:
    Ticker(const Progress &p, qint64 total) : m_progress(p), m_total(total) { m_clock.start(); }
    void step(qint64 done)
    {
        if (m_progress && (done == m_total || m_clock.elapsed() >= 200)) {
            m_progress(done, m_total);
            m_clock.restart();
        }
    }

private:
    const Progress &m_progress;
    qint64 m_total;
    QElapsedTimer m_clock;
};

// Copies the rows of every table from the source connection into the open
// transaction of the shared connection; returns what was read.
QList<TableSummary> copyRows(QSqlDatabase source, const Progress &progress)
{
    qint64 total = 0;
    for (const Schema::Table &t : Schema::tables())
        total += countRows(source, t.name);
    Ticker ticker(progress, total);
    qint64 done = 0;
    ticker.step(0);

    QList<TableSummary> out;
    for (const Schema::Table &t : Schema::tables()) {
        const int columns = int(t.columns.size());
        // A server takes many rows per statement, else a round trip per row
        // bounds the copy. SQLite runs in the process: one row per statement
        // is quickest there (its driver looks each parameter up by position).
        const int batch = Database::dialect() == Dialect::PostgreSQL ? std::max(1, 1000 / columns) : 1;
        auto insertFor = [&](int rows) {
            QStringList groups;
            for (int r = 0; r < rows; ++r) {
                // Positional marks: Qt maps thousands of named ones slowly.
                groups << QLatin1Char('(') + QStringList(columns, QStringLiteral("?")).join(QStringLiteral(", ")) +
                              QLatin1Char(')');
            }
            return Database::prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                         .arg(t.name, columnList(t), groups.join(QStringLiteral(", "))));
        };
        QSqlQuery full = insertFor(batch);
        QSqlQuery read(source);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(columnList(t), t.name)))
            throw DbError(QStringLiteral("Reading %1: %2").arg(t.name, read.lastError().text()));
        TableSummary s{t.name, 0, {}};
        quint64 sum = 0;
        QList<QByteArray> canonical(columns);
        QVariantList pending;
        pending.reserve(batch * columns);
        auto flush = [&](QSqlQuery &insert) {
            for (int i = 0; i < pending.size(); ++i)
                insert.bindValue(i, pending[i]);
            Database::exec(insert);
            pending.clear();
        };
        while (read.next()) {
            for (int i = 0; i < columns; ++i) {
                Value v = normalize(t, t.columns[i], read.value(i));
                pending << std::move(v.bind);
                canonical[i] = std::move(v.canonical);
            }
            if (pending.size() == batch * columns)
                flush(full);
            sum += rowDigest(canonical);
            ++s.rows;
            ticker.step(++done);
        }
        if (!pending.isEmpty()) {
            QSqlQuery tail = insertFor(int(pending.size() / columns));
            flush(tail);
        }
        if (read.lastError().isValid())
            throw DbError(QStringLiteral("Reading %1: %2").arg(t.name, read.lastError().text()));
        if (!t.columns.isEmpty() && t.columns.first().type == Schema::ColumnType::AutoKey)
            Database::syncIdentity(t.name, t.columns.first().name);
        s.checksum = digestText(sum);
        out << s;
    }
    ticker.step(total);
    return out;
}

void verify(const QList<TableSummary> &read)
{
    for (const TableSummary &s : read) {
        const TableSummary written = summarize(Database::connection(), s.table);
        if (written.rows != s.rows || written.checksum != s.checksum)
            throw DbError(QStringLiteral("The copy of %1 does not match its source (%2 rows, checksum %3; the copy "
                                         "%4 rows, checksum %5); nothing was kept.")
                              .arg(s.table)
                              .arg(s.rows)
                              .arg(s.checksum)
                              .arg(written.rows)
                              .arg(written.checksum));
    }
}

// The source read in one snapshot so that rows written meanwhile by others are
// either all in the copy or none of them.
class SourceSnapshot {
public:
    explicit SourceSnapshot(const StoreLocation &source)
    {
        // Opened first as every program opens it: refused if it is not this
        // system's database, upgraded if it is older.
        Database::configure(source);
        Database::open();
        Database::close();
        m_db = Database::openAdditional(kSourceConnection, source);
        execOn(m_db, source.dialect == Dialect::PostgreSQL
                         ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                         : QStringLiteral("BEGIN"));
    }
    ~SourceSnapshot()
    {
        {
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        }
        m_db = QSqlDatabase();
        Database::closeAdditional(kSourceConnection);
    }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
};

bool sameStore(const StoreLocation &a, const StoreLocation &b)
{
    if (a.dialect != b.dialect)
        return false;
    if (a.dialect == Dialect::SQLite)
        return QFileInfo(a.file).absoluteFilePath() == QFileInfo(b.file).absoluteFilePath();
    return a.host == b.host && a.port == b.port && a.databaseName == b.databaseName;
}
} // namespace

TableSummary summarize(QSqlDatabase db, const QString &table)
{
    const Schema::Table &t = Schema::table(table);
    QSqlQuery read(db);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(columnList(t), t.name)))
        throw DbError(QStringLiteral("Reading %1: %2").arg(t.name, read.lastError().text()));
    TableSummary s{t.name, 0, {}};
    quint64 sum = 0;
    QList<QByteArray> canonical(t.columns.size());
    while (read.next()) {
        for (qsizetype i = 0; i < t.columns.size(); ++i)
            canonical[i] = normalize(t, t.columns[i], read.value(int(i))).canonical;
        sum += rowDigest(canonical);
        ++s.rows;
    }
    s.checksum = digestText(sum);
    return s;
}

QList<TableSummary> copy(const StoreLocation &source, const StoreLocation &target, const Progress &progress)
{
    if (sameStore(source, target))
        throw DbError(QStringLiteral("The source and the target are the same store: %1").arg(source.display()));
    Database::close();
    requireEmpty(target);
    SourceSnapshot snapshot(source);

    StoreLocation writeTo = target;
    if (target.dialect == Dialect::SQLite)
        writeTo.file = besideName(target.file);
    QList<TableSummary> result;
    try {
        Database::configure(writeTo);
        Database::initialize(); // the schema, committed apart; an empty schema is still an empty target
        Transaction tx;
        result = copyRows(snapshot.db(), progress);
        verify(result);
        tx.commit();
        Database::close();
        if (target.dialect == Dialect::SQLite) {
            // An empty store left by init may have its journal files beside it.
            for (const char *suffix : {"-wal", "-shm", "-journal"})
                QFile::remove(target.file + QString::fromLatin1(suffix));
            moveIntoPlace(writeTo.file, target.file);
        }
    } catch (...) {
        Database::close();
        if (target.dialect == Dialect::SQLite)
            removeSqliteFiles(writeTo.file);
        throw;
    }
    return result;
}

namespace {
// VACUUM INTO reports nothing while it copies; SQLite's progress handler runs
// on the copying thread every so many steps, where the new file's size against
// the store's pages tells how far it is.
class VacuumProgress {
public:
    VacuumProgress(const Progress &progress, const QString &temporary) : m_progress(progress), m_file(temporary)
    {
        if (!m_progress)
            return;
        const QVariant handle = Database::connection().driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
        QSqlQuery q(Database::connection());
        if (q.exec(QStringLiteral("select page_count * page_size from pragma_page_count(), pragma_page_size()")) &&
            q.next())
            m_total = q.value(0).toLongLong();
        m_clock.start();
        sqlite3_progress_handler(m_handle, 20000, &VacuumProgress::tick, this);
    }
    ~VacuumProgress()
    {
        if (m_handle)
            sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    }
    void finished() const
    {
        if (m_progress)
            m_progress(m_total, m_total);
    }

private:
    static int tick(void *self)
    {
        auto *p = static_cast<VacuumProgress *>(self);
        if (p->m_clock.elapsed() >= 200) {
            p->m_clock.restart();
            // The copy drops free pages: its size stays under the store's.
            p->m_progress(qMin(QFileInfo(p->m_file).size(), p->m_total), p->m_total);
        }
        return 0; // never interrupts the copy
    }
    const Progress &m_progress;
    QString m_file;
    sqlite3 *m_handle = nullptr;
    qint64 m_total = 0;
    QElapsedTimer m_clock;
};
} // namespace

void backup(const StoreLocation &source, const QString &file, const Progress &progress)
{
    if (QFileInfo::exists(file))
        throw DbError(QStringLiteral("%1 exists; a backup is written to a new file.").arg(QFileInfo(file).absoluteFilePath()));
    StoreLocation target;
    target.dialect = Dialect::SQLite;
    target.file = file;
    if (source.dialect == Dialect::PostgreSQL) {
        copy(source, target, progress);
        return;
    }
    if (sameStore(source, target))
        throw DbError(QStringLiteral("The backup cannot replace the store itself."));
    Database::configure(source);
    Database::open();
    const QString temporary = besideName(file);
    try {
        // VACUUM INTO reads in one transaction: a consistent copy while others write.
        QSqlQuery q(Database::connection());
        if (!q.prepare(QStringLiteral("VACUUM INTO :File")))
            throw Database::error(q.lastError());
        q.bindValue(QStringLiteral(":File"), QFileInfo(temporary).absoluteFilePath());
        {
            VacuumProgress watch(progress, temporary);
            Database::exec(q);
            watch.finished();
        }
        q.finish();
        Database::close();
        if (QFileInfo::exists(file))
            throw DbError(QStringLiteral("%1 appeared while the backup was written; it was left as it is.")
                              .arg(QFileInfo(file).absoluteFilePath()));
        moveIntoPlace(temporary, file);
    } catch (...) {
        Database::close();
        removeSqliteFiles(temporary);
        throw;
    }
}
} // namespace StoreCopy
