// The CSV reader of the imports: quotes, blanks and line numbers, and a field
// with a quote after every blank (read once; it used to be trimmed again at
// every quote, quadratic in its length).
#include "admin/csv.h"

#include <QtTest>

class TestCsvReader : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the input text, the line on which each expected record begins, and the fields
    // of each record in order.
    void records_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QList<QStringList>>("fields");
        QTest::newRow("quoted comma and doubled quote")
            << QStringLiteral("\"a,\"\"b\"\"\",c\n") << QList<int>{1} << QList<QStringList>{{QStringLiteral("a,\"b\""), QStringLiteral("c")}};
        // A quote that is not the first character of a field is kept as a letter, and the blanks
        // around the unquoted "d" are dropped.
        QTest::newRow("quote after text is a letter")
            << QStringLiteral("ab\"c, d ") << QList<int>{1} << QList<QStringList>{{QStringLiteral("ab\"c"), QStringLiteral("d")}};
        // Blanks before an opening quote are skipped, so the field is still read as quoted and the
        // quotes are removed.
        QTest::newRow("blanks before a quote") << QStringLiteral("  \"x\",y") << QList<int>{1}
                                               << QList<QStringList>{{QStringLiteral("x"), QStringLiteral("y")}};
        QTest::newRow("line break inside quotes")
            << QStringLiteral("\"a\nb\",c\r\n\r\nd") << QList<int>{1, 4}
            << QList<QStringList>{{QStringLiteral("a\nb"), QStringLiteral("c")}, {QStringLiteral("d")}};
        // "a" is not a quote, so each of the 200000 later quotes is a letter and each blank inside
        // is kept, giving a 400001-character field.
        const QString quotes = QStringLiteral("a") + QStringLiteral(" \"").repeated(200000);
        QTest::newRow("a quote after every blank") << quotes + QStringLiteral(",b") << QList<int>{1}
                                                   << QList<QStringList>{{quotes, QStringLiteral("b")}};
    }
    void records()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, lines);
        QFETCH(QList<QStringList>, fields);
        const QList<CsvRecord> records = parseCsv(text);
        // The counts are compared first, so at(i) on the expected lists stays in range.
        QCOMPARE(records.size(), lines.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            QCOMPARE(records.at(i).line, lines.at(i));
            QCOMPARE(records.at(i).fields, fields.at(i));
        }
    }
};

QTEST_APPLESS_MAIN(TestCsvReader)
#include "tst_csv_reader.moc"
