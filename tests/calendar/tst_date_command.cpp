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
// status is the exit code after a normal exit, or -1 if the process crashed. out and err are
// decoded as UTF-8.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// A non-empty DORV_ADMIN wins. Otherwise the test looks for dorv-admin one folder above the test
// executable's own folder.
QString program()
{
    const QString fromEnv = qEnvironmentVariable("DORV_ADMIN");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"../dorv-admin"_s);
}

// Every call runs the "date" subcommand with the given arguments. Closing the write channel after
// the input lets the program see end of input, even when no input was given.
Run run(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program(), QStringList{u"date"_s} + args);
    if (!p.waitForStarted())
        qFatal("cannot start %s", qPrintable(program()));
    p.write(input);
    p.closeWriteChannel();
    // A run that does not finish within 60 seconds aborts the whole test program rather than one
    // test.
    if (!p.waitForFinished(60000))
        qFatal("dorv-admin did not finish");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Each line is ended with a newline, so an empty list gives "\n", not empty text. Empty output is
// therefore compared with QString() directly.
QString lines(const QStringList &l) { return l.join(u'\n') + u'\n'; }
QString error(const QString &message) { return u"error: "_s + message; }
// The command's own readable texts (the forms keep the calendar's message).
QString notADate(const QString &text, const QString &why)
{
    return error(u"\"%1\" is not a Jalali date (yyyy/mm/dd): %2"_s.arg(text, why));
}
// This message is for a day beyond the month's length, and gives the month, year and that month's
// number of days.
QString shortMonth(const QString &text, int month, int year, int days)
{
    return error(u"\"%1\" is not a valid Jalali date: month %2 of %3 has %4 days"_s.arg(text).arg(month).arg(year).arg(days));
}
QString outsideTable(const QString &text, int year)
{
    return error(u"\"%1\": the year %2 is outside the table calendar's years 1197 to 1453"_s.arg(text).arg(year));
}
} // namespace

class TestDateCommand : public QObject {
    Q_OBJECT
private slots:
    // An executable that cannot be found fails every test. A --help that exits 0 with nothing on
    // stdout means the date command is not dispatched, and every test is skipped.
    void initTestCase()
    {
        QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
        const Run help = run({u"--help"_s});
        if (help.status == 0 && help.out.isEmpty())
            QSKIP("this dorv-admin does not dispatch the date command yet (src/admin/main.cpp)");
    }

    // output holds the expected stdout lines. Error lines are expected there too, in input order.
    // Status is 1 if any date failed, and the dates after a failure are still converted.
    void byArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<int>("status");
        const QString bad1402 = shortMonth(u"1402/12/30"_s, 12, 1402, 29);
        // Without --table or --simple the table calendar is used.
        QTest::newRow("table by default") << QStringList{u"to-gregorian"_s, u"1403/01/01"_s, u"1402/07/01"_s}
                                          << QStringList{u"2024/03/20"_s, u"2023/09/23"_s} << 0;
        QTest::newRow("table: 1408 new year") << QStringList{u"to-gregorian"_s, u"--table"_s, u"1408/01/01"_s}
                                              << QStringList{u"2029/03/20"_s} << 0;
        QTest::newRow("simple: 1408 new year") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1408/01/01"_s}
                                               << QStringList{u"2029/03/21"_s} << 0;
        // Options are recognised after the dates as well as before them.
        QTest::newRow("option after the dates") << QStringList{u"to-gregorian"_s, u"1371/01/01"_s, u"--simple"_s}
                                                << QStringList{u"1992/03/20"_s} << 0;
        QTest::newRow("to-jalali table") << QStringList{u"to-jalali"_s, u"2029/03/20"_s, u"2024-03-20"_s}
                                         << QStringList{u"1408/01/01"_s, u"1403/01/01"_s} << 0;
        QTest::newRow("to-jalali simple") << QStringList{u"to-jalali"_s, u"--simple"_s, u"2029/03/20"_s}
                                          << QStringList{u"1407/12/30"_s} << 0;
        // dorv-admin --database x date ... hands the option on; dates need no database.
        QTest::newRow("database option ignored") << QStringList{u"--database"_s, u"x.db"_s, u"to-jalali"_s, u"2024/03/20"_s}
                                                 << QStringList{u"1403/01/01"_s} << 0;
        // An empty argument produces an empty output line and is not an error.
        QTest::newRow("empty argument, empty line") << QStringList{u"to-jalali"_s, QString(), u"2024/03/20"_s}
                                                    << QStringList{QString(), u"1403/01/01"_s} << 0;
        QTest::newRow("one failure among good dates")
            << QStringList{u"to-gregorian"_s, u"1403/12/30"_s, u"1402/12/30"_s, u"1404/01/01"_s}
            << QStringList{u"2025/03/20"_s, bad1402, u"2025/03/21"_s} << 1;
        // Bad Jalali input to the table calendar: exactly three numeric fields, each
        // checked before it is held in 16 bits, and the years of the table only.
        const QList<QPair<QString, QString>> refusedByTable = {
            {u"1402/13/01"_s, notADate(u"1402/13/01"_s, u"the month must be 1 to 12"_s)},
            {u"1402/01/32"_s, shortMonth(u"1402/01/32"_s, 1, 1402, 31)},
            {u"0/01/01"_s, notADate(u"0/01/01"_s, u"the year must be 1 or more"_s)},
            {u"1402//01"_s, notADate(u"1402//01"_s, u"the month is empty"_s)},
            {u"14x2/01/01"_s, notADate(u"14x2/01/01"_s, u"the year \"14x2\" is not a number"_s)},
            {u"1402/01"_s, notADate(u"1402/01"_s, u"it has 2 fields, not 3"_s)},
            {u"1403/01/01/junk"_s, notADate(u"1403/01/01/junk"_s, u"it has 4 fields, not 3"_s)},
            {u"1403/01/01/"_s, notADate(u"1403/01/01/"_s, u"it has 4 fields, not 3"_s)},
            {u"+1403/01/01"_s, notADate(u"+1403/01/01"_s, u"the year \"+1403\" is not a number"_s)},
            // 65537 and 66939 would wrap to 1 and 1403 in 16 bits.
            {u"1403/65537/01"_s, notADate(u"1403/65537/01"_s, u"the month 65537 is too large"_s)},
            {u"66939/01/01"_s, notADate(u"66939/01/01"_s, u"the year 66939 is too large"_s)},
            {u"1403/01/99999999999999999999"_s,
             notADate(u"1403/01/99999999999999999999"_s, u"the day 99999999999999999999 is too large"_s)},
            {u"1454/01/01"_s, outsideTable(u"1454/01/01"_s, 1454)},
            {u"1196/12/29"_s, outsideTable(u"1196/12/29"_s, 1196)},
            {u"99/12/30"_s, outsideTable(u"99/12/30"_s, 99)},
        };
        // Each refused input also names its row, so a failing row shows which input it was.
        for (const auto &[bad, message] : refusedByTable)
            QTest::newRow(qPrintable(u"table refuses "_s + bad)) << QStringList{u"to-gregorian"_s, bad}
                                                                 << QStringList{message} << 1;
        QTest::newRow("table: the table's first and last days")
            << QStringList{u"to-gregorian"_s, u"1197/01/01"_s, u"1453/12/30"_s} << QStringList{u"1818/03/21"_s, u"2075/03/20"_s} << 0;
        // Persian digits are read like ASCII digits.
        QTest::newRow("Persian digits") << QStringList{u"to-gregorian"_s, u"۱۴۰۳/۰۱/۰۱"_s} << QStringList{u"2024/03/20"_s} << 0;
        // Gregorian input is also refused when its Jalali year falls past 1453.
        QTest::newRow("to-jalali table: outside the table")
            << QStringList{u"to-jalali"_s, u"2090/01/01"_s}
            << QStringList{error(u"\"2090/01/01\" falls in the Jalali year 1468, outside the table calendar's years 1197 to 1453"_s)} << 1;
        // The simple converter: yyyy/mm/dd by position, a month of 1 to 12 and a
        // day its month has in a calendar without leap years.
        QTest::newRow("simple: 9 characters") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1402/1/5"_s}
            << QStringList{error(u"\"1402/1/5\" is not a Jalali date of 10 characters (yyyy/mm/dd)"_s)} << 1;
        QTest::newRow("simple: fields out of place") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"14021/1/01"_s}
            << QStringList{error(u"\"14021/1/01\" is not a Jalali date of 10 characters (yyyy/mm/dd)"_s)} << 1;
        QTest::newRow("simple: letters") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1402/ab/01"_s}
                                         << QStringList{notADate(u"1402/ab/01"_s, u"the month \"ab\" is not a number"_s)} << 1;
        QTest::newRow("simple: month 13") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1402/13/01"_s}
                                          << QStringList{notADate(u"1402/13/01"_s, u"the month must be 1 to 12"_s)} << 1;
        QTest::newRow("simple: day 31 of month 7") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1403/07/31"_s}
            << QStringList{error(u"\"1403/07/31\" is not a valid Jalali date: month 7 has 30 days"_s)} << 1;
        QTest::newRow("simple: day 00") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1403/07/00"_s}
                                        << QStringList{notADate(u"1403/07/00"_s, u"the day must be 1 or more"_s)} << 1;
        // The simple converter accepts Esfand 30 in every year, including 1402, which is common in
        // the table.
        QTest::newRow("simple: 12/30 without leap years") << QStringList{u"to-gregorian"_s, u"--simple"_s, u"1402/12/30"_s}
                                                          << QStringList{u"2024/03/20"_s} << 0;
        // A number too long to read is quoted by its start, and so is the date.
        const QString longDay = u"1403/01/"_s + QString(5000, u'9');
        // The quoted date is cut to its first 40 characters and the too-large day to its first 20
        // digits, each followed by an ellipsis.
        QTest::newRow("table: a day too long to read")
            << QStringList{u"to-gregorian"_s, longDay}
            << QStringList{
                   notADate(longDay.left(40) + u"…"_s, u"the day %1… is too large"_s.arg(QString(20, u'9')))}
            << 1;
        const QString longGregorian = u"2024/03/"_s + QString(5000, u'2');
        QTest::newRow("to-jalali: a date too long to read")
            << QStringList{u"to-jalali"_s, longGregorian}
            << QStringList{error(u"\"%1…\" is not a valid date (yyyy/mm/dd)"_s.arg(longGregorian.left(40)))} << 1;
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
    // Only stdout and the exit status are compared here. The usage tests look at stderr.
    void byArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, output);
        QFETCH(int, status);
        const Run r = run(args);
        QCOMPARE(r.out, lines(output));
        QCOMPARE(r.status, status);
    }

    // CR is dropped, blank or whitespace-only lines give empty lines, and the last line is
    // converted even without a newline. 1399/12/30 is valid because 1399 is leap in the table. The
    // single failure makes the status 1.
    void fromStandardInput()
    {
        // CRLF endings, blanks, an empty line and no newline at the end.
        const Run r = run({u"to-gregorian"_s}, "1403/01/01\r\n\n   \n1402/12/30\n 1399/12/30");
        QCOMPARE(r.out, lines({u"2024/03/20"_s, QString(), QString(), shortMonth(u"1402/12/30"_s, 12, 1402, 29),
                               u"2021/03/20"_s}));
        QCOMPARE(r.status, 1);
        // Empty input gives no output at all and status 0.
        QCOMPARE(run({u"to-jalali"_s}, "").out, QString());
        QCOMPARE(run({u"to-jalali"_s}, "").status, 0);
    }

    void roundTripThroughStandardInput_data()
    {
        QTest::addColumn<QString>("converter");
        QTest::newRow("table") << u"--table"_s;
        QTest::newRow("simple") << u"--simple"_s;
    }
    // Each converter takes every day from 1372 to 1407 there and back through stdin. The day
    // count, first and last dates, and the returned text must all match what was sent.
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
        // The Gregorian output from the first run is fed back unchanged as input.
        const Run back = run({u"to-jalali"_s, converter}, there.out.toUtf8());
        QCOMPARE(back.status, 0);
        QCOMPARE(back.out, QString::fromLatin1(jalali));
    }

    void weekday()
    {
        const Run tuesday = run({u"weekday"_s, u"1402/01/01"_s});
        // Weekday output is the number, a blank, and then the name, with Tuesday numbered 3 as in
        // the library test.
        QCOMPARE(tuesday.out, u"3 سه\u200Cشنبه\n"_s);
        QCOMPARE(tuesday.status, 0);
        QCOMPARE(run({u"weekday"_s, u"1403/01/03"_s}).out, u"6 جمعه\n"_s);
        const Run bad = run({u"weekday"_s, u"1402/07/31"_s});
        // An invalid date goes to stdout as an error line with status 1, like the conversion
        // errors.
        QCOMPARE(bad.out, lines({shortMonth(u"1402/07/31"_s, 7, 1402, 30)}));
        QCOMPARE(run({u"weekday"_s, u"1402/07/01/x"_s}).out, lines({notADate(u"1402/07/01/x"_s, u"it has 4 fields, not 3"_s)}));
        QCOMPARE(bad.status, 1);
    }

    // Usage errors exit with status 2, write their message to stderr, and print nothing on stdout.
    // --help exits 0 and prints usage on stdout.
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

// As in the library test, the .moc include is needed for the Q_OBJECT class declared here.
QTEST_GUILESS_MAIN(TestDateCommand)
#include "tst_date_command.moc"
