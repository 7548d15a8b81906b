// The kept statements of the shared connection: a statement is prepared once
// and reused, a read of the same text nested in another gets its own, a read
// left halfway holds nothing open, values come back as the driver hands them,
// and failures keep the kinds that callers tell apart. On both stores.
#include "data/database.h"
#include "data/statement.h"
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
void insertKind(int code, const QVariant &title)
{
    Statement q(QStringLiteral("insert into KindProjects (KindProjectCode, KindProjectTitle) values (:Code, :Title)"));
    q.bind(QStringLiteral("Code"), code).bind(QStringLiteral("Title"), title).exec();
}

const QString kCodes = QStringLiteral("select KindProjectCode from KindProjects order by KindProjectCode");
} // namespace

class TestStatement : public QObject {
    Q_OBJECT
private slots:
    void reusedAndNested_data() { TestDb::addStoreRows(); }
    void reusedAndNested()
    {
        TestDb db(TestDb::currentDialect());
        for (int code : {3, 1, 2})
            insertKind(code, QStringLiteral("t%1").arg(code));
        // The outer read goes on where it was while the same text runs inside it.
        QList<int> outer, inner;
        {
            Statement q(kCodes);
            q.exec();
            while (q.next()) {
                outer << q.value(0).toInt();
                Statement again(kCodes);
                again.exec();
                inner.clear();
                while (again.next())
                    inner << again.value(0).toInt();
            }
        }
        QCOMPARE(outer, (QList<int>{1, 2, 3}));
        QCOMPARE(inner, (QList<int>{1, 2, 3}));
        // Run many times, a text stays one prepared statement (two after the nesting).
        const int kept = Statement::keptCount();
        for (int i = 0; i < 50; ++i) {
            Statement q(kCodes);
            q.exec();
            QVERIFY(q.next());
        }
        QCOMPARE(Statement::keptCount(), kept);
        // A new connection prepares afresh.
        Database::close();
        QCOMPARE(Statement::keptCount(), 0);
        Statement q(kCodes);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    void values_data() { TestDb::addStoreRows(); }
    void values()
    {
        TestDb db(TestDb::currentDialect());
        insertKind(7, QStringLiteral("پروژه‌های عمراني"));
        insertKind(8, QVariant(QMetaType::fromType<QString>()));
        Statement kinds(QStringLiteral("select KindProjectCode, KindProjectTitle from KindProjects "
                                       "where KindProjectCode = :Code"));
        kinds.bind(QStringLiteral("Code"), 7).exec();
        QVERIFY(kinds.next());
        QCOMPARE(kinds.value(0).toInt(), 7);
        QCOMPARE(kinds.value(QStringLiteral("kindprojecttitle")).toString(), QStringLiteral("پروژه‌های عمراني"));
        QVERIFY(!kinds.next());
        kinds.bind(QStringLiteral("Code"), 8).exec();
        QVERIFY(kinds.next());
        QVERIFY(kinds.value(1).isNull());
        QVERIFY(!kinds.value(QStringLiteral("NoSuchColumn")).isValid());

        // Booleans are bound as parameters, and compare with a Boolean column on both stores.
        Statement title(QStringLiteral("insert into ActivityParts (KindProjectID, ActivitTitle, IsAyabZahab) "
                                       "values (1, :Title, :Commute)"));
        title.bind(QStringLiteral("Title"), QStringLiteral("travel")).bind(QStringLiteral("Commute"), true).exec();
        QCOMPARE(title.rowsAffected(), 1);
        title.bind(QStringLiteral("Title"), QStringLiteral("design")).bind(QStringLiteral("Commute"), false).exec();
        Statement commute(QStringLiteral("select ActivitTitle from ActivityParts where IsAyabZahab = :Yes"));
        commute.bind(QStringLiteral("Yes"), true).exec();
        QCOMPARE(commute.scalar().toString(), QStringLiteral("travel"));
        // Positional values and several rows in one statement.
        Statement rows(QStringLiteral("insert into KindProjects (KindProjectCode) values (?), (?)"));
        rows.bindAt(0, 20).bindAt(1, 21).exec();
        QCOMPARE(rows.rowsAffected(), 2);
        // A null text is stored as null and an empty one as empty, on both
        // stores, as Qt's own drivers bind them.
        Statement texts(QStringLiteral("insert into KindProjects (KindProjectCode, KindProjectTitle) values (:Code, :Title)"));
        texts.bind(QStringLiteral("Code"), 30).bind(QStringLiteral("Title"), QString()).exec();
        texts.bind(QStringLiteral("Code"), 31).bind(QStringLiteral("Title"), QStringLiteral("")).exec();
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from KindProjects where KindProjectCode = 30 and KindProjectTitle is null")).toInt(), 1);
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from KindProjects where KindProjectCode = 31 and KindProjectTitle = ''")).toInt(), 1);
    }

    // The typed reads give what value() gives, converted as their callers
    // would convert it; on SQLite they take another way to it.
    void typedReadsAgreeWithValue_data() { TestDb::addStoreRows(); }
    void typedReadsAgreeWithValue()
    {
        TestDb db(TestDb::currentDialect());
        insertKind(7, QStringLiteral("پروژه‌های عمراني"));
        insertKind(8, QVariant(QMetaType::fromType<QString>()));
        Statement q(QStringLiteral("select KindProjectCode, KindProjectTitle, cast(KindProjectCode as bigint) * 1000000000,"
                                   " CoID, KindProjectCode - 10 from KindProjects order by KindProjectCode"));
        q.exec();
        int rows = 0;
        while (q.next()) {
            ++rows;
            for (int i = 0; i < 5; ++i) {
                const QVariant v = q.value(i);
                QCOMPARE(q.integer(i), v.toLongLong());
                QCOMPARE(q.text(i), v.toString());
                QCOMPARE(q.text(i).isNull(), v.toString().isNull());
                const QVariant kept = q.plainValue(i);
                if (v.isNull()) {
                    QVERIFY(!kept.isValid());
                } else {
                    QCOMPARE(kept, v);
                }
            }
            // Integers as int where they fit, beyond it as the driver hands them; the title as a text.
            QCOMPARE(q.plainValue(0).typeId(), QMetaType::Int);
            QCOMPARE(q.plainValue(2).typeId(), q.value(2).typeId());
            QVERIFY(q.plainValue(2).typeId() != QMetaType::Int);
            QCOMPARE(q.plainValue(4).typeId(), QMetaType::Int);
            QCOMPARE(q.plainValue(1).isValid(), rows == 1);
        }
        QCOMPARE(rows, 2);
    }

    void halfReadHoldsNothingOpen_data() { TestDb::addStoreRows(); }
    void halfReadHoldsNothingOpen()
    {
        TestDb db(TestDb::currentDialect());
        insertKind(1, QStringLiteral("a"));
        insertKind(2, QStringLiteral("b"));
        {
            Statement q(kCodes);
            q.exec();
            QVERIFY(q.next()); // one row of two, then given back
        }
        // Another connection writes; this one sees it and can write after it.
        const QString other = QStringLiteral("statement-other");
        {
            QSqlDatabase o = Database::openAdditional(other, db.location());
            QSqlQuery w(o);
            QVERIFY2(w.exec(QStringLiteral("insert into KindProjects (KindProjectCode) values (3)")),
                     qPrintable(w.lastError().text()));
        }
        Database::closeAdditional(other);
        Statement count(QStringLiteral("select count(*) from KindProjects"));
        count.exec();
        QCOMPARE(count.scalar().toInt(), 3);
        Transaction tx;
        insertKind(4, QStringLiteral("d"));
        tx.commit();
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from KindProjects")).toInt(), 4);
    }

    void failuresKeepTheirKind_data() { TestDb::addStoreRows(); }
    void failuresKeepTheirKind()
    {
        TestDb db(TestDb::currentDialect());
        TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("x"), QStringLiteral("Ali"));
        DbError::Kind kind = DbError::Kind::Other;
        QString message;
        try {
            Statement q(QStringLiteral("insert into TbPass (UserName) values (:UserName)"));
            q.bind(QStringLiteral("UserName"), QStringLiteral("ALI")).exec();
        } catch (const DbError &e) {
            kind = e.kind();
            message = e.message();
        }
        QCOMPARE(kind, DbError::Kind::UniqueViolation);
        QVERIFY2(message.contains(QStringLiteral("insert into TbPass")), qPrintable(message));
        // A statement the store refuses to prepare names itself.
        try {
            Statement q(QStringLiteral("select NoSuchColumn from TbPass"));
            QFAIL("prepared a statement with an unknown column");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("NoSuchColumn")), qPrintable(e.message()));
        }
        // The statement is usable again after its failure.
        Statement q(QStringLiteral("insert into TbPass (UserName) values (:UserName)"));
        q.bind(QStringLiteral("UserName"), QStringLiteral("reza")).exec();
        QCOMPARE(q.rowsAffected(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStatement)
#include "tst_statement.moc"
