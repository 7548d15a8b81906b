// The query with persistent fields on both stores: fields found whatever case
// the store gives column names, a missing field named, a reopen reads anew.
#include "data/persistentquery.h"
#include "testdb.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPersistentQuery : public QObject {
    Q_OBJECT
private slots:
    void fieldsFromTheStore_data() { TestDb::addStoreRows(); }
    void fieldsFromTheStore()
    {
        TestDb db(TestDb::currentDialect());
        TestDb::insertUser(u"ali"_s, u"p"_s, u"علی"_s);

        PersistentQuery declared(u"select IDPass, UserName from TbPass where UserName <> :Skip"_s,
                                 {{u"Skip"_s, u"nobody"_s}});
        declared.setFields({{u"UserName"_s, u"کد"_s, 30}, {u"IDPass"_s, {}, 10, false}});
        declared.open();
        QCOMPARE(declared.rowCount(), 1);
        QCOMPARE(declared.value(u"username"_s).toString(), u"ali"_s); // in declared order, any case
        QCOMPARE(declared.fields().at(0).title(), u"کد"_s);

        // Without declared fields every result column is a visible field.
        PersistentQuery plain(u"select UserName, PersonName from TbPass"_s);
        plain.open();
        QCOMPARE(plain.fieldCount(), 2);
        QVERIFY(plain.fields().at(1).visible);
        QCOMPARE(plain.value(0, plain.fieldByName(u"PersonName"_s)).toString(), u"علی"_s);

        // A reopen runs the statement again; locate moves to the matching row.
        TestDb::insertUser(u"reza"_s, u"p"_s, u"رضا"_s);
        declared.reopen();
        QCOMPARE(declared.rowCount(), 2);
        QVERIFY(declared.locate(u"UserName"_s, u"reza"_s));
        QCOMPARE(declared.currentRow(), 1);
        QVERIFY(!declared.locate(u"UserName"_s, u"Reza"_s)); // exact
        QCOMPARE(declared.currentRow(), 1);

        PersistentQuery missing(u"select UserName from TbPass"_s);
        missing.setFields({{u"UserName"_s}, {u"Pass"_s}});
        try {
            missing.open();
            QFAIL("a missing field was not reported");
        } catch (const QueryError &e) {
            QCOMPARE(e.message(), u"Field 'Pass' not found"_s);
        }
        QVERIFY(!missing.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestPersistentQuery)
#include "tst_dlg_query.moc"
