#pragma once
// A fresh, empty database per test on each available store, set as the shared
// connection. PostgreSQL rows are present when the test script started its
// throwaway server (DORV_TEST_PG_URL); under CI a missing server is a failure.

#include "data/database.h"
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestDb {
public:
    // withSchema: the store as `dorv-admin init` leaves it; else an empty store
    // (no SQLite file yet, an empty PostgreSQL database) that is configured but not opened.
    explicit TestDb(Dialect dialect, bool withSchema = true);
    ~TestDb();
    TestDb(const TestDb &) = delete;
    TestDb &operator=(const TestDb &) = delete;

    Dialect dialect() const { return m_dialect; }
    StoreLocation location() const { return m_location; }

    // Adds a "dialect" column and one row per available store to a _data table.
    static void addStoreRows();
    // The dialect of the current _data row.
    static Dialect currentDialect();
    static bool postgresAvailable();
    // The store as dorv-admin's --database names it.
    QString spec() const;

    // Helpers for fixtures.
    static int insertUser(const QString &userName, const QString &password, const QString &personName,
                          bool supervisor = false);
    // The password insertUser gave a user (any case of the name); empty when none.
    // runAdmin hands it to a `--as` user, as an office's script would.
    static QString passwordOf(const QString &userName);
    static QVariant scalar(const QString &statement, const QList<QPair<QString, QVariant>> &values = {});

private:
    Dialect m_dialect;
    StoreLocation m_location;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pgDatabase;
};
