// Text at the system's edge: spreadsheet cells guarded against formulas and
// read back to the same text, CSV fields, and outside input quoted by its start.
#include "common/outsidetext.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestOutsideText : public QObject {
    Q_OBJECT
private slots:
    void spreadsheetCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("guarded");
        QTest::newRow("formula") << u"=HYPERLINK(\"http://x/\")"_s << u"'=HYPERLINK(\"http://x/\")"_s;
        QTest::newRow("plus") << u"+98 21 5555"_s << u"'+98 21 5555"_s;
        QTest::newRow("minus") << u"-cmd"_s << u"'-cmd"_s;
        QTest::newRow("at") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s;
        QTest::newRow("tab") << u"\tx"_s << u"'\tx"_s;
        QTest::newRow("carriage return") << u"\rx"_s << u"'\rx"_s;
        // Already guarded by hand: guarded once more, so reading it back keeps the apostrophe.
        QTest::newRow("apostrophe before a formula") << u"'=1+2"_s << u"''=1+2"_s;
        QTest::newRow("apostrophe before text") << u"'quoted'"_s << u"'quoted'"_s;
        QTest::newRow("formula sign inside") << u"a=b"_s << u"a=b"_s;
        QTest::newRow("Persian text") << u"جلسه"_s << u"جلسه"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("apostrophe alone") << u"'"_s << u"'"_s;
    }
    void spreadsheetCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, guarded);
        QCOMPARE(OutsideText::guardCell(text), guarded);
        QCOMPARE(OutsideText::unguardCell(guarded), text);
    }

    // A field that would end or split its line is quoted; a bare carriage
    // return too, which spreadsheets take for a line break.
    void csvFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << u"علی رضايي"_s << u"علی رضايي"_s;
        QTest::newRow("comma") << u"a,b"_s << u"\"a,b\""_s;
        QTest::newRow("quote doubled") << u"say \"hi\""_s << u"\"say \"\"hi\"\"\""_s;
        QTest::newRow("line feed") << u"a\nb"_s << u"\"a\nb\""_s;
        QTest::newRow("carriage return") << u"a\rb"_s << u"\"a\rb\""_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void csvFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(OutsideText::csvField(text), field);
    }

    void quoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << u"1403/01/01"_s << u"1403/01/01"_s;
        QTest::newRow("exactly the length") << QString(20, u'9') << QString(20, u'9');
        QTest::newRow("a megabyte of digits") << QString(1 << 20, u'9') << QString(20, u'9') + u"…"_s;
        // A character outside the basic plane is two units: never cut in half.
        QTest::newRow("cut at a surrogate pair") << QString(19, u'1') + u"😀😀"_s << QString(19, u'1') + u"…"_s;
    }
    void quoted()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(OutsideText::quoted(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestOutsideText)
#include "tst_outsidetext.moc"
