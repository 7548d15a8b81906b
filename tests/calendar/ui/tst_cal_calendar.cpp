// The month calendar control offscreen: month layouts, headings, assigning the
// date parts and what is refused, holidays from nowhere, a file and a dataset,
// the marked date, navigation by keys and mouse, and cells filling the control.
#include "calendar/clock.h"
#include "calendar/jalalicalendar.h"
#include "calendar/ui/fcalendar.h"
#include "data/database.h"
#include "common/ui/application.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include "jalalifixture.h"

using namespace Qt::StringLiterals;

namespace {

// Casts the control's held year, month and day to quint16 and formats them as a Jalali date
// string, so each test can compare the shown date against a literal such as "1402/01/01".
QString shown(const TFCalendar &c) { return FormatJalaliDate(quint16(c.year()), quint16(c.month()), quint16(c.day())); }

// The cell showing a day of the month, as (col, row).
QPoint cellOf(const TFCalendar &c, int day)
{
    // Only rows 1 to 6 hold days, because row 0 holds the weekday headings. A day that no cell
    // shows gives (-1, -1), which then fails any comparison with a real cell.
    for (int row = 1; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (c.CellText(col, row) == QString::number(day))
                return QPoint(col, row);
    return QPoint(-1, -1);
}

// How many pixels of a cell are close to a colour (text is antialiased).
int pixelsNear(const QImage &image, const QRect &rect, const QColor &colour)
{
    // Because QRect's right() and bottom() are inclusive, the loops visit every pixel of the cell.
    // A pixel counts when each of its three channels is within 40 of the wanted colour, which also
    // catches the blended edges of antialiased text.
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (qAbs(p.red() - colour.red()) < 40 && qAbs(p.green() - colour.green()) < 40 &&
                qAbs(p.blue() - colour.blue()) < 40)
                ++n;
        }
    return n;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // A file that cannot be opened, or that takes fewer bytes than were given, stops the whole run
    // with qFatal, so no comparison runs against a file that was never written.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}
} // namespace

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test slot, so every control is built and painted with the
    // application's look.
    void initTestCase() { DorvApplication::setupLook(); }

    // The offset follows the weekday of day 1, counted from the start of the week with a count of
    // 0 taken as 7: offset = 1 - a. So a = 3 gives -2, a = 4 gives -3, and a = 0 gives -6.
    void monthLayout_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("startOfWeek");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QPoint>("firstDay");   // (col, row); columns count from the left
        QTest::addColumn<QPoint>("lastDay");
        QTest::addColumn<QStringList>("row2");  // week row 2, rightmost cell first
        // 1402/01/01 is a Tuesday: a = 3.
        QTest::newRow("1402/01, Saturday first") << u"1402/01/01"_s << 0 << -2 << QPoint(3, 1) << QPoint(1, 5)
                                                 << QStringList{u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s};
        // 1402/07/01 is a Saturday: a = 0, so week row 1 stays empty.
        QTest::newRow("1402/07, a = 0") << u"1402/07/01"_s << 0 << -6 << QPoint(6, 2) << QPoint(5, 6)
                                        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
        // With Sunday first, a Saturday is 6 days from the start of the week, so the offset is 1 -
        // 6 = -5. Day 1 then lands in column 0, the leftmost cell of row 1.
        QTest::newRow("1402/07, Sunday first") << u"1402/07/01"_s << 1 << -5 << QPoint(0, 1) << QPoint(6, 6)
                                               << QStringList{u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s};
        // 29 days of a common year's Esfand; 1402/12/01 is a Tuesday.
        QTest::newRow("1402/12, 29 days") << u"1402/12/10"_s << 0 << -2 << QPoint(3, 1) << QPoint(3, 5)
                                          << QStringList{u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s};
        // 1403/12/01 is a Wednesday: a = 4; the leap year's day 30 is in row 5.
        QTest::newRow("1403/12, 30 days") << u"1403/12/30"_s << 0 << -3 << QPoint(2, 1) << QPoint(1, 5)
                                          << QStringList{u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s};
    }
    // Day 1 sits in column 6 - a, because cells fill from the right. For 1402/01 (a = 3) it is at
    // (3, 1), so days 1 to 4 fill row 1. Rows 2 to 4 then run to day 25, and days 26 to 31 take
    // columns 6 to 1 of row 5.
    void monthLayout()
    {
        QFETCH(QString, date);
        QFETCH(int, startOfWeek);
        QFETCH(int, offset);
        QFETCH(QPoint, firstDay);
        QFETCH(QPoint, lastDay);
        QFETCH(QStringList, row2);
        TFCalendar c;
        c.setStartOfWeek(startOfWeek);
        c.SetDate(gregorianOf(date));
        // monthOffset is compared directly, apart from the cell positions, so a layout that puts
        // the days right but reports the wrong offset still fails.
        QCOMPARE(c.monthOffset(), offset);
        QCOMPARE(cellOf(c, 1), firstDay);
        // ShownMonthDayCount gives the month's last day, so the 29-day and 30-day Esfand rows
        // check that the length follows leap years.
        QCOMPARE(cellOf(c, c.ShownMonthDayCount()), lastDay);
        QStringList second;
        // Reading from column 6 down to 0 gives the right-to-left reading order, which is the
        // order the row2 lists are written in.
        for (int col = 6; col >= 0; --col)
            second << c.CellText(col, 2);
        QCOMPARE(second, row2);
        // Only the a = 0 rows have an offset of -6. For them a whole empty first row is expected,
        // and day 1 starts row 2.
        if (offset == -6)
            for (int col = 0; col < 7; ++col)
                QVERIFY(c.CellText(col, 1).isEmpty());
        // The held day is the current cell.
        QCOMPARE(QPoint(c.col(), c.row()), cellOf(c, c.day()));
        // Every day of the month appears exactly once.
        QStringList days;
        // Rows top to bottom and columns right to left collect the days in calendar order. A count
        // equal to the month's length, with "1" first, shows that no day is missing or repeated at
        // the start.
        for (int row = 1; row < 7; ++row)
            for (int col = 6; col >= 0; --col)
                if (!c.CellText(col, row).isEmpty())
                    days << c.CellText(col, row);
        QCOMPARE(days.size(), c.ShownMonthDayCount());
        QCOMPARE(days.first(), u"1"_s);
    }

    // Row 0 holds the weekday headings, listed here right to left. Starting the week on Sunday
    // moves Saturday's heading to the leftmost cell.
    void headings_data()
    {
        QTest::addColumn<int>("startOfWeek");
        QTest::addColumn<QStringList>("rightToLeft");
        QTest::newRow("Saturday first") << 0
                                        << QStringList{u"شنبه"_s, u"يك شنبه"_s, u"دوشنبه"_s, u"سه شنبه"_s,
                                                       u"چهارشنبه"_s, u"پنج شنبه"_s, u"جمعه"_s};
        QTest::newRow("Sunday first") << 1
                                      << QStringList{u"يك شنبه"_s, u"دوشنبه"_s, u"سه شنبه"_s, u"چهارشنبه"_s,
                                                     u"پنج شنبه"_s, u"جمعه"_s, u"شنبه"_s};
    }
    void headings()
    {
        QFETCH(int, startOfWeek);
        QFETCH(QStringList, rightToLeft);
        TFCalendar c;
        c.setStartOfWeek(startOfWeek);
        QStringList row;
        for (int col = 6; col >= 0; --col)
            row << c.CellText(col, 0);
        QCOMPARE(row, rightToLeft);
    }

    // Out-of-range parts (month 0 or 13, day 0, a negative year, day 31 in a 30-day month) are
    // refused without an error. Month 2 accepts day 31 because the first six Jalali months have 31
    // days.
    void assigning_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("result"); // equal to start: refused, no OnChange
        QTest::newRow("day") << u"1402/05/31"_s << u"Day"_s << 5 << u"1402/05/05"_s;
        QTest::newRow("month keeps the day") << u"1402/05/31"_s << u"Month"_s << 2 << u"1402/02/31"_s;
        QTest::newRow("year keeps month and day") << u"1402/05/31"_s << u"Year"_s << 1390 << u"1390/05/31"_s;
        QTest::newRow("month 13") << u"1402/05/31"_s << u"Month"_s << 13 << u"1402/05/31"_s;
        QTest::newRow("month 0") << u"1402/05/31"_s << u"Month"_s << 0 << u"1402/05/31"_s;
        QTest::newRow("negative year") << u"1402/05/31"_s << u"Year"_s << -1 << u"1402/05/31"_s;
        QTest::newRow("day 0") << u"1402/05/31"_s << u"Day"_s << 0 << u"1402/05/31"_s;
        QTest::newRow("day past a 30-day month") << u"1402/07/10"_s << u"Day"_s << 31 << u"1402/07/10"_s;
        QTest::newRow("same month") << u"1402/05/31"_s << u"Month"_s << 5 << u"1402/05/31"_s;
    }
    // The parts are set by name through the meta-object. setProperty returns true only for a
    // declared property, so the QVERIFY also proves that Day, Month and Year are Q_PROPERTYs.
    void assigning()
    {
        QFETCH(QString, start);
        QFETCH(QString, part);
        QFETCH(int, value);
        QFETCH(QString, result);
        TFCalendar c;
        c.SetDate(gregorianOf(start));
        // SetDate leaves useCurrentDate set. A successful part assignment clears it, and a refused
        // one leaves it, as the check after the assignment expects.
        QVERIFY(c.useCurrentDate());
        QSignalSpy changes(&c, &TFCalendar::OnChange);
        QVERIFY(c.setProperty(part.toLatin1().constData(), value));
        QCOMPARE(shown(c), result);
        // Exactly one OnChange follows a real change. The "same month" row shows that setting an
        // equal value changes nothing and emits nothing.
        QCOMPARE(changes.size(), result == start ? 0 : 1);
        QCOMPARE(c.useCurrentDate(), result == start);
        QCOMPARE(QPoint(c.col(), c.row()), cellOf(c, c.day()));
    }

    // Unlike the values refused in assigning, these combinations throw. Each part is valid alone,
    // but the whole date is not. "failing" is the impossible date the error message must name.
    void invalidCombinations_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("failing");
        QTest::newRow("31 into a 30-day month") << u"1402/06/31"_s << u"Month"_s << 7 << u"1402/07/31"_s;
        QTest::newRow("Esfand 30 into a common year") << u"1403/12/30"_s << u"Year"_s << 1402 << u"1402/12/30"_s;
        // 66938 would wrap round to 1402 in a 16-bit field.
        QTest::newRow("year beyond 16 bits") << u"1402/05/31"_s << u"Year"_s << 66938 << u"66938/05/31"_s;
    }
    // The year row stops the wrap: 66938 is 1402 + 65536, so a silent 16-bit truncation would give
    // back the start year.
    void invalidCombinations()
    {
        QFETCH(QString, start);
        QFETCH(QString, part);
        QFETCH(int, value);
        QFETCH(QString, failing);
        TFCalendar c;
        c.SetDate(gregorianOf(start));
        const QPoint cell(c.col(), c.row());
        QSignalSpy changes(&c, &TFCalendar::OnChange);
        try {
            // A conditional expression picks the setter, since the data rows only use Month and
            // Year.
            part == u"Month"_s ? c.setMonth(value) : c.setYear(value);
            QFAIL("no error");
        } catch (const EConvertError &e) {
            QCOMPARE(e.message(), invalidJalaliDateMessage(failing));
        }
        // After the exception the date, the current cell, the signal count and useCurrentDate must
        // all be as they were before the call.
        QCOMPARE(shown(c), start);
        QCOMPARE(QPoint(c.col(), c.row()), cell);
        QCOMPARE(changes.size(), 0);
        QVERIFY(c.useCurrentDate());
    }

    // SetDate emits OnChange even when the date equals the held one, unlike the part setters. An
    // invalid QDate throws EConvertError before any signal.
    void setDateAlwaysSignals()
    {
        TFCalendar c;
        QSignalSpy changes(&c, &TFCalendar::OnChange);
        c.SetDate(c.date());
        c.SetDate(c.date());
        QCOMPARE(changes.size(), 2);
        QVERIFY_THROWS_EXCEPTION(EConvertError, c.SetDate(QDate()));
        QCOMPARE(changes.size(), 2);
    }

    // Clock::Fixed pins today for its scope. A new control starts on that day, and 2024-03-20 is
    // 1403/01/01.
    void startsOnToday()
    {
        Clock::Fixed today(QDate(2024, 3, 20));
        TFCalendar c;
        QCOMPARE(shown(c), u"1403/01/01"_s);
    }

    // In hsNone mode there is no list, yet Fridays still count as holidays. IsHoliday on an
    // impossible date returns false rather than throwing.
    void fridaysAreHolidays()
    {
        TFCalendar c;
        QCOMPARE(c.holyStoreMode(), hsNone);
        QVERIFY(c.holidays().isEmpty());
        QVERIFY(c.IsHoliday(1402, 1, 4));  // Friday
        QVERIFY(!c.IsHoliday(1402, 1, 5)); // Saturday
        QVERIFY(!c.IsHoliday(1402, 7, 31)); // no such day: no holiday, no error
    }

    // The file mixes a CRLF line, a one-digit field and a trailing blank. Only the exactly
    // zero-padded keys without trailing blanks match.
    void holidayFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"holidays.txt"_s);
        // Keys match exactly: no one-digit fields, no trailing blanks.
        writeFile(path, "1403/01/02\r\n1403/1/5\n1403/01/06 \n1403/01/12\n");
        TFCalendar c;
        c.SetDate(QDate(2024, 3, 20));
        c.setHolidayFile(path);
        // Setting a file while in hsNone mode reads nothing. Switching to hsFile does the reading.
        QVERIFY(c.holidays().isEmpty()); // hsNone: nothing read yet
        c.setHolyStoreMode(hsFile);
        // The lines are kept as written, without their line endings, so "1403/1/5" and "1403/01/06
        // " stay in the list but never match a day.
        QCOMPARE(c.holidays(), (QStringList{u"1403/01/02"_s, u"1403/1/5"_s, u"1403/01/06 "_s, u"1403/01/12"_s}));
        QVERIFY(c.IsHoliday(1403, 1, 2));
        QVERIFY(!c.IsHoliday(1403, 1, 5));
        QVERIFY(!c.IsHoliday(1403, 1, 6));
        QVERIFY(c.IsHoliday(1403, 1, 12));
        // A file that cannot be read leaves the list as it was.
        c.setHolidayFile(dir.filePath(u"missing.txt"_s));
        // A missing file leaves the four entries read before.
        QCOMPARE(c.holidays().size(), 4);
        // Windows-style folder separators name a folder too.
        QDir(dir.path()).mkdir(u"sub"_s);
        writeFile(dir.filePath(u"sub/h.txt"_s), "1403/02/01\n");
        // The backslashes are read as folder separators, so the file in sub is found and replaces
        // the old list.
        c.setHolidayFile(dir.path() + u"\\sub\\h.txt"_s);
        QCOMPARE(c.holidays(), QStringList{u"1403/02/01"_s});
    }

    // A bare file name is resolved against the program's folder, not the current one. Files of the
    // same name in both places show which one was read. The process id keeps concurrent runs from
    // sharing a file.
    void bareHolidayFileIsBesideTheProgram()
    {
        const QString name = u"tst_cal_holidays_%1.txt"_s.arg(QCoreApplication::applicationPid());
        const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        writeFile(besideProgram, "1403/05/05\n");
        QTemporaryDir elsewhere;
        writeFile(QDir(elsewhere.path()).filePath(name), "1403/06/06\n");
        const QString previous = QDir::currentPath();
        QDir::setCurrent(elsewhere.path()); // not the current folder
        TFCalendar c;
        c.setHolyStoreMode(hsFile);
        c.setHolidayFile(name);
        // The working folder is restored and the file removed before the comparison, because a
        // failing QCOMPARE returns at once and would skip this cleanup.
        QDir::setCurrent(previous);
        QFile::remove(besideProgram);
        QCOMPARE(c.holidays(), QStringList{u"1403/05/05"_s});
    }

    // TestDb::addStoreRows makes one run per store, and TestDb then opens that store's dialect.
    void holidayDataSet_data() { TestDb::addStoreRows(); }
    void holidayDataSet()
    {
        TestDb db(TestDb::currentDialect());
        // The standard-time calendar's holidays: a year header and its days.
        for (const auto &[ms, fyear] : {std::pair{1, 1403}, std::pair{2, 1404}})
            Database::run(u"insert into TbStandardTimeMs (StandardIdMs, FirstDayOfYear, Fyear, YearIsKabise) "
                          "values (:Ms, 4, :Fyear, False)"_s,
                          {{u"Ms"_s, ms}, {u"Fyear"_s, fyear}});
        // Two holidays belong to year 1403 (through StandardIdMs 1) and one to 1404 (through 2),
        // so a per-year filter shows in the list.
        for (const auto &[ms, m, d] : {std::tuple{1, 1, 2}, std::tuple{1, 1, 12}, std::tuple{2, 1, 3}})
            Database::run(u"insert into TbStandardTimeDt (StandardIdMs, Month, Day, StandardHour, "
                          "StandardMinute, IsHoliday) values (:Ms, :M, :D, 0, 0, True)"_s,
                          {{u"Ms"_s, ms}, {u"M"_s, m}, {u"D"_s, d}});
        // The join gives one row per holiday with Year, Month and Day columns, ordered by date.
        QSqlQuery holidays = Database::run(u"select Ms.Fyear as Year, Dt.Month as Month, Dt.Day as Day "
                                           "from TbStandardTimeDt Dt inner join TbStandardTimeMs Ms "
                                           "on Ms.StandardIdMs = Dt.StandardIdMs where Dt.IsHoliday = True "
                                           "order by Ms.Fyear, Dt.Month, Dt.Day"_s);

        TFCalendar c;
        c.SetDate(QDate(2024, 3, 25)); // 1403/01/06
        c.setHolyStoreMode(hsDataSet);
        c.setDataSet(&holidays);
        // The query holds both years, but only the held year's holidays are loaded.
        QCOMPARE(c.holidays(), (QStringList{u"1403/01/02"_s, u"1403/01/12"_s})); // only the shown year
        QVERIFY(c.IsHoliday(1403, 1, 12));
        // Moving into another year reloads them.
        QSignalSpy changes(&c, &TFCalendar::OnChange);
        // Moving to 1404 reloads the list and emits one OnChange.
        c.setYear(1404);
        QCOMPARE(c.holidays(), QStringList{u"1404/01/03"_s});
        QCOMPARE(changes.size(), 1);
        // Same year: no reload needed, the list stays.
        c.setMonth(2);
        QCOMPARE(c.holidays(), QStringList{u"1404/01/03"_s});

        // A closed dataset: setters ignore the error and keep the list...
        QSqlQuery closed;
        c.setDataSet(&closed);
        QCOMPARE(c.holidays(), QStringList{u"1404/01/03"_s});
        // ... but a year change reports it after showing the new date, without OnChange.
        changes.clear();
        // The year moves back to 1403 while the dataset is closed. The new date is shown first,
        // and then ECalendar is thrown instead of OnChange being emitted.
        try {
            c.SetDate(QDate(2024, 3, 25));
            QFAIL("no error");
        } catch (const ECalendar &e) {
            QCOMPARE(e.message(), u"DataSet is closed"_s);
        }
        QCOMPARE(shown(c), u"1403/01/06"_s);
        QCOMPARE(changes.size(), 0);
        // Without a dataset nothing is read and nothing fails.
        c.setDataSet(nullptr);
        c.setYear(1402);
        QCOMPARE(changes.size(), 1);
    }

    void markedDateIsTheFirstPaintedDate()
    {
        Clock::Fixed today(QDate(2024, 3, 20)); // 1403/01/01, a Wednesday
        TFCalendar c;
        // A white background lets the fuchsia and red text be found by colour.
        c.setColor(Qt::white);
        c.resize(287, 126);
        QImage image = c.grab().toImage();
        const QColor fuchsia(255, 0, 255), red(255, 0, 0);
        // The current cell is drawn selected, with today's fuchsia on it.
        QVERIFY(pixelsNear(image, c.cellRect(c.col(), c.row()), fuchsia) > 0);
        // Moving on keeps the mark where it was.
        c.setDay(5);
        QVERIFY(c.IsMarkedDate(1403, 1, 1));
        QVERIFY(!c.IsMarkedDate(1403, 1, 5));
        image = c.grab().toImage();
        // With day 1 a Wednesday, day 3 is Friday and is drawn red. Day 4, a Saturday, has neither
        // colour.
        const QPoint today1 = cellOf(c, 1), friday = cellOf(c, 3), saturday = cellOf(c, 4);
        QVERIFY(pixelsNear(image, c.cellRect(today1.x(), today1.y()), fuchsia) > 0);
        QVERIFY(pixelsNear(image, c.cellRect(friday.x(), friday.y()), red) > 0);
        QCOMPARE(pixelsNear(image, c.cellRect(saturday.x(), saturday.y()), red), 0);
        QCOMPARE(pixelsNear(image, c.cellRect(saturday.x(), saturday.y()), fuchsia), 0);
        // Another year's 1/01 is not today.
        c.setYear(1404);
        c.setDay(1);
        QVERIFY(!c.IsMarkedDate(1404, 1, 1));
    }

    // Day 1 is at (3, 1). Right to (4, 1) finds an empty cell and Up reaches the headings, so both
    // are refused. Left gives day 2 and Down adds 7 to give day 9. Row 6 and cell (0, 6) are
    // empty, so PageDown and Ctrl+End are refused. Home takes column 0 of row 2, day 11. That is
    // three changes.
    void keyboardStaysInTheMonth()
    {
        TFCalendar c;
        c.SetDate(gregorianOf(u"1402/01/01"_s)); // day 1 at col 3, row 1
        c.show();
        QSignalSpy changes(&c, &TFCalendar::OnChange);
        QTest::keyClick(&c, Qt::Key_Right); // onto an empty cell: refused
        QCOMPARE(shown(c), u"1402/01/01"_s);
        QTest::keyClick(&c, Qt::Key_Up); // the heading row: refused
        QCOMPARE(shown(c), u"1402/01/01"_s);
        QCOMPARE(changes.size(), 0);
        QTest::keyClick(&c, Qt::Key_Left); // left is the next day
        QCOMPARE(shown(c), u"1402/01/02"_s);
        QTest::keyClick(&c, Qt::Key_Down);
        QCOMPARE(shown(c), u"1402/01/09"_s);
        QTest::keyClick(&c, Qt::Key_PageDown); // row 6 is empty in this month
        QCOMPARE(shown(c), u"1402/01/09"_s);
        QTest::keyClick(&c, Qt::Key_End, Qt::ControlModifier); // bottom-left cell is empty
        QCOMPARE(shown(c), u"1402/01/09"_s);
        QTest::keyClick(&c, Qt::Key_Home);
        QCOMPARE(shown(c), u"1402/01/11"_s); // column 0, the leftmost, of row 2
        QCOMPARE(changes.size(), 3);
    }

    // A click on a day moves to it and emits OnClick. Clicks on the empty cell (6, 1) or the
    // heading (0, 0) leave the date alone. A double click moves as well and emits OnDblClick once.
    void mouseStaysInTheMonth()
    {
        TFCalendar c;
        c.resize(287, 126);
        c.SetDate(gregorianOf(u"1402/01/01"_s));
        c.show();
        QSignalSpy clicks(&c, &TFCalendar::OnClick);
        QSignalSpy doubles(&c, &TFCalendar::OnDblClick);
        const QPoint day20 = cellOf(c, 20);
        QTest::mouseClick(&c, Qt::LeftButton, {}, c.cellRect(day20.x(), day20.y()).center());
        QCOMPARE(shown(c), u"1402/01/20"_s);
        QCOMPARE(clicks.size(), 1);
        QTest::mouseClick(&c, Qt::LeftButton, {}, c.cellRect(6, 1).center()); // empty cell
        QTest::mouseClick(&c, Qt::LeftButton, {}, c.cellRect(0, 0).center()); // heading
        QCOMPARE(shown(c), u"1402/01/20"_s);
        const QPoint day7 = cellOf(c, 7);
        QTest::mouseDClick(&c, Qt::LeftButton, {}, c.cellRect(day7.x(), day7.y()).center());
        QCOMPARE(shown(c), u"1402/01/07"_s);
        QCOMPARE(doubles.size(), 1);
    }

    // In read-only mode the key and the click are ignored, but setDay still moves the date, and
    // the current cell goes with it.
    void readOnlyRefusesTheUser()
    {
        TFCalendar c;
        c.resize(287, 126);
        c.SetDate(gregorianOf(u"1402/01/10"_s));
        c.setReadOnly(true);
        c.show();
        QTest::keyClick(&c, Qt::Key_Left);
        const QPoint day20 = cellOf(c, 20);
        QTest::mouseClick(&c, Qt::LeftButton, {}, c.cellRect(day20.x(), day20.y()).center());
        QCOMPARE(shown(c), u"1402/01/10"_s);
        // The program still moves it, and the current cell follows.
        c.setDay(20);
        QCOMPARE(QPoint(c.col(), c.row()), day20);
    }

    // The key arrives by reference, and a handler may clear it. The check only shows that Return,
    // as '\r', and 'a' both reached the handler in order.
    void keyPressReachesTheHandler()
    {
        TFCalendar c;
        c.show();
        QString seen;
        connect(&c, &TFCalendar::OnKeyPress, &c, [&](QChar &key) {
            seen += key;
            if (key == u'\r')
                key = QChar(); // swallowed
        });
        QTest::keyClick(&c, Qt::Key_Return);
        QTest::keyClick(&c, Qt::Key_A);
        QCOMPARE(seen, u"\ra"_s);
    }

    // Each cell gets (size - 7 × line width) / 7, rounded down. For example, (287 - 7) / 7 = 40
    // and (126 - 21) / 7 = 15.
    void cellsFillTheControl_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("gridLineWidth");
        QTest::addColumn<int>("colWidth");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("picker size") << QSize(287, 126) << 1 << 40 << 17;
        QTest::newRow("larger") << QSize(700, 350) << 1 << 99 << 49;
        QTest::newRow("thick lines") << QSize(287, 126) << 3 << 38 << 15;
    }
    void cellsFillTheControl()
    {
        QFETCH(QSize, size);
        QFETCH(int, gridLineWidth);
        QFETCH(int, colWidth);
        QFETCH(int, rowHeight);
        TFCalendar c;
        c.setGridLineWidth(gridLineWidth);
        c.resize(size);
        QCOMPARE(c.defaultColWidth(), colWidth);
        QCOMPARE(c.defaultRowHeight(), rowHeight);
        const QRect last = c.cellRect(6, 6);
        // The leftover after seven cells and their lines is under 7 pixels, because of the
        // rounding down. So the last cell ends within 7 pixels of each edge, never past it.
        QVERIFY(last.right() < size.width() && size.width() - last.right() <= 7);
        QVERIFY(last.bottom() < size.height() && size.height() - last.bottom() <= 7);
        // cellAt turns a point back into its cell, so the centre of the last cell maps to (6, 6).
        QCOMPARE(c.cellAt(last.center()), QPoint(6, 6));
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the QObject class is declared in this .cpp file.
QTEST_MAIN(TestCalendar)
#include "tst_cal_calendar.moc"
