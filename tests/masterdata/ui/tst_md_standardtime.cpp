// The standard-time form against a real store: opening on the last year, a new
// header from the weekday lists and boxes, the once-only save, the generation
// button's enabling and its refusals, the day grid with month names, and days
// added by hand.
#include "../mdfixtures.h"
#include "masterdata/holidays.h"
#include "masterdata/masterdatastore.h"
#include "report/ui/preview.h"
#include "masterdata/recordset.h"
#include "masterdata/ui/dbnavigator.h"
#include "masterdata/ui/tfrmstandardtime.h"
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "common/ui/webbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace MdFixture;

namespace {
// The message texts the form shows are kept as constants so that several tests can compare them
// exactly; kOnceOnly is the refusal for a year whose header is already stored, and kHasDays is the
// refusal for a second generation of days.
const QString kOnceOnly = QStringLiteral("براي اين سال ساعت استاندارد تعريف شده است");
const QString kHasDays = QStringLiteral("براي اين سال روزهاي استاندارد تعريف شده است");
// kOfferFixed is the question asked before days are generated; the script's answer decides whether
// the fixed holidays get titles and zero hours.
const QString kOfferFixed = QStringLiteral("تعطيلات رسمي ثابت سال (نوروز، 12 و 13 فروردين، 14 و 15 خرداد، 22 بهمن، "
                                          "29 اسفند) با عنوانشان علامت زده شود؟");
// kBadTime is shared by the header check and the day-grid check, so one constant covers both
// refusal paths.
const QString kBadTime = QStringLiteral("ساعت استاندارد بايد بين 0 تا 24 و دقيقه آن بين 0 تا 59 باشد");

template <class T>
T *child(QObject &form, const char *name)
{
    // The lookup is by object name, so a renamed widget aborts the whole run through qFatal
    // instead of handing a null pointer to the test.
    T *w = form.findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

// Chooses an item with the keyboard, as a user does (which reports the choice).
void choose(QComboBox *box, int index)
{
    // Moving to index-1 and then pressing Down lands on the wanted index through a user action.
    // For index 0 on an empty box the start is -1, and Down then selects the first item. A failed
    // QCOMPARE here leaves only this helper, not the test.
    box->setCurrentIndex(index - 1);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), index);
}

void type(QLineEdit *edit, const QString &text)
{
    // Selecting everything and deleting it by keystroke clears the old text the way a user does.
    // An empty text therefore leaves the field blank, which the no-year case relies on.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void press(QObject &form, const char *navigator, DbNavigator::Button b)
{
    // In these tests DBNavigator2 drives the year headers and DBNavigator1 drives the day rows of
    // the current header.
    child<DbNavigator>(form, navigator)->press(b);
}

int savedHeader(int year, int first, bool leap = false)
{
    // The header is written straight to the store without the form. It has no days, is marked
    // complete with 8 standard hours, and the returned key is used to count its days later.
    return MasterDataStore::insertStandardHeader({{QStringLiteral("Fyear"), year},
                                                  {QStringLiteral("FirstDayOfYear"), first},
                                                  {QStringLiteral("YearIsKabise"), leap},
                                                  {QStringLiteral("StandardHour"), 8},
                                                  {QStringLiteral("TbIsComplted"), true}});
}

// The count covers every header row, whichever form or helper wrote it.
int headerCount() { return TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeMs")).toInt(); }

// Fills the boxes of a new header the way a user does and saves it.
// Choosing the weekday starts a header when there is none; the typed year
// then brings the calendar's proposals, which the choices after it replace.
void enterHeader(TfrmStandardTime &form, int year, int firstIndex, bool leap)
{
    // This first choice only starts a header when none is current. If a header is already being
    // inserted, it just sets the weekday before the year is typed.
    choose(child<QComboBox>(form, "cbFirstYearOFDay"), firstIndex);
    // Typing the year makes the form fill in the calendar's weekday and leap flag.
    type(child<QLineEdit>(form, "DBEdit1"), QString::number(year));
    // Choosing again after the year replaces the proposed weekday. If the choice disagrees with
    // the calendar, the save asks a question, as calendarProposesYearFacts shows.
    choose(child<QComboBox>(form, "cbFirstYearOFDay"), firstIndex);
    // A click toggles the box, so it is clicked only when its state differs from the wanted leap
    // flag.
    if (child<QCheckBox>(form, "DBCheckBox1")->isChecked() != leap)
        QTest::mouseClick(child<QCheckBox>(form, "DBCheckBox1"), Qt::LeftButton);
    type(child<QLineEdit>(form, "DBEdit3"), QStringLiteral("7"));
    type(child<QLineEdit>(form, "DBEdit4"), QStringLiteral("30"));
    // Index 6 in this box is stored as DayOfNimeTaeetil 6. The first-weekday box instead stores
    // its index plus one, so index 6 becomes FirstDayOfYear 7.
    choose(child<QComboBox>(form, "cbninetaeetil"), 6);
    // DBEdit5 holds the half-holiday hours, while DBEdit3 and DBEdit4 hold the ordinary hour and
    // minute.
    type(child<QLineEdit>(form, "DBEdit5"), QStringLiteral("4"));
    press(form, "DBNavigator2", DbNavigator::Post);
}
} // namespace

// Each test builds a fresh database through TestDb and its own form. Messages::Script records the
// messages shown and supplies the answers to questions.
class TestStandardTime : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    // The rows added here choose the store dialect that TestDb::currentDialect() reads back in the
    // test body.
    void opensOnLastYear_data() { TestDb::addStoreRows(); }
    void opensOnLastYear()
    {
        TestDb db(TestDb::currentDialect());
        // 1402 is saved without days, and 1403 is created after it with days. The form should open
        // on the later one.
        savedHeader(1402, 3);
        // A leap year is created here, so its detail grid is expected to hold 366 rows.
        const int last = createDemoStandardYear(1403, 4, true);
        TfrmStandardTime form;
        QCOMPARE(form.windowTitle(), QStringLiteral("ساعت استاندارد"));
        QCOMPARE(form.TbStandardMs()->value(QStringLiteral("StandardIdMs")).toInt(), last);
        QCOMPARE(child<QLineEdit>(form, "DBEdit1")->text(), QStringLiteral("1403"));
        QCOMPARE(child<QComboBox>(form, "cbFirstYearOFDay")->currentText(), QStringLiteral("سه شنبه"));
        QCOMPARE(child<QComboBox>(form, "cbninetaeetil")->currentText(), QStringLiteral("پنجشنبه"));
        QVERIFY(child<QCheckBox>(form, "DBCheckBox1")->isChecked());
        // Generation stays disabled on opening even though a year exists. Only a save made in this
        // opening enables it.
        QVERIFY(!child<TWSpeedButton>(form, "btCreateNew")->isEnabled());

        auto *grid = child<QTableView>(form, "dbgDetail");
        QCOMPARE(grid->model()->rowCount(), 366);
        QStringList headers;
        // Only visible columns are collected, so hidden key columns do not count against the
        // expected header list.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{QStringLiteral("ماه"), QStringLiteral("روز"), QStringLiteral("ساعت استاندارد"),
                                       QStringLiteral("دقيقه استاندارد"), QStringLiteral("تعطيل"),
                                       QStringLiteral("عنوان تعطيل"), QStringLiteral("موقت")}));
        // The Month field holds a number but displays a month name. Row 0 is the first month, and
        // row 365, the leap year's last day, is the last month.
        const int month = form.tblDt()->fieldIndex(QStringLiteral("Month"));
        QCOMPARE(grid->model()->index(0, month).data().toString(), QStringLiteral("فروردين"));
        QCOMPARE(grid->model()->index(365, month).data().toString(), QStringLiteral("اسفند"));
        const int holiday = form.tblDt()->fieldIndex(QStringLiteral("IsHoliday"));
        // The first day of a generated year comes out as a holiday, shown as a checked box.
        QCOMPARE(grid->model()->index(0, holiday).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Generated month and day are not typed over.
        QVERIFY(!(grid->model()->flags(grid->model()->index(5, month)) & Qt::ItemIsEditable));

        // Moving to 1402 switches the grid to that header's days. savedHeader wrote none, so the
        // grid becomes empty.
        press(form, "DBNavigator2", DbNavigator::Prior); // the other year has no days yet
        QCOMPARE(child<QLineEdit>(form, "DBEdit1")->text(), QStringLiteral("1402"));
        QCOMPARE(grid->model()->rowCount(), 0);
    }

    void newHeaderSavedOnceThenGenerated_data() { TestDb::addStoreRows(); }
    void newHeaderSavedOnceThenGenerated()
    {
        TestDb db(TestDb::currentDialect());
        // The script is created before the form so that every message from its opening on is
        // recorded.
        Messages::Script script;
        TfrmStandardTime form;
        form.show();
        // No header at all: choosing a first weekday starts a new one.
        QVERIFY(form.TbStandardMs()->isEmpty());
        enterHeader(form, 1399, 6, true);
        // No question appears, so the chosen Friday start and the leap flag agreed with what the
        // calendar proposes for 1399.
        QVERIFY(script.shown.isEmpty());
        QCOMPARE(form.TbStandardMs()->state(), RecordSet::Browse);
        QSqlQuery h = Database::run(QStringLiteral("select * from TbStandardTimeMs"));
        QVERIFY(h.next());
        QCOMPARE(h.value(QStringLiteral("Fyear")).toInt(), 1399);
        // Friday is index 6 in the box and is stored as 7, one above the index.
        QCOMPARE(h.value(QStringLiteral("FirstDayOfYear")).toInt(), 7);
        QCOMPARE(h.value(QStringLiteral("DayOfNimeTaeetil")).toInt(), 6);
        QCOMPARE(h.value(QStringLiteral("StandardMinute")).toInt(), 30);
        QVERIFY(h.value(QStringLiteral("YearIsKabise")).toBool());
        QVERIFY(h.value(QStringLiteral("TbIsComplted")).toBool());
        const int key = h.value(QStringLiteral("StandardIdMs")).toInt();

        auto *create = child<TWSpeedButton>(form, "btCreateNew");
        // The save just made in this opening is what enables generation.
        QVERIFY(create->isEnabled());
        // A Yes answer to the fixed-holiday offer makes generation give those days titles and zero
        // hours.
        script.answers = {true}; // the fixed holidays too
        QTest::mouseClick(create, Qt::LeftButton);
        QCOMPARE(dayCount(key), 366);
        QCOMPARE(script.texts(), QStringList{kOfferFixed});
        script.clear();
        // Ten generated days carry both a title and a zero standard hour, which means the fixed
        // holidays were marked.
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeDt where StandardIdMs = :Id and "
                                               "HolidayTitle is not null and StandardHour = 0"),
                                {{QStringLiteral("Id"), key}})
                     .toInt(),
                 10);
        QCOMPARE(child<QTableView>(form, "dbgDetail")->model()->rowCount(), 366);
        // Friday first: a holiday with 0:0; Thursdays get the half-holiday time.
        QSqlQuery d = Database::run(QStringLiteral("select Month, Day, StandardHour, StandardMinute, IsHoliday "
                                                   "from TbStandardTimeDt where StandardIdMs = :Id "
                                                   "order by StandardTimeDtId"),
                                    {{QStringLiteral("Id"), key}});
        QVERIFY(d.next());
        // Column 4 is IsHoliday and column 2 is StandardHour. The year's first row is a holiday
        // with 0 hours.
        QVERIFY(d.value(4).toBool() && d.value(2).toInt() == 0);
        // Four more next() calls move from row 1 to row 5. That fifth day is past the opening
        // holidays and is an ordinary working day, so it gets the 7 and 30 typed into DBEdit3 and
        // DBEdit4.
        for (int day = 2; day <= 5; ++day) // past Nowruz
            QVERIFY(d.next());
        QCOMPARE(d.value(2).toInt(), 7);
        QCOMPARE(d.value(3).toInt(), 30);

        // A second generation for the same year is refused and adds nothing.
        QTest::mouseClick(create, Qt::LeftButton);
        QCOMPARE(script.texts(), QStringList{kHasDays});
        QCOMPARE(dayCount(key), 366);
    }

    void onceOnlySaveRefused_data() { TestDb::addStoreRows(); }
    void onceOnlySaveRefused()
    {
        TestDb db(TestDb::currentDialect());
        // The saved 1402 header is the one the form opens on, and the snapshot taken next proves
        // that no refused step writes anything.
        savedHeader(1402, 3);
        const QStringList before = snapshotAll();
        Messages::Script script;
        TfrmStandardTime form;
        // A weekday chosen on a saved header puts it into editing ...
        choose(child<QComboBox>(form, "cbninetaeetil"), 2);
        QCOMPARE(form.TbStandardMs()->state(), RecordSet::Edit);
        press(form, "DBNavigator2", DbNavigator::Post);
        // ... and its save is refused, the header staying in editing.
        QCOMPARE(script.texts(), QStringList{kOnceOnly});
        QCOMPARE(form.TbStandardMs()->state(), RecordSet::Edit);
        QCOMPARE(snapshotAll(), before);
        // A refused save does not count as a save of this opening, so generation stays disabled.
        QVERIFY(!child<TWSpeedButton>(form, "btCreateNew")->isEnabled());

        // Changing the year of a saved header is refused the same way; cancel shows the stored values.
        type(child<QLineEdit>(form, "DBEdit1"), QStringLiteral("1410"));
        press(form, "DBNavigator2", DbNavigator::Post);
        // The second refusal adds one more message, so the script now holds two.
        QCOMPARE(script.texts().size(), 2);
        // Cancel brings back the stored year. The half-holiday box returns to index 0, not the
        // index 2 that was chosen.
        press(form, "DBNavigator2", DbNavigator::Cancel);
        QCOMPARE(child<QLineEdit>(form, "DBEdit1")->text(), QStringLiteral("1402"));
        QCOMPARE(child<QComboBox>(form, "cbninetaeetil")->currentIndex(), 0);
        QCOMPARE(snapshotAll(), before);
    }

    void badHeaderRefused_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("chooseFirstDay");
        QTest::addColumn<QString>("message");
        // PostgreSQL rows are added only when that server is available, so SQLite rows always run.
        const QList<int> stores = TestDb::postgresAvailable() ? QList<int>{int(Dialect::SQLite), int(Dialect::PostgreSQL)}
                                                             : QList<int>{int(Dialect::SQLite)};
        for (int store : stores) {
            const char *s = store == int(Dialect::SQLite) ? "sqlite" : "postgresql";
            // An empty year and a two-digit year get the same message. 1402 clashes with the
            // header saved in the test body, so it gets the once-only refusal instead.
            QTest::addRow("%s no year", s) << store << QString() << true << QStringLiteral("سال را درست وارد کنيد");
            QTest::addRow("%s short year", s) << store << QStringLiteral("99") << true
                                              << QStringLiteral("سال را درست وارد کنيد");
            QTest::addRow("%s year taken", s) << store << QStringLiteral("1402") << true << kOnceOnly;
        }
    }
    void badHeaderRefused()
    {
        QFETCH(int, dialect);
        QFETCH(QString, year);
        QFETCH(bool, chooseFirstDay);
        QFETCH(QString, message);
        TestDb db{Dialect(dialect)};
        savedHeader(1402, 3);
        Messages::Script script;
        TfrmStandardTime form;
        press(form, "DBNavigator2", DbNavigator::Insert);
        // A newly inserted header shows no first weekday, and choose(…, 0) starts from that -1.
        QCOMPARE(child<QComboBox>(form, "cbFirstYearOFDay")->currentIndex(), -1);
        if (chooseFirstDay)
            choose(child<QComboBox>(form, "cbFirstYearOFDay"), 0);
        type(child<QLineEdit>(form, "DBEdit1"), year);
        // The hour is set to a valid 8, so each row fails only on its year.
        type(child<QLineEdit>(form, "DBEdit3"), QStringLiteral("8"));
        press(form, "DBNavigator2", DbNavigator::Post);
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(form.TbStandardMs()->state(), RecordSet::Insert);
        // The one header counted is the 1402 saved before the form opened.
        QCOMPARE(headerCount(), 1);
        // Nor can the user leave it by moving: the move is refused too.
        press(form, "DBNavigator2", DbNavigator::First);
        QCOMPARE(form.TbStandardMs()->state(), RecordSet::Insert);
        QCOMPARE(headerCount(), 1);
        QVERIFY(!child<TWSpeedButton>(form, "btCreateNew")->isEnabled());
    }

    void calendarProposesYearFacts_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("firstIndex"); // Saturday 0 .. Friday 6
        QTest::addColumn<bool>("leap");
        const QList<int> stores = TestDb::postgresAvailable() ? QList<int>{int(Dialect::SQLite), int(Dialect::PostgreSQL)}
                                                             : QList<int>{int(Dialect::SQLite)};
        for (int store : stores) {
            const char *s = store == int(Dialect::SQLite) ? "sqlite" : "postgresql";
            // Each row gives the calendar's expected proposal for one year: the first-weekday
            // index (Saturday 0 to Friday 6) and the leap flag.
            QTest::addRow("%s 1403", s) << store << 1403 << 4 << true;
            QTest::addRow("%s 1404", s) << store << 1404 << 6 << false;
            QTest::addRow("%s 1408", s) << store << 1408 << 3 << true;
        }
    }

    // A typed year shows the table calendar's first weekday and leap flag (no
    // first weekday to choose any more); a header that disagrees is saved only
    // after a question whose default keeps it unsaved.
    void calendarProposesYearFacts()
    {
        QFETCH(int, dialect);
        QFETCH(int, year);
        QFETCH(int, firstIndex);
        QFETCH(bool, leap);
        TestDb db{Dialect(dialect)};
        Messages::Script script;
        TfrmStandardTime form;
        form.show();
        press(form, "DBNavigator2", DbNavigator::Insert);
        // Typing only the year, with no weekday chosen, fills both the weekday box and the leap
        // box.
        type(child<QLineEdit>(form, "DBEdit1"), QString::number(year));
        QCOMPARE(child<QComboBox>(form, "cbFirstYearOFDay")->currentIndex(), firstIndex);
        QCOMPARE(child<QCheckBox>(form, "DBCheckBox1")->isChecked(), leap);

        // Flipping the proposed leap flag makes the header disagree with the calendar before it is
        // saved.
        QTest::mouseClick(child<QCheckBox>(form, "DBCheckBox1"), Qt::LeftButton);
        type(child<QLineEdit>(form, "DBEdit3"), QStringLiteral("8"));
        press(form, "DBNavigator2", DbNavigator::Post);
        // The empty answer list answers the question No, so exactly one question is shown and
        // nothing is saved.
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(script.shown[0].kind, Messages::Shown::Question);
        QCOMPARE(script.shown[0].defaultButton, Messages::Default::No);
        QVERIFY2(script.shown[0].text.contains(QString::number(year)), qPrintable(script.shown[0].text));
        QCOMPARE(form.TbStandardMs()->state(), RecordSet::Insert);
        QCOMPARE(headerCount(), 0);

        // With Yes scripted, the same Post saves the disagreeing header as entered.
        script.answers = {true};
        press(form, "DBNavigator2", DbNavigator::Post);
        QCOMPARE(headerCount(), 1);
        // The stored leap flag is the flipped value, and the weekday is stored as index plus one.
        // For example, 1404 on Friday (index 6) is stored as 7.
        QCOMPARE(TestDb::scalar(QStringLiteral("select YearIsKabise from TbStandardTimeMs")).toBool(), !leap);
        QCOMPARE(TestDb::scalar(QStringLiteral("select FirstDayOfYear from TbStandardTimeMs")).toInt(), firstIndex + 1);
    }

    void holidaysImportedFromForm_data() { TestDb::addStoreRows(); }

    // The form's import: a refused line is shown and nothing is written; a good
    // list is shown first and written after Yes, its titles in the day grid.
    void holidaysImportedFromForm()
    {
        TestDb db(TestDb::currentDialect());
        Holidays::GenerateOptions year;
        year.year = 1403;
        // Generating 1403 first gives the imported titles stored days to land on; rows 13 and 14
        // are read back at the end.
        Holidays::generateYear(year);
        QTemporaryDir dir;
        // The QFile closes when the lambda returns, so the text is flushed before the form reads
        // the file. A write failure aborts the run.
        auto write = [&](const char *name, const QString &text) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
                qFatal("cannot write %s", name);
            return f.fileName();
        };
        const QString bad = write("bad.csv", QStringLiteral("Date,Title\n1403/01/14,a\n1404/01/01,b\n"));
        // The Tentative column marks the second holiday as tentative with 1.
        const QString good = write("good.csv", QStringLiteral("Date,Title,Tentative\n1403/01/14,روز ويژه,0\n"
                                                              "1403/01/15,عيد فطر,1\n"));
        QString offered;
        // The file prompt is replaced by a lambda that returns whatever path offered holds at the
        // time of the click. It is reset below, before offered goes out of scope.
        ReportPrinting::setFileNamePrompt([&](QWidget *, const QString &, const QString &, const QString &) {
            return offered;
        });
        Messages::Script script;
        TfrmStandardTime form;
        form.show();
        auto *import = child<TWSpeedButton>(form, "btImportHolidays");

        offered = bad;
        QTest::mouseClick(import, Qt::LeftButton);
        // A refused file shows only the line error, and the title count checked later shows that
        // nothing was written.
        QCOMPARE(script.texts(), QStringList{QStringLiteral("line 3: 1404/01/01 is outside the year 1403")});
        script.clear();

        offered = good;
        // No answer is scripted, so the preview question is answered No.
        QTest::mouseClick(import, Qt::LeftButton); // the question answered No
        QCOMPARE(script.shown.size(), 1);
        // The preview lists each entry by month and day with its title, and marks a tentative one
        // as such.
        QVERIFY2(script.shown[0].text.contains(QStringLiteral("01/15 عيد فطر (موقت)")), qPrintable(script.shown[0].text));
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeDt where HolidayTitle is not null"))
                     .toInt(),
                 0);
        script.clear();
        script.answers = {true};
        // Yes writes the list, and the grid is then read on rows 13 and 14, which are days 1/14
        // and 1/15 counted from row 0.
        QTest::mouseClick(import, Qt::LeftButton);
        ReportPrinting::setFileNamePrompt({});
        auto *grid = child<QTableView>(form, "dbgDetail");
        const int title = form.tblDt()->fieldIndex(QStringLiteral("HolidayTitle"));
        const int tentative = form.tblDt()->fieldIndex(QStringLiteral("IsTentative"));
        QCOMPARE(grid->model()->index(14, title).data().toString(), QStringLiteral("عيد فطر"));
        QCOMPARE(grid->model()->index(14, tentative).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(grid->model()->index(13, title).data().toString(), QStringLiteral("روز ويژه"));
    }

    void generationEnabledByFirstSaveOfThisOpening_data() { TestDb::addStoreRows(); }
    void generationEnabledByFirstSaveOfThisOpening()
    {
        TestDb db(TestDb::currentDialect());
        // 1401 is stored without days. Its zero day count is checked both before and after the
        // disabled click.
        const int earlier = savedHeader(1401, 2);
        Messages::Script script;
        TfrmStandardTime form;
        form.show();
        auto *create = child<TWSpeedButton>(form, "btCreateNew");
        QVERIFY(!create->isEnabled());
        // A click on a disabled button does nothing, so no message is expected and no days are
        // written.
        QTest::mouseClick(create, Qt::LeftButton); // disabled: nothing happens
        QCOMPARE(dayCount(earlier), 0);

        press(form, "DBNavigator2", DbNavigator::Insert);
        enterHeader(form, 1405, 0, false);
        QVERIFY(create->isEnabled());
        // Generation acts on whichever header is current when pressed.
        press(form, "DBNavigator2", DbNavigator::First);
        QCOMPARE(child<QLineEdit>(form, "DBEdit1")->text(), QStringLiteral("1401"));
        QTest::mouseClick(create, Qt::LeftButton);
        QCOMPARE(dayCount(earlier), 365);
        const int later = TestDb::scalar(QStringLiteral("select StandardIdMs from TbStandardTimeMs where Fyear = 1405"))
                              .toInt();
        QCOMPARE(dayCount(later), 0);
        // The fixed holidays are offered; declined, no day gets a title.
        QCOMPARE(script.texts(), QStringList{kOfferFixed});
        script.clear();
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeDt where HolidayTitle is not null"))
                     .toInt(),
                 0);
        press(form, "DBNavigator2", DbNavigator::Last);

        // A blank new header is not a year to generate for: nothing is written,
        // not even for the header that was current before it.
        press(form, "DBNavigator2", DbNavigator::Insert);
        QTest::mouseClick(create, Qt::LeftButton);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("ابتدا سال را ذخيره کنيد")});
        QCOMPARE(dayCount(later), 0);
        // All 365 stored days are still the ones written for 1401.
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeDt")).toInt(), 365);
        QCOMPARE(form.TbStandardMs()->state(), RecordSet::Insert);

        // A fresh opening starts disabled again.
        TfrmStandardTime again;
        QVERIFY(!child<TWSpeedButton>(again, "btCreateNew")->isEnabled());
    }

    void daysEditedAndAddedByHand_data() { TestDb::addStoreRows(); }
    void daysEditedAndAddedByHand()
    {
        TestDb db(TestDb::currentDialect());
        const int key = createDemoStandardYear(1403, 4, false);
        Messages::Script script;
        TfrmStandardTime form;
        form.show();
        RecordSet *days = form.tblDt();
        auto *grid = child<QTableView>(form, "dbgDetail");
        // The lambda maps a row and a field name to a grid index through the record set's column
        // numbers.
        auto cell = [&](int row, const char *field) {
            return grid->model()->index(row, days->fieldIndex(QString::fromLatin1(field)));
        };

        // Change a day's time and make it a holiday; moving on writes it.
        QVERIFY(grid->model()->setData(cell(20, "StandardHour"), 6));
        QVERIFY(grid->model()->setData(cell(20, "IsHoliday"), Qt::Checked, Qt::CheckStateRole));
        // Moving the current row to another row is what writes the edited row. No Post is pressed.
        grid->setCurrentIndex(cell(21, "Day"));
        QSqlQuery d = Database::run(QStringLiteral("select StandardHour, IsHoliday from TbStandardTimeDt "
                                                   "where StandardIdMs = :Id and Month = 1 and Day = 21"),
                                    {{QStringLiteral("Id"), key}});
        QVERIFY(d.next());
        QCOMPARE(d.value(0).toInt(), 6);
        QVERIFY(d.value(1).toBool());

        // Delete 1/30 (asked first), then add it back by hand.
        script.answers = {true};
        // Row 29 is 1/30. The delete asks first, and the scripted Yes lets it go ahead.
        days->moveTo(29);
        press(form, "DBNavigator1", DbNavigator::Delete);
        QCOMPARE(dayCount(key), 364);
        QCOMPARE(script.shown.last().defaultButton, Messages::Default::No);
        press(form, "DBNavigator1", DbNavigator::Insert);
        const int row = days->current();
        // A row added by hand has an editable Month, unlike the generated rows.
        QVERIFY(grid->model()->flags(cell(row, "Month")) & Qt::ItemIsEditable);
        QVERIFY(grid->model()->setData(cell(row, "Month"), 12));
        // This year was created as a common year, so 12/30 does not exist in it and the date is
        // refused.
        QVERIFY(grid->model()->setData(cell(row, "Day"), 30)); // not in a common year
        QVERIFY(grid->model()->setData(cell(row, "StandardHour"), 5));
        press(form, "DBNavigator1", DbNavigator::Post);
        QCOMPARE(script.texts().last(), QStringLiteral("ماه و روز را درست وارد کنيد"));
        // 12/29 already exists in this year, so the duplicate is refused and the day count stays
        // at 364.
        QVERIFY(grid->model()->setData(cell(row, "Day"), 29)); // already there
        press(form, "DBNavigator1", DbNavigator::Post);
        QCOMPARE(script.texts().last(), QStringLiteral("اين روز در اين سال تعريف شده است"));
        QCOMPARE(dayCount(key), 364);
        // 1/30 is free again after the delete. The Post succeeds and the count returns to 365.
        QVERIFY(grid->model()->setData(cell(row, "Month"), 1));
        QVERIFY(grid->model()->setData(cell(row, "Day"), 30));
        press(form, "DBNavigator1", DbNavigator::Post);
        QCOMPARE(days->state(), RecordSet::Browse);
        QCOMPARE(dayCount(key), 365);
        QCOMPARE(TestDb::scalar(QStringLiteral("select StandardIdMs from TbStandardTimeDt where Month = 1 and "
                                               "Day = 30 and StandardHour = 5"))
                     .toInt(),
                 key);
        // The number 1 typed into Month is displayed as the first month's name.
        QCOMPARE(grid->model()->index(row, days->fieldIndex(QStringLiteral("Month"))).data().toString(),
                 QStringLiteral("فروردين"));
    }

    void deletingYearTakesItsDays_data() { TestDb::addStoreRows(); }
    void deletingYearTakesItsDays()
    {
        TestDb db(TestDb::currentDialect());
        // 1402 is created first, and 1403 last, so the form opens on 1403.
        const int kept = createDemoStandardYear(1402, 3, false);
        createDemoStandardYear(1403, 4, true);
        Messages::Script script;
        TfrmStandardTime form;
        // A No keeps the year, and No is also the default button.
        script.answers = {false};
        press(form, "DBNavigator2", DbNavigator::Delete);
        QCOMPARE(headerCount(), 2);
        QCOMPARE(script.shown.last().defaultButton, Messages::Default::No); // Enter keeps the year
        script.answers = {true};
        // Deleting 1403 removes its 366 days with it. Only 1402's 365 days remain.
        press(form, "DBNavigator2", DbNavigator::Delete);
        QCOMPARE(headerCount(), 1);
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from TbStandardTimeDt")).toInt(), 365);
        QCOMPARE(dayCount(kept), 365);
        // After the delete the form shows the remaining year and its days.
        QCOMPARE(child<QLineEdit>(form, "DBEdit1")->text(), QStringLiteral("1402"));
        QCOMPARE(child<QTableView>(form, "dbgDetail")->model()->rowCount(), 365);
    }

    // Hours above 24 and minutes above 59 are refused on save with a message;
    // the validators alone let "75" through as a half-typed value.
    void headerTimeOutOfRangeIsRefused_data()
    {
        QTest::addColumn<QByteArray>("edit");
        QTest::addColumn<QString>("text");
        QTest::newRow("ordinary minutes 75") << QByteArray("DBEdit4") << QStringLiteral("75");
        QTest::newRow("ordinary hours 25") << QByteArray("DBEdit3") << QStringLiteral("25");
        QTest::newRow("half-holiday minutes 60") << QByteArray("DBEdit6") << QStringLiteral("60");
        QTest::newRow("half-holiday hours 30") << QByteArray("DBEdit5") << QStringLiteral("30");
    }
    void headerTimeOutOfRangeIsRefused()
    {
        QFETCH(QByteArray, edit);
        QFETCH(QString, text);
        // These rows do not depend on the store, so SQLite alone is used.
        TestDb db(Dialect::SQLite);
        Messages::Script script;
        TfrmStandardTime form;
        form.show();
        // The store is empty, so this choice starts the new header.
        choose(child<QComboBox>(form, "cbFirstYearOFDay"), 2);
        type(child<QLineEdit>(form, "DBEdit1"), QStringLiteral("1404"));
        type(child<QLineEdit>(form, edit.constData()), text);
        // The field keeps the out-of-range text, which shows that the refusal comes from the save
        // check and not from the edit's validator.
        QCOMPARE(child<QLineEdit>(form, edit.constData())->text(), text);
        press(form, "DBNavigator2", DbNavigator::Post);
        QCOMPARE(script.texts(), QStringList{kBadTime});
        QCOMPARE(form.TbStandardMs()->state(), RecordSet::Insert);
        QCOMPARE(headerCount(), 0);
        // Once the value is back in range, the same inserted header saves.
        type(child<QLineEdit>(form, edit.constData()), QStringLiteral("4"));
        press(form, "DBNavigator2", DbNavigator::Post);
        QCOMPARE(headerCount(), 1);
    }

    // The day grid shows a stored time as it stands: opening the cell and
    // confirming it writes nothing back; a new value out of range is refused.
    void dayGridNeverClampsAStoredTime_data() { TestDb::addStoreRows(); }
    void dayGridNeverClampsAStoredTime()
    {
        TestDb db(TestDb::currentDialect());
        const int key = createDemoStandardYear(1403, 4, false);
        // The minute 75 is written straight to the store, bypassing the form's checks, so the test
        // can see whether the grid alters it.
        Database::run(QStringLiteral("update TbStandardTimeDt set StandardMinute = 75 where StandardIdMs = :Id "
                                     "and Month = 1 and Day = 20"),
                      {{QStringLiteral("Id"), key}});
        const QStringList before = snapshotAll();
        Messages::Script script;
        TfrmStandardTime form;
        form.show();
        // Waiting until the window is exposed lets focus and the F2 edit trigger reach the grid.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        RecordSet *days = form.tblDt();
        auto *grid = child<QTableView>(form, "dbgDetail");
        auto cell = [&](int row, const char *field) {
            return grid->model()->index(row, days->fieldIndex(QString::fromLatin1(field)));
        };
        // Row 19 is 1/20, the day updated above. It shows the stored 75 and not a clamped value.
        QCOMPARE(cell(19, "StandardMinute").data().toInt(), 75);

        grid->setFocus();
        grid->setCurrentIndex(cell(19, "StandardMinute"));
        QTest::keyClick(grid, Qt::Key_F2);
        // When the editor is not registered as the cell's index widget, the focused widget is
        // taken as the editor instead.
        QWidget *editor = grid->indexWidget(cell(19, "StandardMinute"));
        if (!editor)
            editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid);
        // Return commits the editor's unchanged value. Neither the record set state nor the
        // snapshot shows a change.
        QTest::keyClick(editor, Qt::Key_Return);
        grid->setCurrentIndex(cell(22, "Day")); // moving on would write a changed row
        QCOMPARE(days->state(), RecordSet::Browse);
        QCOMPARE(snapshotAll(), before);
        QVERIFY(script.shown.isEmpty());

        // A new out-of-range minute is refused on Post, and the row stays in Edit.
        QVERIFY(grid->model()->setData(cell(22, "StandardMinute"), 60));
        press(form, "DBNavigator1", DbNavigator::Post);
        QCOMPARE(script.texts(), QStringList{kBadTime});
        QCOMPARE(days->state(), RecordSet::Edit);
        QVERIFY(grid->model()->setData(cell(22, "StandardMinute"), 59));
        // With the minute now valid, an hour of 25 is refused the same way. The script then holds
        // two messages.
        QVERIFY(grid->model()->setData(cell(22, "StandardHour"), 25));
        press(form, "DBNavigator1", DbNavigator::Post);
        QCOMPARE(script.texts().size(), 2);
        QCOMPARE(days->state(), RecordSet::Edit);
        // Cancel drops the unsaved edits, so the store matches the snapshot again.
        press(form, "DBNavigator1", DbNavigator::Cancel);
        QCOMPARE(snapshotAll(), before);
    }

    // A year or day that recorded timesheet days use is not deleted; the user
    // is told why, and the form keeps showing it.
    void usedYearAndDayAreKept_data() { TestDb::addStoreRows(); }
    void usedYearAndDayAreKept()
    {
        TestDb db(TestDb::currentDialect());
        const int key = createDemoStandardYear(1403, 4, false);
        const int day = TestDb::scalar(QStringLiteral("select StandardTimeDtId from TbStandardTimeDt where "
                                                      "StandardIdMs = :Id and Month = 1 and Day = 20"),
                                       {{QStringLiteral("Id"), key}})
                            .toInt();
        // The timesheet row points at both the 1403 header and its day 1/20, which makes both of
        // them in use.
        Database::run(QStringLiteral("insert into TimeSheetMasters (PersonalCode, Year, Month, ToDate, "
                                     "StandardIdMs, StandardTimeDtId) values ('p1', '1403', '1', '20', :Ms, :Dt)"),
                      {{QStringLiteral("Ms"), key}, {QStringLiteral("Dt"), day}});
        const QStringList before = snapshotAll();
        Messages::Script script;
        TfrmStandardTime form;
        script.answers = {true};
        press(form, "DBNavigator2", DbNavigator::Delete);
        // Two messages appear: first the delete question with No as the default, then the refusal
        // that counts the timesheet days.
        QCOMPARE(script.shown.size(), 2);
        QCOMPARE(script.shown.at(0).kind, Messages::Shown::Question);
        QCOMPARE(script.shown.at(0).defaultButton, Messages::Default::No);
        QCOMPARE(script.shown.at(1).text, QStringLiteral("اين سال در 1 روز تايم شيت به کار رفته است و حذف نمي شود"));
        QCOMPARE(form.TbStandardMs()->count(), 1);
        QCOMPARE(form.tblDt()->count(), 365);

        script.clear();
        script.answers = {true};
        // Row 19 is 1/20, the day the timesheet row uses.
        form.tblDt()->moveTo(19);
        press(form, "DBNavigator1", DbNavigator::Delete);
        QCOMPARE(script.texts().last(), QStringLiteral("اين روز در 1 روز تايم شيت به کار رفته است و حذف نمي شود"));
        QCOMPARE(form.tblDt()->count(), 365);
        // Neither refused delete changed anything in the store.
        QCOMPARE(snapshotAll(), before);
    }
};

// QTEST_MAIN creates the QApplication the forms need and runs every slot above.
QTEST_MAIN(TestStandardTime)
#include "tst_md_standardtime.moc"
