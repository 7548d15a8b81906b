// The timesheet entry form driven offscreen as a user drives it: a day typed
// with the keyboard only, rows picked and written in the line editor, saved
// with F2 and read back from the store; moving between days, searching and
// cancelling; the month lock, a future date and the editor's refusals.
// Run with DORV_DATAENTRY_SHOT=<file.png> to save a picture of a loaded day.
#include "calendar/clock.h"
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "dataentryfixture.h"
#include "shell/ui/fmenu.h"
#include "timesheet/daydate.h"
#include "timesheet/dayentryhints.h"
#include "timesheet/daysave.h"
#include "timesheet/dayflagrules.h"
#include "timesheet/ui/tfrmdataentry.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QTableWidget>
#include <QToolButton>

using namespace DataEntryFixture;
using namespace Qt::StringLiterals;

namespace {
const QString kHourEmpty = u"ساعت خالي است "_s;
const QString kTitleEmpty = u"شرح تخصيص خالي است   "_s;
const QString kProjectEmpty = u"نام پروژه خالي است   "_s;
const QString kCrLf = u"\r\n"_s;

// Project and title names of the fixture office.
struct Office {
    int kind = 0, otherKind = 0;
    int projectA = 0, projectB = 0;
    int design = 0, commute = 0, survey = 0;
};

Office seedOffice()
{
    Office o;
    TestDb::insertUser(u"ali"_s, u"p"_s, u"علی رضايي"_s);
    TestDb::insertUser(u"reza"_s, u"p"_s, u"رضا کريمي"_s);
    TestDb::insertUser(u"boss"_s, u"p"_s, u"سرپرست"_s, true);
    o.kind = addKind(u"پژوهشي"_s);
    o.otherKind = addKind(u"عمراني"_s);
    o.projectA = addProject(u"پروژه البرز"_s, o.kind);
    o.projectB = addProject(u"پروژه دماوند"_s, o.kind);
    o.design = addTitle(o.kind, u"طراحي"_s);
    o.commute = addTitle(o.kind, u"ماموريت شهري"_s, true);
    o.survey = addTitle(o.otherKind, u"نقشه برداري"_s);
    addCalendarMonth();
    return o;
}

void storeRow(int dayId, int project, int title, const QVariant &hours, const QVariant &minutes)
{
    Database::run(u"insert into TimeSheetDetails (TimeSheetMsID, ProjectDetailID, ActivityPartID, StartHour, "
                  "StartMinute) values (:D, :P, :T, :H, :M)"_s,
                  {{u"D"_s, dayId}, {u"P"_s, project}, {u"T"_s, title}, {u"H"_s, hours}, {u"M"_s, minutes}});
}

template <class T>
T *child(QWidget *form, const QString &name)
{
    T *w = form->findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

QLineEdit *box(QWidget *form, const QString &name) { return child<QLineEdit>(form, name); }
QString text(QWidget *form, const QString &name) { return box(form, name)->text(); }

QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// Types text into the focused box, key by key (also letters no Latin key
// gives, as a Persian keyboard sends them), and presses Enter.
void typeEnter(const QString &typed)
{
    QWidget *w = QApplication::focusWidget();
    for (QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
    QTest::keyClick(w, Qt::Key_Return);
}

QStringList gridTexts(QWidget *form)
{
    auto *g = child<QTableWidget>(form, u"SDetail"_s);
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
        out << cells.join(u'|');
    }
    return out;
}

bool showActive(QWidget *form)
{
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowActive(form);
}

// Opens the line editor on the grid's current row with Enter.
void openEditor(QWidget *form)
{
    auto *g = child<QTableWidget>(form, u"SDetail"_s);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
}
} // namespace

class TestDataEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        DorvApplication::setupLook();
        Clock::setToday(gregorianOf(u"1403/07/10"_s));
    }
    void cleanup() { LoginFacts::current().row.reset(); }

    // A whole day with the keyboard only: New, the date picker, Enter through
    // the day panel, two rows picked and written, a third deleted with F8, F2.
    void keyboardDay_data() { TestDb::addStoreRows(); }
    void keyboardDay()
    {
        TestDb db(TestDb::currentDialect());
        const Office o = seedOffice();
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        Dialogs dialogs;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        // An empty table: nothing loaded, the save waits for New.
        QVERIFY(!child<QToolButton>(&form, u"bsave"_s)->isEnabled());

        auto *bnew = child<QToolButton>(&form, u"B_new"_s);
        bnew->setFocus();
        QTest::keyClick(bnew, Qt::Key_Return);
        QVERIFY(!bnew->isEnabled());
        QCOMPARE(text(&form, u"ePersonalCode"_s), u"ali"_s);
        QCOMPARE(text(&form, u"ePersonName"_s), u"علی رضايي"_s);
        QCOMPARE(text(&form, u"eYear"_s), QString()); // nothing stored: nothing to suggest

        dialogs.date(u"1403/07/02"_s);
        auto *dateButton = child<QToolButton>(&form, u"WSpeedButton1"_s);
        dateButton->setFocus();
        QTest::keyClick(dateButton, Qt::Key_Return);
        QCOMPARE(text(&form, u"eYear"_s) + u'/' + text(&form, u"emonth"_s) + u'/' + text(&form, u"edate"_s),
                 u"1403/7/2"_s);
        QCOMPARE(child<QLabel>(&form, u"lday"_s)->text(), u"دوشنبه"_s);
        QCOMPARE(text(&form, u"eStandardHour"_s), u"8"_s);

        // Enter follows the tab order and skips the disabled boxes.
        box(&form, u"eStartHour"_s)->setFocus();
        QStringList path;
        for (int i = 0; i < 30 && focused() != u"SDetail"_s; ++i) {
            path << focused();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(path, (QStringList{u"eStartHour"_s, u"eStartMinute"_s, u"eHourgheirTakhsis"_s,
                                    u"eMinutegheirTakhsis"_s, u"eAmoozeshTime"_s, u"eAmoozeshTimeMinute"_s,
                                    u"eLunchTime"_s, u"eLunchTimeMinute"_s, u"cMEstehghaghi"_s,
                                    u"cMamoriatRoozane"_s, u"cMBeHoghoogh"_s, u"cGheibat"_s, u"ceatLunch"_s,
                                    u"ceatDinner"_s, u"cMSaati"_s, u"cMorakhasiBeinVaght"_s,
                                    u"cMorakhasiAkharVaght"_s, u"cMorakhsiEstelaji"_s, u"eedariMinute"_s,
                                    u"eedarihour"_s, u"cbayabZahab"_s}));

        // Now the amounts, in the same order (lunch in Persian digits, as a
        // Persian keyboard types them); Space sets the lunch meal.
        box(&form, u"eStartHour"_s)->setFocus();
        for (const QString &typed : {u"8"_s, u"0"_s, u"0"_s, u"15"_s, u"0"_s, u"30"_s, u"0"_s, u"۴۵"_s})
            typeEnter(typed);
        QCOMPARE(focused(), u"cMEstehghaghi"_s);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), u"ceatLunch"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(child<QCheckBox>(&form, u"ceatLunch"_s)->isChecked());
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), u"eedariMinute"_s);
        typeEnter(u"20"_s);
        typeEnter(QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), u"SDetail"_s);

        // Three rows: projects and titles picked by leaving their empty boxes with Enter.
        QStringList projectTitles, titleTitles;
        const struct {
            QString project, title, hours, minutes;
        } typedRows[] = {{u"پروژه البرز"_s, u"طراحي"_s, u"5"_s, u"30"_s},
                         {u"پروژه دماوند"_s, u"ماموريت"_s, u"0"_s, u"40"_s},
                         {u"پروژه البرز"_s, u"طراحي"_s, u"9"_s, u"9"_s}};
        for (const auto &r : typedRows) {
            dialogs.pick(r.project, &projectTitles);
            dialogs.pick(r.title, &titleTitles);
            QTest::keyClick(child<QTableWidget>(&form, u"SDetail"_s), Qt::Key_Return);
            QCOMPARE(focused(), u"Ecode_project"_s);
            typeEnter(QString()); // leaves the empty project box: the project picker
            QCOMPARE(text(&form, u"Ecode_project"_s), r.project);
            typeEnter(QString()); // the title picker
            typeEnter(r.hours);
            typeEnter(r.minutes);
            QCOMPARE(focused(), u"SDetail"_s);
        }
        QVERIFY(dialogs.done());
        QCOMPARE(projectTitles, (QStringList{u"نام پروژه"_s, u"نوع پروژه"_s}));
        QCOMPARE(titleTitles, (QStringList{u"شرح تخصيص"_s, u"کد تخصيص"_s}));
        const QString a = QString::number(o.projectA), b = QString::number(o.projectB);
        QCOMPARE(gridTexts(&form),
                 (QStringList{u"پروژه البرز|طراحي|5|30|"_s + a + u'|' + QString::number(o.design),
                              u"پروژه دماوند|ماموريت شهري|0|40|"_s + b + u'|' + QString::number(o.commute),
                              u"پروژه البرز|طراحي|9|9|"_s + a + u'|' + QString::number(o.design), u"|||||"_s}));
        // F8 in a day box does nothing; in the grid it deletes the current row.
        auto *g = child<QTableWidget>(&form, u"SDetail"_s);
        box(&form, u"eStartHour"_s)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QCOMPARE(gridTexts(&form).size(), 4);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Up);
        QCOMPARE(g->currentRow(), 2);
        QTest::keyClick(g, Qt::Key_F8);
        QCOMPARE(gridTexts(&form).size(), 3);

        messages.answers = {true};
        QTest::keyClick(g, Qt::Key_F2);
        QCOMPARE(messages.texts(), (QStringList{DaySave::askInsertText(), DaySave::savedText()}));
        QVERIFY(!form.isChanged());
        QVERIFY(bnew->isEnabled());
        QCOMPARE(form.currentId(), 1);

        QCOMPARE(rows(u"select PersonalCode, SabtPersonalCode, Year, Month, ToDate, StartHour, StartMinute, EndHour, "
                      "EndMinute, GabelTakhsisHour, GabelTakhsisMinute, AyabZahabHour, AyabZahabMinute, KarkardHour, "
                      "KarkardMinute, EzafekarHour, KasriKarHour, KasriKarMinute, StandardHour, EdariMinute, "
                      "LunchTimeMinute from TimeSheetMasters"_s),
                 QStringList{u"ali|ali|1403|7|2|8|0|15|20|5|30|0|40|8|0|0|0|0|8|20|45"_s});
        QVERIFY(TestDb::scalar(u"select eatLunch from TimeSheetMasters"_s).toBool());
        QVERIFY(!TestDb::scalar(u"select eatDinner from TimeSheetMasters"_s).toBool());
        QCOMPARE(rows(u"select ProjectDetailID, ActivityPartID, StartHour, StartMinute from TimeSheetDetails "
                      "order by TimeSheetDtID"_s),
                 (QStringList{a + u'|' + QString::number(o.design) + u"|5|30"_s,
                              b + u'|' + QString::number(o.commute) + u"|0|40"_s}));
        // The form shows what was computed.
        QCOMPARE(text(&form, u"eEndHour"_s) + u':' + text(&form, u"eEndMinute"_s), u"15:20"_s);
        QCOMPARE(text(&form, u"eKarkardHour"_s), u"8"_s);
        QCOMPARE(text(&form, u"eLunchTimeMinute"_s), u"45"_s);
    }

    // Previous and next by identifier, the changed-mark question, search and cancel.
    void moveSearchCancel_data() { TestDb::addStoreRows(); }
    void moveSearchCancel()
    {
        TestDb db(TestDb::currentDialect());
        const Office o = seedOffice();
        storeDay(1, u"ali"_s, 1, 7);
        storeDay(2, u"reza"_s, 1, 8);
        storeDay(3, u"ali"_s, 2, 9);
        storeRow(2, o.projectA, o.design, 3, QVariant());
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        Dialogs dialogs;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        auto remarks = [&] { return child<QPlainTextEdit>(&form, u"eTozihat"_s)->toPlainText(); };
        QCOMPARE(remarks(), u"روز 3"_s); // the largest identifier
        auto *prev = child<QToolButton>(&form, u"SpeedButton4"_s);
        auto *next = child<QToolButton>(&form, u"SpeedButton5"_s);
        prev->click();
        QCOMPARE(remarks(), u"روز 2"_s);
        QCOMPARE(text(&form, u"ePersonName"_s), u"رضا کريمي"_s);
        QCOMPARE(text(&form, u"eSabtPersonname"_s), u"رضا کريمي"_s);
        QCOMPARE(gridTexts(&form), (QStringList{u"پروژه البرز|طراحي|3||"_s + QString::number(o.projectA) + u'|'
                                                    + QString::number(o.design),
                                                u"|||||"_s}));
        prev->click();
        prev->click(); // nothing before the first day: it stays
        QCOMPARE(form.currentId(), 1);
        next->click();
        QCOMPARE(form.currentId(), 2);
        QVERIFY(messages.shown.isEmpty());

        // A typed change: next asks; No keeps the day as typed, Yes drops it.
        QLineEdit *start = box(&form, u"eStartHour"_s);
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, u"11"_s);
        QVERIFY(form.isChanged());
        next->click();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, DaySave::changedMarkQuestion());
        QCOMPARE(messages.shown[0].defaultButton, Messages::Default::No);
        QCOMPARE(start->text(), u"11"_s);
        messages.answers = {true};
        next->click();
        QCOMPARE(form.currentId(), 3);
        QCOMPARE(start->text(), u"9"_s);
        QVERIFY(!form.isChanged());

        // A mouse click on a flag is a change too.
        auto *dinner = child<QCheckBox>(&form, u"ceatDinner"_s);
        QTest::mouseClick(dinner, Qt::LeftButton, {}, QPoint(dinner->width() - 8, dinner->height() / 2));
        QVERIFY(dinner->isChecked());
        QVERIFY(form.isChanged());

        // Search with unsaved changes: a cancelled pick asks nothing; a picked
        // day asks first, No keeps the day as typed, Yes loads the picked one.
        messages.clear();
        dialogs.cancelPick();
        QTest::keyClick(box(&form, u"eStartHour"_s), Qt::Key_F3);
        QVERIFY(messages.shown.isEmpty());
        messages.answers = {false};
        dialogs.pickWhere(u"TimeSheetMsID"_s, 1);
        QTest::keyClick(box(&form, u"eStartHour"_s), Qt::Key_F3);
        QCOMPARE(messages.texts(), QStringList{DaySave::changedMarkQuestion()});
        QCOMPARE(messages.shown[0].defaultButton, Messages::Default::No);
        QCOMPARE(form.currentId(), 3);
        QVERIFY(dinner->isChecked());
        QVERIFY(form.isChanged());
        messages.clear();
        messages.answers = {true};
        dialogs.pickWhere(u"TimeSheetMsID"_s, 1);
        QTest::keyClick(box(&form, u"eStartHour"_s), Qt::Key_F3);
        QCOMPARE(messages.texts(), QStringList{DaySave::changedMarkQuestion()});
        QCOMPARE(form.currentId(), 1);
        QCOMPARE(remarks(), u"روز 1"_s);
        QVERIFY(!form.isChanged());
        // Without changes it asks nothing.
        messages.clear();
        dialogs.pickWhere(u"TimeSheetMsID"_s, 2);
        QTest::keyClick(box(&form, u"eStartHour"_s), Qt::Key_F3);
        QCOMPARE(form.currentId(), 2);
        QVERIFY(messages.shown.isEmpty());
        dialogs.pickWhere(u"TimeSheetMsID"_s, 1);
        QTest::keyClick(box(&form, u"eStartHour"_s), Qt::Key_F3);

        // New, then cancel: the day shown before New comes back.
        child<QToolButton>(&form, u"B_new"_s)->click();
        QCOMPARE(text(&form, u"eYear"_s) + u'/' + text(&form, u"emonth"_s) + u'/' + text(&form, u"edate"_s),
                 u"1403/7/3"_s); // after the last stored day (identifier 3, 1403/7/2)
        QCOMPARE(text(&form, u"eTimeSheetMsID"_s), u"4"_s);
        messages.answers = {false};
        child<QToolButton>(&form, u"SpeedButton15"_s)->click();
        QCOMPARE(messages.shown.last().text, DaySave::cancelQuestion());
        QCOMPARE(messages.shown.last().defaultButton, Messages::Default::No);
        QCOMPARE(text(&form, u"edate"_s), u"3"_s);
        messages.answers = {true};
        child<QToolButton>(&form, u"SpeedButton15"_s)->click();
        QCOMPARE(form.currentId(), 1);
        QCOMPARE(remarks(), u"روز 1"_s);
        QVERIFY(child<QToolButton>(&form, u"B_new"_s)->isEnabled());

        // With the line editor open, moving, searching and saving are refused.
        messages.clear();
        openEditor(&form);
        QVERIFY(child<QWidget>(&form, u"Pline"_s)->isVisible());
        next->click();
        form.acSearchExecute();
        form.acsaveExecute();
        QCOMPARE(messages.texts(), QStringList(3, DaySave::editorOpenText()));
        QCOMPARE(form.currentId(), 1);
        QCOMPARE(dialogs.opened, 5);
        QCOMPARE(dialogs.unexpected, 0);

        // Closing with changes asks; No keeps the form open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!child<QWidget>(&form, u"Pline"_s)->isVisible());
        QVERIFY(form.isVisible()); // Esc never closes the form
        start->setFocus();
        QTest::keyClicks(start, u"1"_s);
        messages.clear();
        form.close();
        QVERIFY(form.isVisible());
        QCOMPARE(messages.texts(), QStringList{DaySave::changedMarkQuestion()});
        messages.answers = {true};
        form.close();
        QVERIFY(!form.isVisible());
    }

    // F3 lists the newest day first, a typed name narrows the list, and the
    // row picked is the day loaded.
    void searchNewestFirst_data() { TestDb::addStoreRows(); }
    void searchNewestFirst()
    {
        TestDb db(TestDb::currentDialect());
        seedOffice();
        storeDay(1, u"ali"_s, 1, 7);
        storeDay(2, u"reza"_s, 1, 8);
        storeDay(3, u"ali"_s, 2, 9);
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        Dialogs dialogs;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        QStringList listed, narrowed;
        dialogs.add([&](QDialog *d) {
            auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
            QAbstractItemModel *m = dlg->grid()->model();
            const auto shown = [&] {
                QStringList rows;
                for (int r = 0; r < m->rowCount(); ++r)
                    rows << m->index(r, 0).data().toString() + u'|' + m->index(r, 1).data().toString();
                return rows;
            };
            listed = shown();
            d->findChild<QLineEdit *>(u"edSearchStr1"_s)->setText(u"رضا"_s); // anywhere: both persons
            narrowed = shown();
            d->findChild<QLineEdit *>(u"edSearchStr1"_s)->setText(u"رضا ک"_s);
            dlg->grid()->setCurrentIndex(m->index(0, 0));
            return int(mrOk);
        });
        QTest::keyClick(box(&form, u"eStartHour"_s), Qt::Key_F3);
        QCOMPARE(listed, (QStringList{u"علی رضايي|1403/07/02"_s, u"رضا کريمي|1403/07/01"_s,
                                      u"علی رضايي|1403/07/01"_s}));
        QCOMPARE(narrowed, listed);
        QCOMPARE(form.currentId(), 2);
        QCOMPARE(text(&form, u"ePersonName"_s), u"رضا کريمي"_s);
        QCOMPARE(dialogs.unexpected, 0);
    }

    // The supervisor's approval locks the month for everyone but supervisors;
    // the manager's approval alone locks nothing.
    void monthLock_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("supervisorApproval");
        QTest::addColumn<QString>("managerApproval");
        QTest::addColumn<bool>("supervisorSaves");
        QTest::addColumn<bool>("locked");
        QList<int> stores{int(Dialect::SQLite)};
        if (TestDb::postgresAvailable())
            stores << int(Dialect::PostgreSQL);
        for (int d : stores) {
            const char *store = d == int(Dialect::SQLite) ? "sqlite" : "postgresql";
            QTest::addRow("%s: approved, user", store) << d << u"boss"_s << QString() << false << true;
            QTest::addRow("%s: approved, supervisor", store) << d << u"boss"_s << QString() << true << false;
            QTest::addRow("%s: manager only", store) << d << QString() << u"chief"_s << false << false;
            QTest::addRow("%s: no approval row", store) << d << QString() << QString() << false << false;
        }
    }
    void monthLock()
    {
        QFETCH(QString, supervisorApproval);
        QFETCH(QString, managerApproval);
        QFETCH(bool, supervisorSaves);
        QFETCH(bool, locked);
        TestDb db(TestDb::currentDialect());
        seedOffice();
        storeDay(1, u"ali"_s, 1, 8);
        if (!supervisorApproval.isEmpty() || !managerApproval.isEmpty())
            Database::run(u"insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1, TaeedKonnade2) "
                          "values (1403, 7, 'ali', :S, :M)"_s,
                          {{u"S"_s, supervisorApproval}, {u"M"_s, managerApproval}});
        if (supervisorSaves)
            login(u"boss"_s, u"سرپرست"_s, true);
        else
            login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        messages.answers = {true};
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        // The lock shows as the day opens, before anything is typed.
        QCOMPARE(form.isLocked(), locked);
        QCOMPARE(child<QLabel>(&form, u"PHelpPanel0"_s)->text(), locked ? DaySave::monthLockedText() : QString());
        QLineEdit *start = box(&form, u"eStartHour"_s);
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, u"10"_s);
        QTest::keyClick(start, Qt::Key_F2);
        const QString stored = TestDb::scalar(u"select StartHour from TimeSheetMasters where TimeSheetMsID = 1"_s).toString();
        if (locked) {
            // The boxes are read-only, so nothing was typed; the save still refuses.
            QCOMPARE(messages.texts(), (QStringList{DaySave::monthLockedText(), DaySave::genericFailureText()}));
            QCOMPARE(stored, u"8"_s);
            QVERIFY(!form.isChanged());
            QCOMPARE(start->text(), u"8"_s);
        } else {
            QCOMPARE(messages.texts(), (QStringList{DaySave::askUpdateText(), DaySave::savedText()}));
            QCOMPARE(stored, u"10"_s);
            // The recorder stays the one who recorded the day.
            QCOMPARE(TestDb::scalar(u"select SabtPersonalCode from TimeSheetMasters"_s).toString(), u"ali"_s);
        }
    }

    // The lock follows the day shown: a user who is not a supervisor meets
    // read-only boxes on a day of an approved month (another person's day
    // included) and a note in the status bar; the next day of an open month
    // is typed as usual.
    void lockShownBeforeTyping_data() { TestDb::addStoreRows(); }
    void lockShownBeforeTyping()
    {
        TestDb db(TestDb::currentDialect());
        seedOffice();
        storeDay(1, u"ali"_s, 1, 8);
        storeDay(2, u"reza"_s, 1, 9);
        Database::run(u"insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1, TaeedKonnade2) "
                      "values (1403, 7, 'ali', 'boss', '')"_s);
        login(u"reza"_s, u"رضا کريمي"_s, false);
        Messages::Script messages;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        auto *notice = child<QLabel>(&form, u"PHelpPanel0"_s);
        QCOMPARE(form.currentId(), 2);
        QVERIFY(!form.isLocked());
        QCOMPARE(notice->text(), QString());
        QVERIFY(!box(&form, u"eStartHour"_s)->isReadOnly());

        child<QToolButton>(&form, u"SpeedButton4"_s)->click(); // previous: ali's day, approved
        QCOMPARE(form.currentId(), 1);
        QVERIFY(form.isLocked());
        QCOMPARE(notice->text(), DaySave::monthLockedText());
        QVERIFY(notice->isVisible());
        QLineEdit *start = box(&form, u"eStartHour"_s);
        start->setFocus();
        QTest::keyClicks(start, u"5"_s);
        QCOMPARE(start->text(), u"8"_s);
        auto *mission = child<QCheckBox>(&form, u"cMamoriatRoozane"_s);
        mission->setFocus();
        QTest::keyClick(mission, Qt::Key_Space);
        QVERIFY(!mission->isChecked());
        QVERIFY(child<QPlainTextEdit>(&form, u"eTozihat"_s)->isReadOnly());
        openEditor(&form);
        QVERIFY(!child<QWidget>(&form, u"Pline"_s)->isVisible());
        QVERIFY(!form.isChanged());
        QVERIFY(messages.shown.isEmpty());

        child<QToolButton>(&form, u"SpeedButton5"_s)->click(); // next: reza's own day again
        QVERIFY(!form.isLocked());
        QCOMPARE(notice->text(), QString());
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, u"7"_s);
        QCOMPARE(start->text(), u"7"_s);
    }

    // A date typed in the date box, in Latin, Persian or Arabic-Indic digits:
    // taken with Enter and the focus on to the arrival; the picker's checks
    // (a calendar day, no future date) refuse the rest and keep the focus.
    void typedDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken"); // y/m/d of the boxes; empty: refused
        QTest::addColumn<QString>("message");
        QTest::newRow("persian digits") << u"۱۴۰۳/۰۷/۰۲"_s << u"1403/7/2"_s << QString();
        QTest::newRow("arabic-indic digits") << u"١٤٠٣/٧/٣"_s << u"1403/7/3"_s << QString();
        QTest::newRow("dashes, no zeros") << u"1403-7-9"_s << u"1403/7/9"_s << QString();
        QTest::newRow("today") << u"1403/07/10"_s << u"1403/7/10"_s << QString();
        QTest::newRow("tomorrow") << u"1403/07/11"_s << QString() << DaySave::futureDateText();
        QTest::newRow("day 31 of month 7") << u"1403/07/31"_s << QString() << DayDate::typedDateText();
        QTest::newRow("not in the calendar") << u"1403/06/05"_s << QString() << DayDate::notInCalendarText();
        QTest::newRow("not a date") << u"۱۴۰۳/۷"_s << QString() << DayDate::typedDateText();
    }
    void typedDate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        QFETCH(QString, message);
        TestDb db(Dialect::SQLite);
        seedOffice();
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        // Before New the date box refuses, as the picker button does.
        auto *dateBox = box(&form, u"eTypedDate"_s);
        dateBox->setFocus();
        typeEnter(u"1403/07/02"_s);
        QCOMPARE(messages.texts(), QStringList{DaySave::pressNewFirstText()});
        messages.clear();

        QTest::keyClick(&form, Qt::Key_Insert); // New
        QVERIFY(child<QToolButton>(&form, u"bsave"_s)->isEnabled());
        QCOMPARE(focused(), u"eTypedDate"_s);
        dateBox->clear();
        typeEnter(typed);
        const QString boxes = text(&form, u"eYear"_s) + u'/' + text(&form, u"emonth"_s) + u'/' + text(&form, u"edate"_s);
        if (taken.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList{message});
            QCOMPARE(messages.shown.first().icon, Messages::Shown::Warning);
            QCOMPARE(boxes, u"//"_s);
            QCOMPARE(focused(), u"eTypedDate"_s);
            return;
        }
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(boxes, taken);
        QCOMPARE(text(&form, u"eStandardHour"_s), u"8"_s);
        QVERIFY(!child<QLabel>(&form, u"lday"_s)->text().isEmpty());
        QCOMPARE(focused(), u"eStartHour"_s);
        const QStringList ymd = taken.split(u'/');
        QCOMPARE(dateBox->text(), u"%1/%2/%3"_s.arg(ymd[0])
                                      .arg(ymd[1].toInt(), 2, 10, QLatin1Char('0'))
                                      .arg(ymd[2].toInt(), 2, 10, QLatin1Char('0')));
        QVERIFY(form.isChanged());
    }

    // The running total: after each row written (and one deleted) the rows
    // stand against the time the day leaves for them, and an even total
    // saves with neither overtime nor shortfall.
    void runningTotal_data() { TestDb::addStoreRows(); }
    void runningTotal()
    {
        TestDb db(TestDb::currentDialect());
        seedOffice();
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        Dialogs dialogs;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        auto *total = child<QLabel>(&form, u"lAllocationTotal"_s);
        QTest::keyClick(&form, Qt::Key_Insert);
        typeEnter(u"1403/07/02"_s); // 8:00 standard
        typeEnter(u"8"_s);
        QCOMPARE(total->text(), u"تخصيص 0:00 از 8:00 (کسري 8:00)"_s);
        box(&form, u"eLunchTimeMinute"_s)->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), u"45"_s);
        QCOMPARE(total->text(), u"تخصيص 0:00 از 7:15 (کسري 7:15)"_s);

        const struct {
            QString project, title, hours, minutes, shown;
            int mark;
        } typedRows[] = {
            {u"پروژه البرز"_s, u"طراحي"_s, u"5"_s, u"30"_s, u"تخصيص 5:30 از 7:15 (کسري 1:45)"_s, AllocationTotal::Short},
            {u"پروژه دماوند"_s, u"ماموريت"_s, u"1"_s, u"۴۵"_s, u"تخصيص 7:15 از 7:15"_s, AllocationTotal::Even},
            {u"پروژه البرز"_s, u"طراحي"_s, u"0"_s, u"30"_s, u"تخصيص 7:45 از 7:15 (اضافه 0:30)"_s, AllocationTotal::Over},
        };
        auto *g = child<QTableWidget>(&form, u"SDetail"_s);
        for (const auto &r : typedRows) {
            dialogs.pick(r.project);
            dialogs.pick(r.title);
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Return);
            typeEnter(QString());
            typeEnter(QString());
            typeEnter(r.hours);
            typeEnter(r.minutes);
            QCOMPARE(total->text(), r.shown);
            QCOMPARE(total->property("mark").toInt(), r.mark);
        }
        QTest::keyClick(g, Qt::Key_Up);
        QTest::keyClick(g, Qt::Key_F8);
        QCOMPARE(total->text(), u"تخصيص 7:15 از 7:15"_s);

        messages.answers = {true};
        QTest::keyClick(g, Qt::Key_F2);
        QCOMPARE(messages.texts(), (QStringList{DaySave::askInsertText(), DaySave::savedText()}));
        QCOMPARE(rows(u"select EzafekarHour, EzafeKarMinute, KasriKarHour, KasriKarMinute from TimeSheetMasters"_s),
                 QStringList{u"0|0|0|0"_s});
        QCOMPARE(total->text(), u"تخصيص 7:15 از 7:15"_s);
    }

    // What the keyboard user sees: each key in the status bar framed with its
    // caption (F3 and New's key among them), Ins starting a new day, a mark
    // on the focused flag, remarks laid out right to left, no maximise button.
    void keysAndMarks()
    {
        TestDb db(Dialect::SQLite);
        seedOffice();
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        QStringList pairs;
        for (const char *key : {"PHelpPanel1", "PHelpPanel10", "PHelpPanel12", "PHelpPanel3", "PHelpPanel8",
                                "PHelpPanel5"}) {
            auto *k = child<QLabel>(&form, QString::fromLatin1(key));
            QVERIFY(k->isVisible());
            const QList<QLabel *> inPair = k->parentWidget()->findChildren<QLabel *>();
            QCOMPARE(inPair.size(), 2);
            pairs << k->text() + u'=' + (inPair[0] == k ? inPair[1] : inPair[0])->text();
        }
        QCOMPARE(pairs, (QStringList{u"F2=ذخيره"_s, u"F3=جستجو"_s, u"Ins=جديد"_s, u"F8=حذف يک رديف"_s,
                                     u"Shift+F8=حذف روز"_s, u"ESC=انصراف از ثبت رديف "_s}));

        box(&form, u"eStartHour"_s)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QVERIFY(!child<QToolButton>(&form, u"B_new"_s)->isEnabled());
        QCOMPARE(text(&form, u"ePersonalCode"_s), u"ali"_s);

        auto *flag = child<QCheckBox>(&form, u"cMamoriatRoozane"_s);
        child<QCheckBox>(&form, u"cMEstehghaghi"_s)->setFocus();
        const QImage unfocused = flag->grab().toImage();
        flag->setFocus();
        QVERIFY(flag->hasFocus());
        QVERIFY(flag->grab().toImage() != unfocused);

        const QTextOption remarks = child<QPlainTextEdit>(&form, u"eTozihat"_s)->document()->defaultTextOption();
        QCOMPARE(remarks.textDirection(), Qt::RightToLeft);
        QVERIFY(remarks.alignment() & Qt::AlignRight);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(messages.shown.isEmpty());
    }

    // Refusals that leave the typed day on the form: a date after today (the
    // clock when the form opened), no date, a leave day with an arrival time.
    void saveRefused_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("date"); // empty: none chosen
        QTest::addColumn<QString>("flag"); // set by Space before saving
        QTest::addColumn<QString>("message");
        QList<int> stores{int(Dialect::SQLite)};
        if (TestDb::postgresAvailable())
            stores << int(Dialect::PostgreSQL);
        for (int d : stores) {
            const char *store = d == int(Dialect::SQLite) ? "sqlite" : "postgresql";
            QTest::addRow("%s: tomorrow", store) << d << u"1403/07/11"_s << QString() << DaySave::futureDateText();
            QTest::addRow("%s: no date", store) << d << QString() << QString() << DaySave::noDateText();
            QTest::addRow("%s: mission without arrival", store)
                << d << u"1403/07/09"_s << u"cMamoriatRoozane"_s << DaySave::arrivalRequiredText();
        }
    }
    void saveRefused()
    {
        QFETCH(QString, date);
        QFETCH(QString, flag);
        QFETCH(QString, message);
        TestDb db(TestDb::currentDialect());
        seedOffice();
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        Dialogs dialogs;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        child<QCheckBox>(&form, u"cbPishnahadDate"_s)->setChecked(false);
        form.B_newClick();
        if (!date.isEmpty()) {
            dialogs.date(date);
            form.acSelectYearExecute();
        }
        if (!flag.isEmpty()) {
            auto *c = child<QCheckBox>(&form, flag);
            c->setFocus();
            QTest::keyClick(c, Qt::Key_Space);
        }
        box(&form, u"eLunchTime"_s)->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), u"1"_s);
        messages.answers = {true};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(messages.texts(), (QStringList{message, DaySave::genericFailureText()}));
        QCOMPARE(TestDb::scalar(u"select count(*) from TimeSheetMasters"_s).toInt(), 0);
        QVERIFY(form.isChanged());
        QCOMPARE(text(&form, u"eLunchTime"_s), u"1"_s);

        // New with the changes saves them first; refused, the day stays marked as changed.
        messages.clear();
        messages.answers = {true, true};
        form.B_newClick();
        QCOMPARE(messages.texts(),
                 (QStringList{DaySave::changedMarkQuestion(), message, DaySave::genericFailureText()}));
        QVERIFY(form.isChanged());
        QCOMPARE(text(&form, u"eLunchTime"_s), u"1"_s);
    }

    // Two users on one day: the second save is refused instead of dropping
    // the first one's change; the first user's form saves again as before.
    void twoUsersOneDay_data() { TestDb::addStoreRows(); }
    void twoUsersOneDay()
    {
        TestDb db(TestDb::currentDialect());
        seedOffice();
        storeDay(1, u"ali"_s, 1, 8);
        login(u"boss"_s, u"سرپرست"_s, true);
        Messages::Script messages;
        TfrmDataEntry first, second;
        box(&first, u"eLunchTime"_s)->setText(u"1"_s);
        messages.answers = {true};
        first.acsaveExecute();
        QCOMPARE(messages.texts(), (QStringList{DaySave::askUpdateText(), DaySave::savedText()}));
        messages.clear();
        box(&second, u"eStartHour"_s)->setText(u"9"_s);
        messages.answers = {true};
        second.acsaveExecute();
        QCOMPARE(messages.texts(), (QStringList{DaySave::askUpdateText(), DaySave::changedMeanwhileText(),
                                                DaySave::genericFailureText()}));
        QCOMPARE(rows(u"select StartHour, LunchTime from TimeSheetMasters"_s), QStringList{u"8|1"_s});
        messages.clear();
        box(&first, u"eLunchTime"_s)->setText(u"2"_s);
        messages.answers = {true};
        first.acsaveExecute();
        QCOMPARE(messages.texts().last(), DaySave::savedText());
        QCOMPARE(rows(u"select StartHour, LunchTime from TimeSheetMasters"_s), QStringList{u"8|2"_s});
    }

    // The line editor: its checks, Esc, moving on after a commit, the pickers'
    // refusal on a leave day, and which identifiers a row takes.
    void lineEditor_data() { TestDb::addStoreRows(); }
    void lineEditor()
    {
        TestDb db(TestDb::currentDialect());
        const Office o = seedOffice();
        storeDay(1, u"ali"_s, 1, 8);
        storeRow(1, o.projectA, o.design, 1, 0);
        storeRow(1, o.projectB, o.design, 2, 0);
        storeRow(1, o.projectA, o.commute, 3, 0);
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        Dialogs dialogs;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        auto *g = child<QTableWidget>(&form, u"SDetail"_s);
        const QStringList loaded = gridTexts(&form);
        QCOMPARE(loaded.size(), 4);

        // Enter with the hours emptied: the message, the editor stays, the focus on the hours.
        openEditor(&form);
        QCOMPARE(text(&form, u"Ecode_project"_s), u"پروژه البرز"_s);
        box(&form, u"ehour"_s)->clear();
        box(&form, u"eminute"_s)->setFocus();
        QTest::keyClick(box(&form, u"eminute"_s), Qt::Key_Return);
        QCOMPARE(messages.texts(), QStringList{kHourEmpty + kCrLf});
        QVERIFY(child<QWidget>(&form, u"Pline"_s)->isVisible());
        QCOMPARE(focused(), u"ehour"_s);
        // Esc: nothing written.
        QTest::keyClick(box(&form, u"ehour"_s), Qt::Key_Escape);
        QVERIFY(!child<QWidget>(&form, u"Pline"_s)->isVisible());
        QCOMPARE(gridTexts(&form), loaded);
        QCOMPARE(focused(), u"SDetail"_s);

        // An all-empty editor names all three boxes; the minutes may stay empty.
        g->setCurrentCell(3, 0);
        openEditor(&form);
        messages.clear();
        dialogs.cancelPick();
        dialogs.cancelPick();
        // Leaving the empty names runs their pickers (cancelled here).
        box(&form, u"esharh_project"_s)->setFocus();
        box(&form, u"eminute"_s)->setFocus();
        QTest::keyClick(box(&form, u"eminute"_s), Qt::Key_Return);
        QCOMPARE(messages.texts(), QStringList{kHourEmpty + kCrLf + kTitleEmpty + kCrLf + kProjectEmpty + kCrLf});
        QCOMPARE(dialogs.opened, 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

        // A commit on an earlier row moves to the next row; picking another
        // project empties the title, picking the same keeps it.
        g->setCurrentCell(0, 0);
        openEditor(&form);
        dialogs.pick(u"پروژه البرز"_s);
        form.acselectprojectExecute();
        QCOMPARE(text(&form, u"esharh_project"_s), u"طراحي"_s);
        dialogs.pick(u"پروژه دماوند"_s);
        form.acselectprojectExecute();
        QCOMPARE(text(&form, u"esharh_project"_s), QString());
        dialogs.pick(u"ماموريت"_s);
        form.acSelecttakhsisExecute();
        box(&form, u"eminute"_s)->setFocus();
        box(&form, u"eminute"_s)->setText(u"۱۵"_s); // Persian digits, as a Persian keyboard types them
        QTest::keyClick(box(&form, u"eminute"_s), Qt::Key_Return);
        QCOMPARE(g->currentRow(), 1);
        QCOMPARE(gridTexts(&form).first(), u"پروژه دماوند|ماموريت شهري|1|۱۵|"_s + QString::number(o.projectB) + u'|'
                                               + QString::number(o.commute));
        QVERIFY(form.isChanged());

        // A name typed by hand names no row: leaving the box runs the picker,
        // and a cancelled picker puts back the name of the row's project.
        openEditor(&form);
        QTest::keyClicks(box(&form, u"Ecode_project"_s), u"x"_s);
        dialogs.cancelPick();
        QTest::keyClick(box(&form, u"Ecode_project"_s), Qt::Key_Return);
        QCOMPARE(text(&form, u"Ecode_project"_s), u"پروژه دماوند"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

        // F8 on a middle row moves the following rows up, identifiers with them.
        g->setFocus();
        g->setCurrentCell(1, 0);
        QTest::keyClick(g, Qt::Key_F8);
        QCOMPARE(gridTexts(&form).size(), 3);
        QCOMPARE(gridTexts(&form).at(1), loaded.at(2));
        // Down on the last, empty row adds nothing; on a filled last row it adds one.
        g->setCurrentCell(2, 0);
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->rowCount(), 3);

        // A leave day: both pickers refuse; the rows stay until the save empties them.
        messages.clear();
        auto *leave = child<QCheckBox>(&form, u"cMEstehghaghi"_s);
        leave->setFocus();
        QTest::keyClick(leave, Qt::Key_Space);
        QCOMPARE(text(&form, u"eStartHour"_s), QString()); // the rule emptied the amounts
        form.acselectprojectExecute();
        form.acSelecttakhsisExecute();
        QCOMPARE(messages.texts(), QStringList(2, DayFlagRules::allocationRefusalText()));
        QCOMPARE(gridTexts(&form).size(), 3);
        messages.clear();
        messages.answers = {true};
        form.acsaveExecute();
        QCOMPARE(messages.texts(),
                 (QStringList{DaySave::leaveDayText(), DaySave::askUpdateText(), DaySave::savedText()}));
        QCOMPARE(gridTexts(&form), QStringList{u"|||||"_s});
        QCOMPARE(TestDb::scalar(u"select count(*) from TimeSheetDetails"_s).toInt(), 0);
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.unexpected, 0);
    }

    // The person button: refused before New on an empty table; a non-supervisor
    // gets nothing; a supervisor records a day for another person.
    void personPicker_data() { TestDb::addStoreRows(); }
    void personPicker()
    {
        TestDb db(TestDb::currentDialect());
        seedOffice();
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        Dialogs dialogs;
        {
            TfrmDataEntry form;
            form.acSelectUserExecute();
            form.acSelectYearExecute();
            QCOMPARE(messages.texts(), QStringList(2, DaySave::pressNewFirstText()));
            form.B_newClick();
            messages.clear();
            form.acSelectUserExecute();
            QVERIFY(messages.shown.isEmpty());
            QCOMPARE(dialogs.opened + dialogs.unexpected, 0);
        }
        messages.clear();
        login(u"boss"_s, u"سرپرست"_s, true);
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        form.B_newClick();
        QCOMPARE(text(&form, u"ePersonalCode"_s), u"boss"_s);
        QStringList titles;
        dialogs.pick(u"reza"_s, &titles);
        child<QToolButton>(&form, u"WSpeedButton4"_s)->click();
        QCOMPARE(titles, (QStringList{u"نام کاربري"_s, u"نام پرسنلي"_s, u"شماره پرسنلي"_s}));
        QCOMPARE(text(&form, u"ePersonalCode"_s), u"reza"_s);
        QCOMPARE(text(&form, u"ePersonName"_s), u"رضا کريمي"_s);
        dialogs.date(u"1403/07/06"_s); // a Friday: holiday work
        form.acSelectYearExecute();
        QVERIFY(child<QCheckBox>(&form, u"cHolidayKari"_s)->isChecked());
        QVERIFY(!child<QCheckBox>(&form, u"cMEstehghaghi"_s)->isEnabled());
        box(&form, u"eStartHour"_s)->setText(u"9"_s);
        box(&form, u"eAmoozeshTime"_s)->setText(u"2"_s);
        messages.answers = {true};
        form.acsaveExecute();
        QCOMPARE(messages.texts(), (QStringList{DaySave::askInsertText(), DaySave::savedText()}));
        QCOMPARE(rows(u"select PersonalCode, SabtPersonalCode, ToDate, EzafekarHour from TimeSheetMasters"_s),
                 QStringList{u"reza|boss|6|2"_s});
    }

    // Tab goes round the form without ever stopping in a box that only shows:
    // the date, the person, the computed amounts, the recorder, the remarks.
    void tabSkipsShownOnlyBoxes()
    {
        TestDb db(Dialect::SQLite);
        seedOffice();
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        form.B_newClick();
        box(&form, u"eStartHour"_s)->setFocus();
        QStringList reached;
        for (int i = 0; i < 80; ++i) {
            reached << focused();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const QStringList never{u"edate"_s, u"emonth"_s, u"eYear"_s, u"ePersonalCode"_s, u"ePersonName"_s,
                                u"eEndHour"_s, u"eEndMinute"_s, u"eKarkardHour"_s, u"eStandardHour"_s,
                                u"eGabelTakhsisMinute"_s, u"eSabtPersonname"_s, u"eTozihat"_s, u"eTimeSheetMsID"_s};
        for (const QString &name : never)
            QVERIFY2(!reached.contains(name), qPrintable(name));
        for (const QString &name : {u"eedarihour"_s, u"cbayabZahab"_s, u"SDetail"_s, u"bsave"_s, u"WSpeedButton1"_s})
            QVERIFY2(reached.contains(name), qPrintable(name));
        QVERIFY(messages.shown.isEmpty());
    }

    // Shift+F8 deletes the day shown after a question that defaults to No and
    // shows its neighbour; a new day on a recorded date is refused and the
    // recorded day offered instead.
    void deleteAndSecondDay_data() { TestDb::addStoreRows(); }
    void deleteAndSecondDay()
    {
        TestDb db(TestDb::currentDialect());
        seedOffice();
        storeDay(1, u"ali"_s, 1, 8);
        storeDay(2, u"ali"_s, 2, 9);
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        Dialogs dialogs;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        QCOMPARE(form.currentId(), 2);
        QVERIFY(child<QLabel>(&form, u"PHelpPanel8"_s)->text().contains(u"Shift+F8"_s));

        QTest::keyClick(box(&form, u"eStartHour"_s), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].defaultButton, Messages::Default::No);
        QCOMPARE(messages.shown[0].text, DaySave::askDeleteText(u"ali"_s, u"1403/07/02"_s));
        QCOMPARE(rows(u"select count(*) from TimeSheetMasters"_s), QStringList{u"2"_s});

        messages.clear();
        messages.answers = {true};
        child<QToolButton>(&form, u"bDeleteDay"_s)->click();
        QCOMPARE(messages.texts(), (QStringList{DaySave::askDeleteText(u"ali"_s, u"1403/07/02"_s),
                                                DaySave::deletedText()}));
        QCOMPARE(rows(u"select TimeSheetMsID from TimeSheetMasters"_s), QStringList{u"1"_s});
        QCOMPARE(form.currentId(), 1);
        QCOMPARE(text(&form, u"eStartHour"_s), u"8"_s);

        messages.clear();
        child<QCheckBox>(&form, u"cbPishnahadDate"_s)->setChecked(false);
        form.B_newClick();
        dialogs.date(u"1403/07/01"_s);
        form.acSelectYearExecute();
        box(&form, u"eStartHour"_s)->setText(u"10"_s);
        messages.answers = {true};
        form.acsaveExecute();
        QCOMPARE(messages.texts(), (QStringList{DaySave::duplicateDayText(u"ali"_s, u"1403/07/01"_s),
                                                DaySave::genericFailureText(), DaySave::openExistingQuestion()}));
        QCOMPARE(messages.shown.last().defaultButton, Messages::Default::No);
        QCOMPARE(rows(u"select count(*) from TimeSheetMasters"_s), QStringList{u"1"_s});
        QCOMPARE(form.currentId(), 1);
        QCOMPARE(text(&form, u"eStartHour"_s), u"8"_s);
        QVERIFY(!form.isChanged());
    }

    // The status bar counts this month's working days up to today without a
    // recorded day (holidays skipped); F4 lists them and one picked starts a
    // new day on that date, ready for the arrival hour.
    void missingDaysReminder_data() { TestDb::addStoreRows(); }
    void missingDaysReminder()
    {
        TestDb db(TestDb::currentDialect());
        seedOffice(); // 1403/07, Fridays 06 and 13 are holidays; today 1403/07/10
        storeDay(1, u"ali"_s, 1, 8);
        storeDay(2, u"ali"_s, 2, 8);
        storeDay(3, u"reza"_s, 3, 8);
        login(u"ali"_s, u"علی رضايي"_s, false);
        Messages::Script messages;
        Dialogs dialogs;
        TfrmDataEntry form;
        QVERIFY(showActive(&form));
        auto *count = child<QLabel>(&form, u"PHelpPanel15"_s);
        QCOMPARE(count->text(), DayEntryHints::missingDaysText(7)); // 3 4 5 7 8 9 10
        QStringList listed;
        dialogs.add([&listed](QDialog *d) {
            auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
            QAbstractItemModel *m = dlg->grid()->model();
            for (int r = 0; r < m->rowCount(); ++r)
                listed << m->index(r, 0).data().toString();
            dlg->grid()->setCurrentIndex(m->index(1, 0));
            return int(mrOk);
        });
        QTest::keyClick(box(&form, u"eStartHour"_s), Qt::Key_F4);
        QCOMPARE(listed, (QStringList{u"1403/07/03"_s, u"1403/07/04"_s, u"1403/07/05"_s, u"1403/07/07"_s,
                                      u"1403/07/08"_s, u"1403/07/09"_s, u"1403/07/10"_s}));
        QCOMPARE(text(&form, u"eYear"_s) + u'/' + text(&form, u"emonth"_s) + u'/' + text(&form, u"edate"_s),
                 u"1403/7/4"_s);
        QCOMPARE(focused(), u"eStartHour"_s);
        box(&form, u"eStartHour"_s)->setText(u"8"_s);
        messages.answers = {true};
        form.acsaveExecute();
        QCOMPARE(messages.texts().last(), DaySave::savedText());
        QCOMPARE(count->text(), DayEntryHints::missingDaysText(6));
    }

    // The main menu's item opens the form; its caption names the day it was
    // opened and the user; every caption fits its control; the loaded day
    // shows the computed amounts its save stored.
    void openedFromMenu()
    {
        TestDb db(Dialect::SQLite);
        const Office o = seedOffice();
        // A day saved through the core, so the form loads real computed amounts.
        DayRecord day;
        day.personCode = day.recorderCode = u"ali"_s;
        QVERIFY(DayDate::choose(day, u"1403/07/02"_s, nullptr, nullptr));
        day.amount(DayAmount::Arrival) = {u"8"_s, u"0"_s};
        day.amount(DayAmount::Lunch) = {u"0"_s, u"45"_s};
        day.rows << AllocationRow{QString(), QString(), u"7"_s, u"30"_s, QString::number(o.projectA),
                                  QString::number(o.design)};
        QVERIFY(DaySave::save(day, SaveUser{u"ali"_s, false}, u"1403/07/10"_s, [](const QString &) { return true; })
                    .ok());
        login(u"ali"_s, u"علی رضايي"_s, false);
        TfrmMainMenu menu;
        QVERIFY(menu.item(u"N4"_s)->isEnabled());
        QString title;
        QStringList clipped;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QList<int> gridShape;
        QStringList shown;
        ModalScript modal([&](QDialog *d) {
            auto *form = qobject_cast<TfrmDataEntry *>(d);
            if (!form)
                return 0;
            title = form->windowTitle();
            form->show();
            if (!QTest::qWaitForWindowExposed(form))
                return 0;
            direction = form->layoutDirection();
            for (const char *name : {"eGabelTakhsisHour", "eGabelTakhsisMinute", "eAyabZahabHour", "eAyabZahabMinute",
                                     "eKarkardHour", "eKarkardMinute", "eStandardHour", "eStandardMinute",
                                     "eEzafekarHour", "eEzafeKarMinute", "eKasriKarHour", "eKasriKarMinute",
                                     "eEndHour", "eEndMinute"})
                shown << text(form, QString::fromLatin1(name));
            auto *g = child<QTableWidget>(form, u"SDetail"_s);
            gridShape << g->rowHeight(0) << g->columnWidth(0) << g->columnWidth(1) << g->columnWidth(2)
                      << g->columnWidth(3) << g->columnCount() << g->rowCount();
            for (int c = 0; c < 6; ++c)
                gridShape << int(g->isColumnHidden(c));
            for (QWidget *w : form->findChildren<QWidget *>()) {
                if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)))
                    continue;
                if (w->width() < w->minimumSizeHint().width() || w->height() < w->minimumSizeHint().height())
                    clipped << w->objectName();
            }
            if (qEnvironmentVariableIsSet("DORV_DATAENTRY_SHOT")) {
                form->grab().save(qEnvironmentVariable("DORV_DATAENTRY_SHOT"));
                // And with the line editor open over the first row.
                openEditor(form);
                form->grab().save(qEnvironmentVariable("DORV_DATAENTRY_SHOT").replace(u".png"_s, u"-editor.png"_s));
            }
            return 0;
        });
        menu.N4Click();
        QCOMPARE(title, u"ثبت تايم شيت به تاريخ  1403/07/10 روز جاري  سه شنبه کاربر  ali"_s);
        QCOMPARE(direction, Qt::RightToLeft);
        // Allocatable 7:30, commute 0:0, worked 7:30 + 0:45, standard 8:00,
        // overtime 0:15, no shortfall, departure 8:00 + 7:30 + 0:45.
        QCOMPARE(shown, (QStringList{u"7"_s, u"30"_s, u"0"_s, u"0"_s, u"8"_s, u"15"_s, u"8"_s, u"0"_s, u"0"_s, u"15"_s,
                                     u"0"_s, u"0"_s, u"16"_s, u"15"_s}));
        // Rows of 26 pixels; project, title, hours and minutes in sight, the two identifiers kept out of it;
        // a loaded day with one row shows it and one empty row.
        QCOMPARE(gridShape, (QList<int>{26, 343, 321, 127, 98, 6, 2, 0, 0, 0, 0, 1, 1}));
        QCOMPARE(clipped, QStringList());
    }
};

QTEST_MAIN(TestDataEntry)
#include "tst_dataentry.moc"
