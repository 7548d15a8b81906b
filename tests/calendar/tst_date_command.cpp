// dorv-admin date, run as the built program: conversions by argument and from
// standard input, error lines and exit status, weekday, and usage.
// The program is found through DORV_ADMIN, else beside the tests' folder.
#include "calendar/jalalicalendar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
struct Run {
    int status = -1;
    QString out;
    QString err;
};

QString program()
{
    const QString fromEnv = qEnvironmentVariable("DORV_ADMIN");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"../dorv-admin"_s);
}

Run run(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program(), QStringList{u"date"_s} + args);
    if (!p.waitForStarted())
        qFatal("cannot start %s", qPrintable(program()));
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        qFatal("dorv-admin did not finish");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString lines(const QStringList &l) { return l.join(u'\n') + u'\n'; }
QString error(const QString &message) { return u"error: "_s + message; }
} // namespace

class TestDateCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
        const Run help = run({u"--help"_s});
        if (help.status == 0 && help.out.isEmpty())
            QSKIP("this dorv-admin does not dispatch the date command yet (src/admin/main.cpp)");
    }

    void byArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<int>("status");
        const QString bad1402 = error(invalidJalaliDateMessage(u"1402/12/30"_s));
        QTest::newRow("table by default") << QStringList{u"to-gregorian"_s, u"1403/01/01"_s, u"1402/07/01"_s}
                                          << QStringList{u"2024/03/20"_s, u"2023/09/23"_s} << 0;
        QTest::newRow("table: 1408 new year") << QStringList{u"to-gregorian"_s, u"--table"_s, u"1408/01/01"_s}
                                              << QStringList{u"2029/03/20"_s} << 0;
        QTest::newRow("simple: 1408 new year") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1408/01/01"_s}
                                               << QStringList{u"2029/03/21"_s} << 0;
        QTest::newRow("option after the dates") << QStringList{u"to-gregorian"_s, u"1371/01/01"_s, u"--simple"_s}
                                                << QStringList{u"1992/03/20"_s} << 0;
        QTest::newRow("to-jalali table") << QStringList{u"to-jalali"_s, u"2029/03/20"_s, u"2024-03-20"_s}
                                         << QStringList{u"1408/01/01"_s, u"1403/01/01"_s} << 0;
        QTest::newRow("to-jalali simple") << QStringList{u"to-jalali"_s, u"--simple"_s, u"2029/03/20"_s}
                                          << QStringList{u"1407/12/30"_s} << 0;
        // dorv-admin --database x date ... hands the option on; dates need no database.
        QTest::newRow("database option ignored") << QStringList{u"--database"_s, u"x.db"_s, u"to-jalali"_s, u"2024/03/20"_s}
                                                 << QStringList{u"1403/01/01"_s} << 0;
        QTest::newRow("empty argument, empty line") << QStringList{u"to-jalali"_s, QString(), u"2024/03/20"_s}
                                                    << QStringList{QString(), u"1403/01/01"_s} << 0;
        QTest::newRow("one failure among good dates")
            << QStringList{u"to-gregorian"_s, u"1403/12/30"_s, u"1402/12/30"_s, u"1404/01/01"_s}
            << QStringList{u"2025/03/20"_s, bad1402, u"2025/03/21"_s} << 1;
        // Bad Jalali input to the table calendar: the invalid-date message.
        for (const QString &bad : {u"1402/13/01"_s, u"1402/01/32"_s, u"0/01/01"_s, u"1402//01"_s, u"14x2/01/01"_s,
                                   u"1402/01"_s})
            QTest::newRow(qPrintable(u"table refuses "_s + bad))
                << QStringList{u"to-gregorian"_s, bad} << QStringList{error(invalidJalaliDateMessage(bad))} << 1;
        // The simple converter: wrong length and letters fail; no range test otherwise.
        QTest::newRow("simple: 9 characters") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1402/1/5"_s}
            << QStringList{error(u"\"1402/1/5\" is not a Jalali date of 10 characters (yyyy/mm/dd)"_s)} << 1;
        QTest::newRow("simple: letters") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1402/ab/01"_s}
                                         << QStringList{error(u"\"ab\" is not a valid integer value"_s)} << 1;
        QTest::newRow("simple: month 13 counts on") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1402/13/01"_s}
                                                    << QStringList{u"2024/03/21"_s} << 0;
        // Bad Gregorian input.
        for (const QString &bad : {u"2024/13/01"_s, u"2024/01/32"_s, u"0000/01/01"_s, u"24/03/20"_s, u"2024//01"_s,
                                   u"abcd"_s}) {
            QTest::newRow(qPrintable(u"table refuses "_s + bad))
                << QStringList{u"to-jalali"_s, bad}
                << QStringList{error(u"\"%1\" is not a valid date (yyyy/mm/dd)"_s.arg(bad))} << 1;
            QTest::newRow(qPrintable(u"simple refuses "_s + bad))
                << QStringList{u"to-jalali"_s, u"--simple"_s, bad}
                << QStringList{error(u"\"%1\" is not a valid date (yyyy/mm/dd)"_s.arg(bad))} << 1;
        }
    }
    void byArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, output);
        QFETCH(int, status);
        const Run r = run(args);
        QCOMPARE(r.out, lines(output));
        QCOMPARE(r.status, status);
    }

    void fromStandardInput()
    {
        // CRLF endings, blanks, an empty line and no newline at the end.
        const Run r = run({u"to-gregorian"_s}, "1403/01/01\r\n\n   \n1402/12/30\n 1399/12/30");
        QCOMPARE(r.out, lines({u"2024/03/20"_s, QString(), QString(), error(invalidJalaliDateMessage(u"1402/12/30"_s)),
                               u"2021/03/20"_s}));
        QCOMPARE(r.status, 1);
        QCOMPARE(run({u"to-jalali"_s}, "").out, QString());
        QCOMPARE(run({u"to-jalali"_s}, "").status, 0);
    }

    void roundTripThroughStandardInput_data()
    {
        QTest::addColumn<QString>("converter");
        QTest::newRow("table") << u"--table"_s;
        QTest::newRow("simple") << u"--simple"_s;
    }
    void roundTripThroughStandardInput()
    {
        QFETCH(QString, converter);
        // Every day on which both converters agree, there and back.
        QByteArray jalali;
        for (int y = 1372; y <= 1407; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= JalaliMonthDays(y, m); ++d)
                    jalali += FormatJalaliDate(quint16(y), quint16(m), quint16(d)).toLatin1() + '\n';
        const Run there = run({u"to-gregorian"_s, converter}, jalali);
        QCOMPARE(there.status, 0);
        QCOMPARE(there.out.count(u'\n'), jalali.count('\n'));
        QVERIFY(there.out.startsWith(u"1993/03/21\n"_s));
        QVERIFY(there.out.endsWith(u"2029/03/19\n"_s));
        const Run back = run({u"to-jalali"_s, converter}, there.out.toUtf8());
        QCOMPARE(back.status, 0);
        QCOMPARE(back.out, QString::fromLatin1(jalali));
    }

    void weekday()
    {
        const Run tuesday = run({u"weekday"_s, u"1402/01/01"_s});
        QCOMPARE(tuesday.out, u"3 سه\u200Cشنبه\n"_s);
        QCOMPARE(tuesday.status, 0);
        QCOMPARE(run({u"weekday"_s, u"1403/01/03"_s}).out, u"6 جمعه\n"_s);
        const Run bad = run({u"weekday"_s, u"1402/07/31"_s});
        QCOMPARE(bad.out, lines({error(invalidJalaliDateMessage(u"1402/07/31"_s))}));
        QCOMPARE(bad.status, 1);
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected"); // start of stdout, or a piece of stderr
        QTest::newRow("date --help") << QStringList{u"--help"_s} << 0 << u"Usage: dorv-admin date <command>"_s;
        QTest::newRow("to-gregorian --help") << QStringList{u"to-gregorian"_s, u"--help"_s} << 0
                                             << u"Usage: dorv-admin date to-gregorian"_s;
        QTest::newRow("to-jalali --help") << QStringList{u"to-jalali"_s, u"--help"_s} << 0
                                          << u"Usage: dorv-admin date to-jalali"_s;
        QTest::newRow("weekday --help") << QStringList{u"weekday"_s, u"--help"_s} << 0
                                        << u"Usage: dorv-admin date weekday"_s;
        QTest::newRow("no command") << QStringList{} << 2 << u"missing command"_s;
        QTest::newRow("unknown command") << QStringList{u"to-julian"_s} << 2 << u"unknown command to-julian"_s;
        QTest::newRow("unknown option") << QStringList{u"to-jalali"_s, u"--fast"_s, u"2024/03/20"_s} << 2
                                        << u"unknown option --fast"_s;
        QTest::newRow("both converters") << QStringList{u"to-jalali"_s, u"--simple"_s, u"--table"_s} << 2
                                         << u"choose one of --simple and --table"_s;
        QTest::newRow("weekday without a date") << QStringList{u"weekday"_s} << 2 << u"exactly one DATE"_s;
        QTest::newRow("weekday with two dates") << QStringList{u"weekday"_s, u"1402/01/01"_s, u"1402/01/02"_s} << 2
                                                << u"exactly one DATE"_s;
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, expected);
        const Run r = run(args);
        QCOMPARE(r.status, status);
        if (status == 0) {
            QVERIFY2(r.out.startsWith(expected), qPrintable(r.out));
        } else {
            QCOMPARE(r.out, QString()); // nothing converted
            QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        }
    }
};

QTEST_GUILESS_MAIN(TestDateCommand)
#include "tst_date_command.moc"
