// dorv-admin days import/export on each store: a file goes in whole or not at
// all, refused rows name their line, an export imports again to the same days,
// and parallel imports lose and duplicate no day.
#include "adminrun.h"
#include "timesheet/daysave.h"
#include "timesheet/daydate.h"
#include "tsfixture.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = AdminRun;

Run admin(QStringList args, const TestDb &db)
{
    return runAdminOn(args, db.spec());
}

// Adds the office and two calendar years. A 1394 date is in the calendar. A 1499 date is also in
// the calendar but falls after the tool's today, so it reaches the save's future-date check rather
// than the calendar check. The "refused by the save" case relies on this, while 1393 stays outside
// the calendar.
void prepareStore()
{
    TsFixture::addOffice();
    TsFixture::addYear(1394, {{6, 5, 0, 0, true}});
    TsFixture::addYear(1499);
}

// The 13 columns in the order every row this file writes follows. The field-count errors in
// refused() are measured against this count, as in "12 fields, the header names 13".
const QString kHeader = QStringLiteral("Date,PersonalCode,StartHour,StartMinute,LunchTime,LunchTimeMinute,MSaati,"
                                       "MsHour,MsMinute,MEstehghaghi,eatLunch,Tozihat,Allocations\n");

// Lists every stored detail row as master/project/title/hours/minutes in detail-id order, which is
// the order they were written. A null cell shows as empty, so "2/1/1/4/" means day 2's row has a
// null minute, not a zero one.
QStringList detailRows()
{
    QSqlQuery q = Database::run(QStringLiteral("select TimeSheetMsID, ProjectDetailID, ActivityPartID, StartHour, "
                                               "StartMinute from TimeSheetDetails order by TimeSheetDtID"));
    QStringList out;
    // Turns null into an empty string so that a missing value and a stored 0 give different
    // strings.
    auto cell = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    while (q.next())
        out << QStringList{cell(0), cell(1), cell(2), cell(3), cell(4)}.join(QLatin1Char('/'));
    return out;
}
} // namespace

class TestDaysCommand : public QObject {
    Q_OBJECT
private slots:
    // One data row per store dialect, as TestDb::addStoreRows supplies them.
    void importExport_data() { TestDb::addStoreRows(); }

    // Columns in any order, a BOM, Persian digits, a quoted remark; the rules
    // run as on the form and warn; the export imports into an empty store again
    // to the same export.
    void importExport()
    {
        // The directory outlives both databases, so the export made from the first store is still
        // on disk when the second store imports it.
        QTemporaryDir dir;
        QString exported;
        {
            TestDb db(TestDb::currentDialect());
            prepareStore();
            // A BOM, Persian digits, a quoted remark, a flag ticked with a Persian 1.
            const QString file = QStringLiteral(DORV_TEST_DATA "/months/mixed-1394-06/days.csv");
            // Imported as boss, so every stored day records boss as its recorder; SabtPersonalCode
            // of day 1 is checked below.
            const Run r = admin({QStringLiteral("days"), QStringLiteral("import"), file, QStringLiteral("--as"),
                                 QStringLiteral("boss")},
                                db);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            // The file holds four data rows, and the tool reports each stored day.
            QCOMPARE(r.out.trimmed(), QStringLiteral("Stored 4 days"));
            // Daily leave cleared the lunch meal and emptied the arrival the row gave.
            QVERIFY2(r.err.contains(QStringLiteral("line 4: warning: eatLunch")), qPrintable(r.err));
            QVERIFY2(r.err.contains(QStringLiteral("line 4: warning: StartHour")), qPrintable(r.err));
            QVERIFY2(r.err.contains(QStringLiteral("line 4: warning: ") + DaySave::leaveDayText()), qPrintable(r.err));
            QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 4);
            // Day 1 carries two allocation rows and day 2 one. Day 2's minute cell was empty in
            // the file and stays null, hence the trailing "/".
            QCOMPARE(detailRows(), (QStringList{QStringLiteral("1/1/1/5/30"), QStringLiteral("1/1/2/0/40"),
                                                QStringLiteral("2/1/1/4/")}));
            // Reads one column of one stored day by identifier; the column name is spliced into
            // the SQL text and the id is bound.
            auto value = [](const char *column, int id) {
                return TestDb::scalar(QStringLiteral("select %1 from TimeSheetMasters where TimeSheetMsID = :Id")
                                          .arg(QString::fromLatin1(column)),
                                      {{QStringLiteral("Id"), id}});
            };
            QCOMPARE(value("StartHour", 1).toInt(), 8);
            QCOMPARE(value("KarkardHour", 1).toInt(), 6); // 5:30 + 0:40 + 0:45
            QCOMPARE(value("KarkardMinute", 1).toInt(), 55);
            QCOMPARE(value("Tozihat", 1).toString(), QStringLiteral("one, two"));
            QCOMPARE(value("SabtPersonalCode", 1).toString(), QStringLiteral("boss"));
            // Day 2 was imported with hourly leave ticked, stored as MSaati true with 30 minutes.
            QCOMPARE(value("MSaati", 2).toBool(), true);
            QCOMPARE(value("MsMinute", 2).toInt(), 30);
            QCOMPARE(value("HolidayKari", 4).toBool(), true); // from the calendar
            QCOMPARE(value("EzafekarHour", 4).toInt(), 0);

            // Export to a named file; the later export without a path is read from stdout instead.
            const QString out = dir.filePath(QStringLiteral("export.csv"));
            const Run e = admin({QStringLiteral("days"), QStringLiteral("export"), out}, db);
            QVERIFY2(e.status == 0, qPrintable(e.err));
            QFile f(out);
            QVERIFY(f.open(QIODevice::ReadOnly));
            exported = QString::fromUtf8(f.readAll());
            // One header line plus one line per stored day: 1 + 4 = 5 line breaks.
            QCOMPARE(exported.count(QLatin1Char('\n')), 5);
            // Filtered by person and month, this export goes to stdout and holds the header and
            // boss's single day in month 6: 2 line breaks.
            const Run one = admin({QStringLiteral("days"), QStringLiteral("export"), QStringLiteral("--person"),
                                   QStringLiteral("boss"), QStringLiteral("--month"), QStringLiteral("6")},
                                  db);
            QCOMPARE(one.out.count(QLatin1Char('\n')), 2);
        }
        // A second, empty store with the same calendar, so the round trip starts from nothing.
        TestDb db(TestDb::currentDialect());
        prepareStore();
        const QString again = writeTextFile(dir, QStringLiteral("again.csv"), exported);
        const Run r = admin({QStringLiteral("days"), QStringLiteral("import"), again, QStringLiteral("--as"),
                             QStringLiteral("boss")},
                            db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Exporting without a path prints to stdout; it must match the first export exactly,
        // character for character.
        const Run e = admin({QStringLiteral("days"), QStringLiteral("export")}, db);
        QCOMPARE(e.out, exported);
    }

    void formulaRemarks_data() { TestDb::addStoreRows(); }

    // A remark a spreadsheet would run as a formula is exported behind an
    // apostrophe and imported without it: export then import gives the same days.
    void formulaRemarks()
    {
        // As the file holds them (a formula as typed, or already guarded) and as they are stored.
        const QList<std::pair<QString, QString>> cells = {
            {QStringLiteral("=HYPERLINK(\"http://x/\",\"y\")"), QStringLiteral("=HYPERLINK(\"http://x/\",\"y\")")},
            {QStringLiteral("+98 21"), QStringLiteral("+98 21")},
            {QStringLiteral("'-1"), QStringLiteral("-1")},
            {QStringLiteral("@A1"), QStringLiteral("@A1")},
            {QStringLiteral("''=typed with its apostrophe"), QStringLiteral("'=typed with its apostrophe")},
            {QStringLiteral("'plain"), QStringLiteral("'plain")},
        };
        // The expected stored remarks in file order.
        QStringList remarks;
        for (const auto &c : cells)
            remarks << c.second;
        // Reads the remarks ordered by date. The rows are dated 1394/07/01 to 07/06 in the same
        // order as the cells, so this matches the remarks list.
        auto storedRemarks = [] {
            QStringList out;
            QSqlQuery q = Database::run(QStringLiteral("select Tozihat from TimeSheetMasters order by ToDate"));
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        QTemporaryDir dir;
        QString rows;
        // One row per cell on consecutive days, zero-padded to two digits (i = 0 gives "01"). Each
        // cell is CSV-quoted with its inner quotes doubled, so the HYPERLINK cell survives its
        // commas and quotes.
        for (qsizetype i = 0; i < cells.size(); ++i)
            rows += QStringLiteral("1394/07/%1,ali,8,0,,,,,,,,\"%2\",1/1/1/0\n")
                        .arg(i + 1, 2, 10, QLatin1Char('0'))
                        .arg(QString(cells[i].first).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
        // The source file: header plus six rows.
        const QString first = writeTextFile(dir, QStringLiteral("days.csv"), kHeader + rows);
        const QString file = dir.filePath(QStringLiteral("export.csv"));
        QByteArray exported;
        {
            TestDb db(TestDb::currentDialect());
            prepareStore();
            Run r = admin({QStringLiteral("days"), QStringLiteral("import"), first, QStringLiteral("--as"),
                           QStringLiteral("ali")},
                          db);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            // The import strips exactly one guarding apostrophe where the stored form says so.
            QCOMPARE(storedRemarks(), remarks);
            r = admin({QStringLiteral("days"), QStringLiteral("export"), file}, db);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            exported = f.readAll();
        }
        const QString text = QString::fromUtf8(exported);
        // The exported HYPERLINK remark is quoted because it holds commas and quotes. The
        // apostrophe sits inside the quotes with the inner quotes doubled. The remarks checked
        // below show the guard being put back on export.
        QVERIFY2(text.contains(QStringLiteral("\"'=HYPERLINK(\"\"http://x/\"\",\"\"y\"\")\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(",'@A1,")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(",'-1,")), qPrintable(text));
        // The stored "'=typed…" gets one more apostrophe on export, so the next import strips only
        // that one and the stored value comes back unchanged.
        QVERIFY2(text.contains(QStringLiteral(",''=typed with its apostrophe,")), qPrintable(text));
        // "'plain" is exported as stored, with no second apostrophe, because the character after
        // the apostrophe is not one that gets guarded.
        QVERIFY2(text.contains(QStringLiteral(",'plain,")), qPrintable(text));

        // A fresh store imports the exported file to prove that export then import loses nothing.
        TestDb db(TestDb::currentDialect());
        prepareStore();
        const Run r = admin({QStringLiteral("days"), QStringLiteral("import"), file, QStringLiteral("--as"),
                             QStringLiteral("ali")},
                            db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(storedRemarks(), remarks);
        const QString again = dir.filePath(QStringLiteral("again.csv"));
        QCOMPARE(admin({QStringLiteral("days"), QStringLiteral("export"), again}, db).status, 0);
        QFile f(again);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Exporting the re-imported days gives byte-for-byte the same file.
        QCOMPARE(f.readAll(), exported);
    }

    void refused_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("error");
        // SQLite always runs; PostgreSQL cases are added only when a server is available.
        QList<int> dialects{int(Dialect::SQLite)};
        if (TestDb::postgresAvailable())
            dialects << int(Dialect::PostgreSQL);
        const QString good = QStringLiteral("1394/06/01,ali,8,0,,,,,,,,,1/1/1/0\n");
        // Each case holds a name, the row appended after the good one, and the text the error must
        // contain.
        const QList<std::array<QString, 3>> cases = {
            {QStringLiteral("unknown person"), QStringLiteral("1394/06/02,nobody,8,0,,,,,,,,,\n"),
             QStringLiteral("line 3: unknown person 'nobody'")},
            {QStringLiteral("unknown project"), QStringLiteral("1394/06/02,ali,8,0,,,,,,,,,9/1/1/0\n"),
             QStringLiteral("line 3: unknown project 9")},
            {QStringLiteral("unknown title"), QStringLiteral("1394/06/02,ali,8,0,,,,,,,,,1/9/1/0\n"),
             QStringLiteral("line 3: unknown allocation title 9")},
            {QStringLiteral("title of another type"), QStringLiteral("1394/06/02,ali,8,0,,,,,,,,,1/3/1/0\n"),
             QStringLiteral("line 3: allocation title 3 is not of the type of project 1")},
            {QStringLiteral("date not in the calendar"), QStringLiteral("1393/06/02,ali,8,0,,,,,,,,,\n"),
             QStringLiteral("line 3: ") + DayDate::notInCalendarText()},
            {QStringLiteral("hourly leave without its flag"), QStringLiteral("1394/06/02,ali,8,0,,,,1,0,,,,\n"),
             QStringLiteral("line 3: MsHour/MsMinute given but MSaati is not set")},
            {QStringLiteral("flag not 0 or 1"), QStringLiteral("1394/06/02,ali,8,0,,,yes,,,,,,\n"),
             QStringLiteral("line 3: MSaati must be 1, 0 or empty, not 'yes'")},
            {QStringLiteral("refused by the save"), QStringLiteral("1499/01/01,ali,8,0,,,,,,,,,\n"),
             QStringLiteral("line 3: ") + DaySave::futureDateText()},
            {QStringLiteral("another person's day, not a supervisor"),
             QStringLiteral("1394/06/02,boss,8,0,,,,,,,,,\n"), QStringLiteral("line 3: ") + DaySave::otherPersonText()},
            {QStringLiteral("box not a number"), QStringLiteral("1394/06/02,ali,8,x,,,,,,,,,\n"),
             QStringLiteral("line 3: ") + DaySave::genericFailureText()},
            {QStringLiteral("day already stored, also within the file"), good,
             QStringLiteral("line 3: a day of ali on 1394/06/01 is already stored")},
            // A file cut off: a day must not be stored without its last columns.
            {QStringLiteral("row with too few fields"), QStringLiteral("1394/06/02,ali,8,0,,,,,,,,\"remark\"\n"),
             QStringLiteral("line 3: 12 fields, the header names 13")},
            {QStringLiteral("cut off without the last line break"), QStringLiteral("1394/06/02,ali,8,0,,,,,,,,,1/1"),
             QStringLiteral("line 3: allocation '1/1' is not")},
            {QStringLiteral("cut off inside a quoted field"), QStringLiteral("1394/06/02,ali,8,0,,,,,,,,\"one\ntwo"),
             QStringLiteral("line 3: a quoted field is not closed")},
            {QStringLiteral("row with too many fields"), QStringLiteral("1394/06/02,ali,8,0,,,,,,,,,,\n"),
             QStringLiteral("line 3: 14 fields, the header names 13")},
            // A leave day's notice is a warning; the refusal after it is the error.
            {QStringLiteral("leave day in the future"), QStringLiteral("1499/01/01,ali,,,,,,,,1,,,\n"),
             QStringLiteral("line 3: ") + DaySave::futureDateText()},
            {QStringLiteral("leave day of another person"), QStringLiteral("1394/06/02,boss,,,,,,,,1,,,\n"),
             QStringLiteral("line 3: ") + DaySave::otherPersonText()},
            // A number too long to read is quoted by its start.
            {QStringLiteral("amount too long"),
             QStringLiteral("1394/06/02,ali,8,%1,,,,,,,,,\n").arg(QString(5000, u'9')),
             QStringLiteral("line 3: StartMinute is not a whole number: '%1…'").arg(QString(20, u'9'))},
            {QStringLiteral("allocation hours too long"),
             QStringLiteral("1394/06/02,ali,8,0,,,,,,,,,1/1/%1/0\n").arg(QString(5000, u'9')),
             QStringLiteral("line 3: allocation hours is not a whole number: '%1…'").arg(QString(20, u'9'))},
            {QStringLiteral("date too long"), QStringLiteral("1394/06/%1,ali,8,0,,,,,,,,,\n").arg(QString(5000, u'9')),
             QStringLiteral("line 3: Date must be a Jalali date yyyy/mm/dd, not '1394/06/999999999999…'")},
        };
        // Every case runs once per available dialect, named for example "sqlite: unknown person".
        // The rows column is the good row followed by the case's row.
        for (int dialect : dialects)
            for (const auto &c : cases)
                QTest::addRow("%s: %s", dialect == int(Dialect::SQLite) ? "sqlite" : "postgresql",
                              qPrintable(c[0]))
                    << dialect << QString(good + c[1]) << c[2];
    }

    // One refused row and nothing of the file is stored; the tool says which
    // line and why, and exits non-zero.
    void refused()
    {
        QFETCH(int, dialect);
        QFETCH(QString, rows);
        QFETCH(QString, error);
        QTemporaryDir dir;
        // The store of the data row's dialect, with the calendar and office the rows refer to.
        TestDb db{Dialect(dialect)};
        prepareStore();
        const QString file = writeTextFile(dir, QStringLiteral("days.csv"), kHeader + rows);
        const Run r = admin({QStringLiteral("days"), QStringLiteral("import"), file, QStringLiteral("--as"),
                             QStringLiteral("ali")},
                            db);
        // A refused file exits with status 1, not merely non-zero.
        QCOMPARE(r.status, 1);
        // The error line carries the "error: " prefix, which sets it apart from the "warning: "
        // lines the same import may print.
        QVERIFY2(r.err.contains(QStringLiteral("error: ") + error), qPrintable(r.err));
        // The tool also states that the whole file was dropped.
        QVERIFY(r.err.contains(QStringLiteral("Nothing was stored")));
        // No run of 21 nines may appear, so a 5000-digit value is never echoed in full. The
        // message keeps only its first 20 characters, as the "too long" cases expect. The date
        // case quotes "1394/06/" (8 characters) plus 12 nines. Only the first 2000 characters of
        // stderr go into a failure message.
        QVERIFY2(!r.err.contains(QString(21, u'9')), qPrintable(r.err.left(2000)));
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 0);
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetDetails")), 0);
    }

    void replaceAndLock_data() { TestDb::addStoreRows(); }

    // --replace rewrites the stored day under its identifier; a month the
    // supervisor approved refuses the import of a user who is not one.
    void replaceAndLock()
    {
        QTemporaryDir dir;
        TestDb db(TestDb::currentDialect());
        prepareStore();
        // Two days for ali; only the first has an allocation row.
        const QString first = writeTextFile(dir, QStringLiteral("a.csv"),
                                        kHeader + QStringLiteral("1394/06/01,ali,8,0,,,,,,,,,1/1/1/0\n"
                                                                 "1394/06/02,ali,8,0,,,,,,,,,\n"));
        QCOMPARE(admin({QStringLiteral("days"), QStringLiteral("import"), first, QStringLiteral("--as"),
                        QStringLiteral("ali")},
                       db)
                     .status,
                 0);
        // The same date as the first row of a.csv, with a different arrival and allocation, so
        // without --replace it would collide with the stored day.
        const QString second = writeTextFile(dir, QStringLiteral("b.csv"),
                                         kHeader + QStringLiteral("1394/06/01,ali,9,0,,,,,,,,,1/1/2/0\n"));
        // --replace rewrites the stored day in place rather than refusing the duplicate.
        Run r = admin({QStringLiteral("days"), QStringLiteral("import"), second, QStringLiteral("--as"),
                       QStringLiteral("ali"), QStringLiteral("--replace")},
                      db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Still two days: the rewrite kept identifier 1 instead of adding a third day.
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), 2);
        QCOMPARE(TestDb::scalar(QStringLiteral("select StartHour from TimeSheetMasters where TimeSheetMsID = 1")).toInt(),
                 9);
        // The old detail row is gone; only the rewritten allocation is left under master 1.
        QCOMPARE(detailRows(), QStringList{QStringLiteral("1/1/1/2/0")});

        // Approves ali's month 6 of 1394 with boss as supervisor. From here on, saves by ali in
        // that month are refused.
        TsFixture::approve(QStringLiteral("ali"), 1394, 6, QStringLiteral("boss"), QVariant());
        r = admin({QStringLiteral("days"), QStringLiteral("import"), second, QStringLiteral("--as"),
                   QStringLiteral("ali"), QStringLiteral("--replace")},
                  db);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(DaySave::monthLockedText()), qPrintable(r.err));
        // The same for a leave day: the lock is the error, the leave-day notice a warning.
        const QString leave =
            writeTextFile(dir, QStringLiteral("c.csv"), kHeader + QStringLiteral("1394/06/03,ali,,,,,,,,1,,,\n"));
        // A daily-leave row for 06/03: only the tenth column, MEstehghaghi, is set.
        r = admin({QStringLiteral("days"), QStringLiteral("import"), leave, QStringLiteral("--as"),
                   QStringLiteral("ali")},
                  db);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("error: line 2: ") + DaySave::monthLockedText()), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("line 2: warning: ") + DaySave::leaveDayText()), qPrintable(r.err));
        // boss is a supervisor, so the same replace succeeds in the locked month.
        r = admin({QStringLiteral("days"), QStringLiteral("import"), second, QStringLiteral("--as"),
                   QStringLiteral("boss"), QStringLiteral("--replace")},
                  db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
    }

    void concurrentImports_data() { TestDb::addStoreRows(); }

    // Several processes save new days at once, one day per import: every day
    // is stored once, under its own identifier, with its own rows.
    void concurrentImports()
    {
        QTemporaryDir dir;
        TestDb db(TestDb::currentDialect());
        prepareStore();
        // 4 processes with 8 imports each give 32 days.
        const int workers = 4, perWorker = 8;
        QStringList scripts;
        for (int w = 0; w < workers; ++w) {
            // Workers alternate persons: odd workers import for ali, even ones for boss.
            const QString person = w % 2 ? QStringLiteral("ali") : QStringLiteral("boss");
            QStringList commands;
            for (int i = 0; i < perWorker; ++i) {
                // Workers 0 and 1 take days 1–8, workers 2 and 3 days 9–16. The two workers
                // sharing a range import for different persons, so no person gets the same date
                // twice. For example, w = 3 and i = 7 give 1 + 8 + 7 = 16.
                const int day = 1 + (w / 2) * perWorker + i; // distinct person and date per file
                // The remark is the tag w*100+i. The first allocation row carries w+1 hours and
                // the title-2 row carries i minutes, so each stored row can be traced back to its
                // file. For example, w = 2 and i = 5 give tag 205, 3 hours and 5 minutes.
                const QString file = writeTextFile(
                    dir, QStringLiteral("w%1_%2.csv").arg(w).arg(i),
                    kHeader + QStringLiteral("1394/07/%1,%2,8,0,,,,,,,,%3,1/1/%4/0;1/2/0/%5\n")
                                  .arg(day)
                                  .arg(person)
                                  .arg(w * 100 + i)
                                  .arg(w + 1)
                                  .arg(i));
                // Each import runs the tool directly as boss on the test's store. "|| exit 1"
                // stops that worker's sequence and fails it at the first failed import.
                commands << QStringLiteral("\"%1\" days import \"%2\" --as boss --database \"%3\" >/dev/null || exit 1")
                                .arg(QStringLiteral(DORV_ADMIN_PATH), file, db.spec());
            }
            // Each worker is a background subshell running its eight imports one after another;
            // the four workers run at the same time.
            scripts << QStringLiteral("( %1 ) &").arg(commands.join(QStringLiteral("; ")));
        }
        // Closes the test's own connection before the child processes write to the store.
        Database::close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DORV_DB_PASSWORD"), TestDb::passwordOf(QStringLiteral("boss"))); // --as on a server
        p.setProcessEnvironment(env);
        // The script starts the four workers, then waits on each background job. It exits 1 if any
        // job failed, so one failed import fails the test.
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), scripts.join(QLatin1Char('\n')) +
                                           QStringLiteral("\nfail=0; for j in $(jobs -p); do wait $j || fail=1; done; "
                                                          "exit $fail")});
        // Allows up to 300000 ms (five minutes) for all 32 imports.
        QVERIFY(p.waitForFinished(300000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

        const int total = workers * perWorker;
        // 32 masters with 32 distinct identifiers whose maximum is 32, so the identifiers are
        // exactly 1..32: none lost and none given twice.
        QCOMPARE(TsFixture::count(QStringLiteral("TimeSheetMasters")), total);
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(distinct TimeSheetMsID) from TimeSheetMasters")).toInt(),
                 total);
        QCOMPARE(TestDb::scalar(QStringLiteral("select max(TimeSheetMsID) from TimeSheetMasters")).toInt(), total);
        // Each day carries exactly its own two rows: the remark names the
        // worker and file, the rows repeat them.
        QSqlQuery q = Database::run(QStringLiteral(
            "select m.Tozihat, d.StartHour, d.StartMinute, d.ActivityPartID from TimeSheetMasters m "
            "join TimeSheetDetails d on d.TimeSheetMsID = m.TimeSheetMsID order by m.TimeSheetMsID, d.TimeSheetDtID"));
        int rows = 0;
        while (q.next()) {
            const int tag = q.value(0).toInt();
            // The title-2 row is the one built from i; the other row carries w+1 hours.
            const bool commute = q.value(3).toInt() == 2;
            // The remark's tag decides what each row must hold. For tag 205, the title-2 row must
            // have 5 minutes and the other row 3 hours, so no day holds a row written for another
            // day.
            QCOMPARE(commute ? q.value(2).toInt() : q.value(1).toInt(), commute ? tag % 100 : tag / 100 + 1);
            ++rows;
        }
        // Two detail rows per day and no more: 2 × 32 = 64.
        QCOMPARE(rows, 2 * total);
    }
};

QTEST_GUILESS_MAIN(TestDaysCommand)
#include "tst_days_command.moc"
