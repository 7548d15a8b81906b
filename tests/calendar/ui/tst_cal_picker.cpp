// The date picker offscreen, driven through its modal runner: every way out,
// what it picks, the month and year steps and the errors that keep it open.
// Run with DORV_PICKER_SHOT=<file.png> (under xvfb-run) to save a screenshot.
#include "calendar/clock.h"
#include "calendar/jalalicalendar.h"
#include "calendar/ui/fcalendar.h"
#include "calendar/ui/fdate.h"
#include "data/database.h"
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "testdb.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include "jalalifixture.h"
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QString shown(const TFCalendar *c)
{
    return FormatJalaliDate(quint16(c->year()), quint16(c->month()), quint16(c->day()));
}

using Drive = std::function<void(TFDate *)>;

// Opens the picker on a day and lets `drive` act in it; returns whether it closed.
bool pick(const QDate &today, const Drive &drive)
{
    // Clock::Fixed pins the clock to `today` for this whole scope, which covers the ShowDatePicker
    // call, so the picker opens on that day: 2023-09-23 opens on 1402/7/1.
    Clock::Fixed fixed(today);
    bool closed = false;
    // The runner receives the dialog that ShowDatePicker opens and returns the result the dialog
    // ended with. It asks that the dialog is the TFDate form and stops the run otherwise.
    ModalScript script([&](QDialog *dialog) {
        auto *form = qobject_cast<TFDate *>(dialog);
        if (!form)
            qFatal("not the date picker");
        // The form is shown and exposed before `drive` runs, so key and mouse events reach
        // laid-out widgets and grab() paints real geometry. A form that is not exposed only warns,
        // so the test still goes on.
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            qWarning("picker not exposed");
        drive(form);
        // This is read after `drive` returns. Every way out hides the form, so isHidden tells
        // whether `drive` ended the picker; the step tests expect it to stay open.
        closed = form->isHidden();
        return form->result();
    });
    // The picked day is not returned here. The tests read it from the global PickedDate after this
    // call.
    ShowDatePicker();
    return closed;
}
} // namespace

class TestPicker : public QObject {
    Q_OBJECT
private slots:
    // The program's look is applied before any widget is made, so the sizes and caption widths
    // checked below are the ones the user gets.
    void initTestCase() { DorvApplication::setupLook(); }

    // An empty caption would show the program's internal name on the frame.
    void captionSaysWhatItIs()
    {
        // The picker is built directly, not through pick, because its title and window flags need
        // no modal run.
        TFDate picker;
        QCOMPARE(picker.windowTitle(), QStringLiteral("انتخاب تاريخ"));
        QVERIFY(!(picker.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void namedControls()
    {
        pick(QDate(2023, 9, 23), [](TFDate *f) {
            QCOMPARE(f->objectName(), u"FDate"_s);
            // The step tests find their buttons by these object names, so renaming a control
            // breaks them as well as this check.
            for (const char *name : {"ToolBar1", "BPreYear", "BPreMounth", "Label1", "BNextMounth", "BNextYear",
                                     "FCalendar1", "ToolBar2", "BCancel", "BOk"})
                QVERIFY2(f->findChild<QWidget *>(QLatin1String(name)), name);
            QVERIFY(f->findChild<QAction *>(u"ActESc"_s));
            QCOMPARE(f->BPreYear->text(), u"سال قبل"_s);
            QCOMPARE(f->BNextYear->text(), u"سال بعد"_s);
            QCOMPARE(f->BPreMounth->text(), u"ماه قبل"_s);
            QCOMPARE(f->BNextMounth->text(), u"ماه بعد"_s);
            QCOMPARE(f->BOk->text(), u"تاييـد"_s);
            QCOMPARE(f->BCancel->text(), u"انصـراف"_s);
            // The size is fixed. dateLabelIsNotClipped checks that the same 287 by 187 holds for
            // every width of date text.
            QCOMPARE(f->size(), QSize(287, 187));
            QCOMPARE(f->FCalendar1->height(), 126);
            // Right to left: previous year at the left, next year at the right.
            QVERIFY(f->BPreYear->mapTo(f, QPoint()).x() < f->BPreMounth->mapTo(f, QPoint()).x());
            QVERIFY(f->BNextMounth->mapTo(f, QPoint()).x() < f->BNextYear->mapTo(f, QPoint()).x());
            QVERIFY(f->BCancel->mapTo(f, QPoint()).x() < f->BOk->mapTo(f, QPoint()).x());
            // Cancel is called directly so the scripted run ends.
            f->BCancelClick();
        });
    }

    void enterPicksTheShownDay()
    {
        // A stale value is put in first, so the check inside proves the picker empties PickedDate
        // when it is made and not only when it closes.
        PickedDate = u"stale"_s;
        const bool closed = pick(QDate(2023, 9, 23), [](TFDate *f) {
            QCOMPARE(PickedDate, QString()); // emptied when the picker was made
            // The label shows month and day unpadded (1402/7/1), while PickedDate gets them padded
            // (1402/07/01).
            QCOMPARE(f->Label1->text(), u"1402/7/1"_s);
            QTest::keyClick(f->FCalendar1, Qt::Key_Return);
        });
        QVERIFY(closed);
        QCOMPARE(PickedDate, u"1402/07/01"_s);
    }

    void waysOutLeaveNothingPicked_data()
    {
        QTest::addColumn<Drive>("drive");
        // Each row ends the picker in a different way, after a day has been moved to. Every row
        // must close it with nothing picked.
        QTest::newRow("Esc") << Drive([](TFDate *f) { QTest::keyClick(f, Qt::Key_Escape); });
        QTest::newRow("Esc in the calendar") << Drive([](TFDate *f) { QTest::keyClick(f->FCalendar1, Qt::Key_Escape); });
        QTest::newRow("calendar's Esc handler") << Drive([](TFDate *f) {
            // QChar(27) is the Escape character. The calendar handler takes it by reference and
            // must null it to mark the key as consumed, which the next line checks.
            QChar esc(27);
            f->FCalendar1KeyPress(esc);
            QVERIFY(esc.isNull());
        });
        QTest::newRow("form's Esc handler") << Drive([](TFDate *f) {
            QChar esc(27);
            f->FormKeyPress(esc);
        });
        QTest::newRow("Esc action") << Drive([](TFDate *f) { f->ActESc->trigger(); });
        QTest::newRow("cancel button") << Drive([](TFDate *f) { QTest::mouseClick(f->BCancel, Qt::LeftButton); });
        QTest::newRow("closed by the window") << Drive([](TFDate *f) { f->close(); });
    }
    void waysOutLeaveNothingPicked()
    {
        QFETCH(Drive, drive);
        // An earlier pick is put in first, so the test proves that a cancel clears it rather than
        // leaving it in place.
        PickedDate = u"1402/01/01"_s;
        const bool closed = pick(QDate(2023, 9, 23), [&](TFDate *f) {
            // In the right-to-left calendar, Left moves one day forward: 1402/7/1 becomes
            // 1402/7/2.
            QTest::keyClick(f->FCalendar1, Qt::Key_Left); // move to another day first
            QCOMPARE(f->Label1->text(), u"1402/7/2"_s);
            drive(f);
        });
        QVERIFY(closed);
        QCOMPARE(PickedDate, QString());
    }

    void doubleClickPicksThatDay()
    {
        pick(QDate(2023, 9, 23), [](TFDate *f) {
            TFCalendar *c = f->FCalendar1;
            // `cell` stays (0,0) if no cell reads "10". Row 0 is never searched, and if "10"
            // appeared twice the last match would win.
            QPoint cell;
            for (int col = 0; col < 7; ++col)
                for (int row = 1; row < 7; ++row)
                    if (c->CellText(col, row) == u"10"_s)
                        cell = QPoint(col, row);
            const QPoint at = c->cellRect(cell.x(), cell.y()).center();
            // A single click selects the day, and only the later double-click at the same point
            // picks it and closes the picker.
            QTest::mouseClick(c, Qt::LeftButton, {}, at);
            QCOMPARE(f->Label1->text(), u"1402/7/10"_s);
            QTest::mouseDClick(c, Qt::LeftButton, {}, at);
        });
        QCOMPARE(PickedDate, u"1402/07/10"_s);
    }

    void steps_data()
    {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("error"); // the Jalali text in the error, or none
        // Each row names a starting day and a button, the day shown after the press, and the
        // rejected date whose error must appear (empty for none).
        QTest::newRow("next month") << u"1402/05/31"_s << u"BNextMounth"_s << u"1402/06/31"_s << QString();
        QTest::newRow("previous month") << u"1402/05/31"_s << u"BPreMounth"_s << u"1402/04/31"_s << QString();
        // Month steps do not wrap across years: month 12 and month 1 stay where they are, with no
        // error.
        QTest::newRow("next month in month 12") << u"1402/12/10"_s << u"BNextMounth"_s << u"1402/12/10"_s << QString();
        QTest::newRow("previous month in month 1") << u"1402/01/10"_s << u"BPreMounth"_s << u"1402/01/10"_s << QString();
        // A year step lands in month 1 going forward and month 12 going back, keeping the day:
        // 1402/05/31 becomes 1403/01/31, and 1402/05/10 becomes 1401/12/10.
        QTest::newRow("next year") << u"1402/05/31"_s << u"BNextYear"_s << u"1403/01/31"_s << QString();
        QTest::newRow("previous year") << u"1402/05/10"_s << u"BPreYear"_s << u"1401/12/10"_s << QString();
        // When the target day does not exist, the shown day stays put and the rejected date, here
        // 1402/07/31, is reported.
        QTest::newRow("next month from 31") << u"1402/06/31"_s << u"BNextMounth"_s << u"1402/06/31"_s << u"1402/07/31"_s;
        // The year step holds; only the month step fails.
        QTest::newRow("previous year from 31") << u"1402/05/31"_s << u"BPreYear"_s << u"1401/05/31"_s << u"1401/12/31"_s;
        // The year step gives 1402/05/30; the move to month 12 then asks for 1402/12/30, which
        // fails, so 1402/05/30 stays shown.
        QTest::newRow("previous year from 30 into a common year")
            << u"1403/05/30"_s << u"BPreYear"_s << u"1402/05/30"_s << u"1402/12/30"_s;
        // Here the year step itself fails at 1404/12/30, so the shown day does not move at all.
        QTest::newRow("next year from Esfand 30") << u"1403/12/30"_s << u"BNextYear"_s << u"1403/12/30"_s << u"1404/12/30"_s;
    }
    void steps()
    {
        QFETCH(QString, today);
        QFETCH(QString, button);
        QFETCH(QString, after);
        QFETCH(QString, error);
        // The script records every message box shown while it lives, so it is made before the
        // picker opens and covers the whole session.
        Messages::Script messages;
        PickedDate.clear();
        // The Jalali start day is turned into a QDate for the fixed clock.
        const bool closed = pick(gregorianOf(today), [&](TFDate *f) {
            QTest::mouseClick(f->findChild<QPushButton *>(button), Qt::LeftButton);
            QCOMPARE(shown(f->FCalendar1), after);
            TJalaliDate j;
            // The expected date is split into numbers to build the unpadded label text: 1402/06/31
            // gives "1402/6/31".
            ParseJalaliDate(after, j.Year, j.Month, j.Day);
            QCOMPARE(f->Label1->text(), u"%1/%2/%3"_s.arg(j.Year).arg(j.Month).arg(j.Day));
        });
        // A step, failed or not, never closes the picker and never picks.
        QVERIFY(!closed);
        QCOMPARE(PickedDate, QString());
        if (error.isEmpty()) {
            QVERIFY(messages.shown.isEmpty());
        } else {
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].kind, Messages::Shown::Error);
            // The error must carry exactly the rejected date, not the date still shown.
            QCOMPARE(messages.shown[0].text, invalidJalaliDateMessage(error));
        }
    }

    void stepsThenPick()
    {
        pick(gregorianOf(u"1402/05/31"_s), [](TFDate *f) {
            // This catches the boxes any step may raise, so none of them waits for a key.
            Messages::Script messages;
            // 1402/05/31 steps to 1403/01/31 and then to 1403/02/31, which OK picks.
            f->BNextYear->click();
            f->BNextMounth->click();
            f->BOk->click();
        });
        QCOMPARE(PickedDate, u"1403/02/31"_s);
    }

    // The shown date fits its label whatever the number of digits, and the
    // four step buttons keep their captions whole.
    void dateLabelIsNotClipped_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("two-digit month, one-digit day") << u"1405/10/02"_s;
        QTest::newRow("two-digit month and day") << u"1405/12/29"_s;
        QTest::newRow("one-digit month and day") << u"1405/01/01"_s;
    }
    void dateLabelIsNotClipped()
    {
        QFETCH(QString, date);
        pick(gregorianOf(date), [](TFDate *f) {
            QLabel *label = f->Label1;
            // horizontalAdvance is the pixel width the text needs in the label's own font,
            // compared with the room inside the label's margins.
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(label->contentsRect().width() >= needed,
                     qPrintable(u"%1 needs %2 px, has %3"_s.arg(label->text()).arg(needed).arg(label->contentsRect().width())));
            for (QPushButton *b : {f->BPreYear, f->BPreMounth, f->BNextMounth, f->BNextYear})
                QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->text()));
            // The form keeps its fixed size even for the widest date text.
            QCOMPARE(f->size(), QSize(287, 187));
            f->BCancelClick();
        });
    }

    // Not a check: saves the picker as the user sees it, for a human to look at.
    void screenshot()
    {
        const QString file = qEnvironmentVariable("DORV_PICKER_SHOT");
        if (file.isEmpty())
            QSKIP("set DORV_PICKER_SHOT to save a screenshot");
        // The SQLite test database gives Database::run a connection for the query that follows.
        TestDb db(Dialect::SQLite);
        // The query yields two rows with Year, Month and Day columns: 1403/1/12 and 1403/1/13.
        QSqlQuery holidays = Database::run(u"select 1403 as Year, 1 as Month, 12 as Day union all "
                                           "select 1403, 1, 13"_s);
        pick(QDate(2024, 3, 26), [&](TFDate *f) { // 1403/01/07, a Tuesday
            f->FCalendar1->setDataSet(&holidays);
            f->grab(); // the first painted day marks today
            // Two presses of Left move two days forward in the right-to-left calendar, from
            // 1403/01/07 to 1403/01/09.
            QTest::keyClick(f->FCalendar1, Qt::Key_Left);
            QTest::keyClick(f->FCalendar1, Qt::Key_Left);
            // The save must succeed, so a bad path fails the test instead of passing silently.
            QVERIFY(f->grab().save(file));
            f->BCancelClick();
        });
    }
};

// QTEST_MAIN, not the guiless one, because these tests make and show widgets.
QTEST_MAIN(TestPicker)
#include "tst_cal_picker.moc"
