// dorv-admin calendar on each store: a year generated with the table
// calendar's facts, holiday lists (CSV and iCalendar) checked line by line,
// stored with their titles, dry runs that store nothing, recorded days kept
// and listed, and the shipped fixed-holiday list.
#include "../timesheet/tsfixture.h"
#include "adminrun.h"
#include "masterdata/holidays.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
AdminRun admin(QStringList args, const TestDb &db)
{
    // Every admin command runs against the store the TestDb opened, so the output and the database
    // checks below see the same data.
    return runAdminOn(args, db.spec());
}

// The holidays of a year with their titles, "mm/dd title [t]" for a tentative one.
QStringList holidays(int year)
{
    // Only holidays with a title are listed, so the weekly Fridays from generation, which have no
    // title, drop out, and the order by month and day keeps list comparisons stable.
    QSqlQuery q = Database::run(
        QStringLiteral("select dt.Month, dt.Day, dt.HolidayTitle, dt.IsTentative, dt.StandardHour, "
                       "dt.StandardMinute from TbStandardTimeDt dt inner join TbStandardTimeMs ms "
                       "on ms.StandardIdMs = dt.StandardIdMs where ms.Fyear = :Y and dt.IsHoliday = :T "
                       "and dt.HolidayTitle is not null order by dt.Month, dt.Day"),
        {{QStringLiteral("Y"), year}, {QStringLiteral("T"), true}});
    QStringList out;
    while (q.next()) {
        // Month and day are zero-padded to two digits, so month 1 day 14 becomes "01/14", and a
        // tentative day gets " [t]" after its title.
        out << QStringLiteral("%1/%2 %3%4")
                   .arg(q.value(0).toInt(), 2, 10, QLatin1Char('0'))
                   .arg(q.value(1).toInt(), 2, 10, QLatin1Char('0'))
                   .arg(q.value(2).toString(), q.value(3).toBool() ? QStringLiteral(" [t]") : QString());
        // A holiday whose standard time is not 0:00 is flagged in its text, so a plain list
        // comparison also catches a holiday that kept working hours.
        if (q.value(4).toInt() != 0 || q.value(5).toInt() != 0)
            out.last() += QStringLiteral(" not 0:00");
    }
    return out;
}

// These titles go into the import files and come back in the command output and the stored rows,
// so one constant keeps all the comparisons alike.
const QString kNowruz = QStringLiteral("عيد نوروز");
const QString kFitr = QStringLiteral("عيد فطر");
} // namespace

class TestHolidaysCommand : public QObject {
    Q_OBJECT
private slots:
    void generateProposes_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("year");
        // With Saturday as 1, Wednesday is 5 and Friday is 7, which matches the 1403 and 1404
        // rows.
        QTest::addColumn<int>("firstWeekday"); // Saturday 1 .. Friday 7
        QTest::addColumn<bool>("leap");
        // SQLite always runs, while PostgreSQL rows are added only when a server is reachable.
        QList<int> dialects{int(Dialect::SQLite)};
        if (TestDb::postgresAvailable())
            dialects << int(Dialect::PostgreSQL);
        for (int d : dialects) {
            const char *store = d == int(Dialect::SQLite) ? "sqlite" : "postgresql";
            QTest::addRow("%s: 1403 (Wednesday, leap)", store) << d << 1403 << 5 << true;
            QTest::addRow("%s: 1404 (Friday, common)", store) << d << 1404 << 7 << false;
            QTest::addRow("%s: 1408 (Tuesday, leap)", store) << d << 1408 << 4 << true;
        }
    }

    // Without --first-weekday and --leap the year's facts come from the table
    // calendar: Fridays fall where the calendar puts them, Esfand has its length.
    void generateProposes()
    {
        QFETCH(int, dialect);
        QFETCH(int, year);
        QFETCH(int, firstWeekday);
        QFETCH(bool, leap);
        TestDb db{Dialect(dialect)};
        AdminRun r = admin({QStringLiteral("calendar"), QStringLiteral("propose"), QStringLiteral("--year"),
                            QString::number(year)},
                           db);
        // propose only prints the facts it would use, and those facts must match the expected
        // first weekday and leap flag.
        QCOMPARE(r.out.trimmed(), QStringLiteral("first weekday %1, %2")
                                      .arg(firstWeekday)
                                      .arg(leap ? QStringLiteral("leap") : QStringLiteral("common")));
        r = admin({QStringLiteral("calendar"), QStringLiteral("generate"), QStringLiteral("--year"),
                   QString::number(year), QStringLiteral("--hours"), QStringLiteral("7:30"),
                   QStringLiteral("--half-day"), QStringLiteral("thursday"), QStringLiteral("--half-hours"),
                   QStringLiteral("4:00")},
                  db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(TestDb::scalar(QStringLiteral("select FirstDayOfYear from TbStandardTimeMs")).toInt(), firstWeekday);
        QCOMPARE(TestDb::scalar(QStringLiteral("select YearIsKabise from TbStandardTimeMs")).toBool(), leap);
        // A leap year has a 30-day Esfand and so one row more.
        QCOMPARE(TsFixture::count(QStringLiteral("TbStandardTimeDt")), leap ? 366 : 365);
        // 1/1 + (7 - first) days is the first Friday.
        const int firstFriday = 1 + (7 - firstWeekday);
        auto day = [](int d, const char *column) {
            return TestDb::scalar(QStringLiteral("select %1 from TbStandardTimeDt where Month = 1 and Day = :D")
                                      .arg(QString::fromLatin1(column)),
                                  {{QStringLiteral("D"), d}});
        };
        QCOMPARE(day(firstFriday, "IsHoliday").toBool(), true);
        // The Thursday before the first Friday falls in the year unless Friday is 1/1; for 1404
        // (first weekday 7) the first Friday is 1/1, so the first Thursday is 1/7, and for 1403
        // (5) it is 1/3 and 1/2.
        const int firstThursday = firstFriday == 1 ? 7 : firstFriday - 1;
        // The Thursday gets the --half-hours value of 4:00 instead of 7:30.
        QCOMPARE(day(firstThursday, "StandardHour").toInt(), 4);
        // The Saturday after the Friday is a full working day, so it has the 30 minutes of 7:30.
        QCOMPARE(day(firstFriday + 1, "StandardMinute").toInt(), 30);
        QCOMPARE(day(firstFriday + 1, "IsHoliday").toBool(), false);

        // The same year again is refused.
        r = admin({QStringLiteral("calendar"), QStringLiteral("generate"), QStringLiteral("--year"),
                   QString::number(year)},
                  db);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("already exists")), qPrintable(r.err));
    }

    void csvImport_data() { TestDb::addStoreRows(); }

    // A dry run lists the changes and stores nothing; the import stores titles
    // and tentative marks with 0:00, lists the dates that have recorded days and
    // leaves those days as saved; a second import confirms a tentative holiday.
    void csvImport()
    {
        QFETCH(int, dialect);
        QTemporaryDir dir;
        TestDb db{Dialect(dialect)};
        TsFixture::addOffice();
        QCOMPARE(admin({QStringLiteral("calendar"), QStringLiteral("generate"), QStringLiteral("--year"),
                        QStringLiteral("1403")},
                       db)
                     .status,
                 0);
        // This recorded day shares a date with the tentative Fitr entry below, so the import has a
        // recorded day to report and to leave alone.
        const QString days = writeTextFile(dir, QStringLiteral("days.csv"),
                                       QStringLiteral("Date,PersonalCode,StartHour,StartMinute,Allocations\n"
                                                      "1403/10/15,ali,8,0,1/1/8/0\n"));
        AdminRun r = admin({QStringLiteral("days"), QStringLiteral("import"), days, QStringLiteral("--as"),
                            QStringLiteral("ali")},
                           db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // A day an older program saved, without a calendar reference.
        TsFixture::exec(QStringLiteral("insert into TimeSheetMasters (TimeSheetMsID, PersonalCode, Year, Month, ToDate, "
                                       "StartHour) values (100, 'boss', '1403', '1', '14', 9)"));
        // The export taken before the import is compared after it, to prove that recorded days are
        // not rewritten.
        const QString savedDay = admin({QStringLiteral("days"), QStringLiteral("export")}, db).out;

        // The file starts with a BOM, puts the columns in a non-default order, gives Nowruz only a
        // month and day (the year comes from --year), quotes a title with a comma and writes
        // 1403/01/14 in Persian digits.
        const QString list = writeTextFile(dir, QStringLiteral("h.csv"),
                                       QChar(0xFEFF) + QStringLiteral("Title,Date,Tentative\n") + kNowruz +
                                           QStringLiteral(",01/01,\n") + kFitr + QStringLiteral(",1403/10/15,1\n"
                                                                                                 "\"a, b\",۱۴۰۳/۰۱/۱۴,0\n"));
        r = admin({QStringLiteral("calendar"), QStringLiteral("holidays"), QStringLiteral("import"), list,
                   QStringLiteral("--year"), QStringLiteral("1403"), QStringLiteral("--dry-run")},
                  db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // No --hours was given at generation, so the day was an 8:00 working day before.
        QVERIFY2(r.out.contains(QStringLiteral("would set 1403/10/15 ") + kFitr +
                                QStringLiteral(" (tentative): was working day 8:00")),
                 qPrintable(r.out));
        // This is ali's day, imported through the normal command.
        QVERIFY2(r.out.contains(QStringLiteral("recorded: 1403/10/15: 1 recorded days")), qPrintable(r.out));
        // This date is matched through the old row's Year, Month and ToDate text alone, because
        // that row has no calendar key.
        QVERIFY2(r.out.contains(QStringLiteral("recorded: 1403/01/14: 1 recorded days")), qPrintable(r.out));
        QVERIFY2(!r.out.contains(QStringLiteral("recorded: 1403/01/01")), qPrintable(r.out));
        // There are three listed dates and none of them was already a holiday, so all three would
        // change.
        QVERIFY2(r.out.contains(QStringLiteral("Would change 3 days")), qPrintable(r.out));
        // The dry run wrote nothing.
        QCOMPARE(holidays(1403), QStringList());

        r = admin({QStringLiteral("calendar"), QStringLiteral("holidays"), QStringLiteral("import"), list,
                   QStringLiteral("--year"), QStringLiteral("1403")},
                  db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // A real import of the same list changes the same three days, and none was already so.
        QVERIFY2(r.out.contains(QStringLiteral("Changed 3 days, 0 already so")), qPrintable(r.out));
        // The stored titles come back in date order: the quoted comma survives, and only the entry
        // marked 1 is tentative.
        QCOMPARE(holidays(1403), (QStringList{QStringLiteral("01/01 ") + kNowruz, QStringLiteral("01/14 a, b"),
                                              QStringLiteral("10/15 ") + kFitr + QStringLiteral(" [t]")}));
        QCOMPARE(admin({QStringLiteral("days"), QStringLiteral("export")}, db).out, savedDay);

        // This list has no Tentative column, so its entry counts as confirmed and overwrites the
        // tentative mark.
        const QString confirm = writeTextFile(dir, QStringLiteral("c.csv"),
                                          QStringLiteral("Date,Title\n1403/10/15,") + kFitr + QStringLiteral("\n"));
        r = admin({QStringLiteral("calendar"), QStringLiteral("holidays"), QStringLiteral("import"), confirm,
                   QStringLiteral("--year"), QStringLiteral("1403")},
                  db);
        // The output reports the day's earlier state, its title and tentative mark, before the
        // change.
        QVERIFY2(r.out.contains(QStringLiteral("was holiday (") + kFitr + QStringLiteral(", tentative)")),
                 qPrintable(r.out));
        QCOMPARE(holidays(1403).last(), QStringLiteral("10/15 ") + kFitr);
    }

    void cancelledImportWritesNothing_data() { TestDb::addStoreRows(); }
    // The form's progress dialog cancels through the callback: stopped half-way
    // through the writes, the import leaves every day as it was.
    void cancelledImportWritesNothing()
    {
        QFETCH(int, dialect);
        TestDb db{Dialect(dialect)};
        TsFixture::addOffice();
        // Only the year is set here, so the rest of the generation options keep their defaults.
        Holidays::GenerateOptions year;
        year.year = 1403;
        Holidays::generateYear(year);
        // Each entry carries the place used in messages, the year, month and day, the title and
        // the tentative flag.
        const QList<Holidays::Entry> entries = {{QStringLiteral("line 2"), 1403, 1, 1, kNowruz, false},
                                                {QStringLiteral("line 3"), 1403, 1, 2, kNowruz, false},
                                                {QStringLiteral("line 4"), 1403, 10, 15, kFitr, true}};
        qint64 lastTotal = 0;
        const Holidays::ImportResult r =
            Holidays::apply(1403, entries, false, [&](qint64 done, qint64 total) {
                lastTotal = total;
                return done < entries.size() + 2; // two of three written
            });
        QVERIFY(r.cancelled && !r.ok());
        // Progress is counted against a total of 6 for these three entries, not against the entry
        // count.
        QCOMPARE(lastTotal, 6);
        // The writes made before the cancel are undone, so no holiday is stored.
        QCOMPARE(holidays(1403), QStringList());
        // The same entries with a callback that never cancels then go through in full.
        QVERIFY(Holidays::apply(1403, entries, false, [](qint64, qint64) { return true; }).ok());
        QCOMPARE(holidays(1403).size(), 3);
    }

    void refused_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QList<int> dialects{int(Dialect::SQLite)};
        if (TestDb::postgresAvailable())
            dialects << int(Dialect::PostgreSQL);
        const QString good = QStringLiteral("Date,Title,Tentative\n1403/01/01,a,0\n");
        // This prefix has one valid event and no END:VCALENDAR; each case appends a second event
        // and the closing line.
        const QString ics = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                                           "BEGIN:VEVENT\r\nUID:ok\r\nDTSTART;VALUE=DATE:20240410\r\nSUMMARY:a\r\n"
                                           "END:VEVENT\r\n");
        // Each case holds a row name, the file name to write, the file text and the expected
        // message fragment.
        const QList<std::array<QString, 4>> cases = {
            {QStringLiteral("outside the year"), QStringLiteral("h.csv"), good + QStringLiteral("1404/01/01,b,0\n"),
             QStringLiteral("line 3: 1404/01/01 is outside the year 1403")},
            {QStringLiteral("not in the calendar"), QStringLiteral("h.csv"), good + QStringLiteral("1403/07/31,b,0\n"),
             QStringLiteral("line 3: 1403/07/31 is not in the calendar of 1403")},
            {QStringLiteral("not a date"), QStringLiteral("h.csv"), good + QStringLiteral("1403-01-02,b,0\n"),
             QStringLiteral("line 3: '1403-01-02' is not a date")},
            {QStringLiteral("tentative not 0 or 1"), QStringLiteral("h.csv"), good + QStringLiteral("1403/01/02,b,2\n"),
             QStringLiteral("line 3: Tentative must be 1, 0 or empty")},
            {QStringLiteral("listed twice"), QStringLiteral("h.csv"), good + QStringLiteral("01/01,b,0\n"),
             QStringLiteral("line 3: 1403/01/01 is listed twice (also line 2)")},
            {QStringLiteral("unknown column"), QStringLiteral("h.csv"), QStringLiteral("Date,Name\n1403/01/01,a\n"),
             QStringLiteral("line 1: unknown column 'Name'")},
            {QStringLiteral("timed event"), QStringLiteral("h.ics"),
             ics + QStringLiteral("BEGIN:VEVENT\r\nUID:timed\r\nDTSTART:20240411T090000Z\r\nSUMMARY:b\r\n"
                                  "END:VEVENT\r\nEND:VCALENDAR\r\n"),
             QStringLiteral("event 2 (UID timed): not an all-day event")},
            {QStringLiteral("event in another year"), QStringLiteral("h.ics"),
             ics + QStringLiteral("BEGIN:VEVENT\r\nUID:late\r\nDTSTART;VALUE=DATE:20250321\r\nSUMMARY:b\r\n"
                                  "END:VEVENT\r\nEND:VCALENDAR\r\n"),
             QStringLiteral("event 2 (UID late): 1404/01/01 is outside the year 1403")},
            {QStringLiteral("not iCalendar"), QStringLiteral("h.ics"), QStringLiteral("hello\n"),
             QStringLiteral("not an iCalendar file")},
        };
        for (int d : dialects)
            for (const auto &c : cases)
                QTest::addRow("%s: %s", d == int(Dialect::SQLite) ? "sqlite" : "postgresql", qPrintable(c[0]))
                    << d << c[1] << c[2] << c[3];
    }

    // One refused line and nothing is stored; the message names its place.
    void refused()
    {
        QFETCH(int, dialect);
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QTemporaryDir dir;
        TestDb db{Dialect(dialect)};
        QCOMPARE(admin({QStringLiteral("calendar"), QStringLiteral("generate"), QStringLiteral("--year"),
                        QStringLiteral("1403")},
                       db)
                     .status,
                 0);
        const AdminRun r = admin({QStringLiteral("calendar"), QStringLiteral("holidays"), QStringLiteral("import"),
                                  writeTextFile(dir, file, text), QStringLiteral("--year"), QStringLiteral("1403")},
                                 db);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // Every refusal must also say that nothing was stored, and the holiday list must stay
        // empty.
        QVERIFY(r.err.contains(QStringLiteral("Nothing was stored")));
        QCOMPARE(holidays(1403), QStringList());
    }

    void icsImport_data() { TestDb::addStoreRows(); }

    // All-day events by their Gregorian dates, a two-day event as two days, a
    // tentative one marked so.
    void icsImport()
    {
        QFETCH(int, dialect);
        QTemporaryDir dir;
        TestDb db{Dialect(dialect)};
        QCOMPARE(admin({QStringLiteral("calendar"), QStringLiteral("generate"), QStringLiteral("--year"),
                        QStringLiteral("1403")},
                       db)
                     .status,
                 0);
        // DTEND is exclusive, so the event from 2024-04-10 to 2024-04-12 covers two days, 10 and
        // 11 April, which are 1403/01/22 and 01/23.
        const QString ics = QStringLiteral(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
            "BEGIN:VEVENT\r\nUID:fitr\r\nDTSTART;VALUE=DATE:20240410\r\nDTEND;VALUE=DATE:20240412\r\nSUMMARY:") +
                            kFitr + QStringLiteral("\r\nEND:VEVENT\r\n"
                                                   "BEGIN:VEVENT\r\nUID:ashura\r\nDTSTART;VALUE=DATE:20240716\r\n"
                                                   "STATUS:TENTATIVE\r\nSUMMARY:Ashura\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        const AdminRun r = admin({QStringLiteral("calendar"), QStringLiteral("holidays"), QStringLiteral("import"),
                                  writeTextFile(dir, QStringLiteral("h.ics"), ics), QStringLiteral("--year"),
                                  QStringLiteral("1403")},
                                 db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(holidays(1403), (QStringList{QStringLiteral("01/22 ") + kFitr, QStringLiteral("01/23 ") + kFitr,
                                              QStringLiteral("04/26 Ashura [t]")}));
    }

    void fixedHolidays_data() { TestDb::addStoreRows(); }

    // The shipped list applied to a generated year: the ten fixed days, each
    // with its title, 29 Esfand in a common year too.
    void fixedHolidays()
    {
        QFETCH(int, dialect);
        TestDb db{Dialect(dialect)};
        // 1404 is a common year, so 12/29 is Esfand's last day here.
        const AdminRun r = admin({QStringLiteral("calendar"), QStringLiteral("generate"), QStringLiteral("--year"),
                                  QStringLiteral("1404"), QStringLiteral("--with-fixed-holidays")},
                                 db);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QStringList h = holidays(1404);
        QStringList dates;
        for (const QString &s : h)
            dates << s.left(5);
        QCOMPARE(dates, (QStringList{QStringLiteral("01/01"), QStringLiteral("01/02"), QStringLiteral("01/03"),
                                     QStringLiteral("01/04"), QStringLiteral("01/12"), QStringLiteral("01/13"),
                                     QStringLiteral("03/14"), QStringLiteral("03/15"), QStringLiteral("11/22"),
                                     QStringLiteral("12/29")}));
        QCOMPARE(h.first(), QStringLiteral("01/01 ") + kNowruz);
        for (const QString &s : h)
            QVERIFY2(!s.contains(QStringLiteral("not 0:00")) && s.size() > 6, qPrintable(s));
    }
};

// The QCoreApplication is created without a GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestHolidaysCommand)
#include "tst_holidays_command.moc"
