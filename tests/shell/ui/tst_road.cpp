// One timesheet month from end to end, on each store, through the real forms
// as the program opens them: a clerk logs in, opens the entry form from the
// menu and records two days with the keyboard (a working day with allocation
// rows, then a leave day on the suggested date); a supervisor logs in, lists
// the clerk's month in the report, approves it and prints it (preview and PDF);
// the clerk's later change to that month is refused by the lock.
#include "calendar/clock.h"
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "report/reportfolders.h"
#include "report/ui/preview.h"
#include "report/ui/tfrmrep.h"
#include "shell/ui/fmenu.h"
#include "shell/ui/fpass.h"
#include "timesheet/daysave.h"
#include "timesheet/ui/tfrmdataentry.h"
#include "../../timesheet/ui/dataentryfixture.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace DataEntryFixture;
using namespace Qt::StringLiterals;

namespace {
template <class T>
T *child(QWidget *form, const QString &name)
{
    T *w = form->findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

QString text(QWidget *form, const QString &name) { return child<QLineEdit>(form, name)->text(); }
QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

void press(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

// Types into the focused box key by key and presses Enter.
void typeEnter(const QString &typed)
{
    QWidget *w = QApplication::focusWidget();
    for (QChar c : typed) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &key);
    }
    QTest::keyClick(w, Qt::Key_Return);
}

bool showActive(QWidget *form)
{
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowActive(form);
}

// The login form as a user fills it: both boxes typed, Enter on the button.
void logIn(TfrmPas &login, const QString &user, const QString &password)
{
    auto *name = child<QLineEdit>(&login, u"edtUserName"_s);
    auto *pass = child<QLineEdit>(&login, u"edtPass"_s);
    name->clear();
    pass->clear();
    QTest::keyClicks(name, user);
    QTest::keyClicks(pass, password);
    auto *button = child<QPushButton>(&login, u"Button1"_s);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
}

QString dateOnForm(QWidget *form)
{
    return text(form, u"eYear"_s) + u'/' + text(form, u"emonth"_s) + u'/' + text(form, u"edate"_s);
}

// One allocation row through the line editor: Enter on the grid, the two
// pickers opened by leaving their empty boxes, hours and minutes.
void allocate(QWidget *form, Dialogs &dialogs, const QString &project, const QString &title, const QString &hours,
              const QString &minutes)
{
    dialogs.pick(project);
    dialogs.pick(title);
    QTest::keyClick(child<QTableWidget>(form, u"SDetail"_s), Qt::Key_Return);
    typeEnter(QString());
    typeEnter(QString());
    typeEnter(hours);
    typeEnter(minutes);
}

QString cell(QTableView *grid, int row, const QString &title)
{
    QAbstractItemModel *m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == title)
            return m->index(row, c).data().toString();
    qFatal("no column %s", qPrintable(title));
}

QString amount(const std::optional<TimeAmount> &t)
{
    return t ? u"%1:%2"_s.arg(t->hours).arg(t->minutes, 2, 10, QLatin1Char('0')) : u"none"_s;
}
} // namespace

class TestRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        DorvApplication::setupLook();
        Clock::setToday(gregorianOf(u"1403/07/10"_s));
        // The templates as the build lays them beside the program.
        ReportFolders::setProgramFolderForTesting(QCoreApplication::applicationDirPath() + u"/.."_s);
    }
    void cleanupTestCase() { ReportFolders::setProgramFolderForTesting(QString()); }

    // The start of the road: started where there is no store (from the desktop
    // menu, in the home folder), the user is told what to do, in Persian.
    void startWithoutStore_data()
    {
        QTest::addColumn<QString>("store"); // "%1": a fresh folder
        QTest::addColumn<bool>("told");
        QTest::newRow("no file") << u"%1/Dorv.db"_s << true;
        QTest::newRow("a folder with a blank in its name") << u"%1/my office/Dorv.db"_s << true;
        QTest::newRow("the file exists") << u"%1/present.db"_s << false;
        QTest::newRow("server store") << u"postgresql://clerk@db.office/dorv"_s << false;
    }
    void startWithoutStore()
    {
        QFETCH(QString, store);
        QFETCH(bool, told);
        QTemporaryDir dir;
        QFile present(dir.filePath(u"present.db"_s));
        QVERIFY(present.open(QIODevice::WriteOnly));
        present.close();
        const QString spec = store.contains(u"%1"_s) ? store.arg(dir.path()) : store;
        const QString text = missingStoreText(StoreLocation::parse(spec), u"/opt/dorv/dorv-admin"_s);
        QCOMPARE(!text.isEmpty(), told);
        if (!told)
            return;
        const QStringList lines = text.split(u'\n');
        QVERIFY2(lines.contains(spec), qPrintable(text));
        // The commands stand on lines of their own, whole, with the path quoted.
        QVERIFY2(lines.contains(u"/opt/dorv/dorv-admin init --database \"%1\""_s.arg(spec)), qPrintable(text));
        QVERIFY2(lines.contains(u"/opt/dorv/dorv-admin demo --database \"%1\""_s.arg(spec)), qPrintable(text));
        QVERIFY(text.contains(u"DORV_DATABASE"_s));
        QVERIFY(text.startsWith(u"پایگاه داده پیدا نشد"_s));
        QVERIFY(!QFileInfo::exists(spec)); // nothing was made
    }

    // The usage is printed where there is no display (a terminal, a script),
    // instead of aborting when no window system can be opened.
    void helpWithoutDisplay()
    {
        const QString program = QFileInfo(QStringLiteral(DORV_ADMIN_PATH)).dir().filePath(u"dorv"_s);
        if (!QFileInfo(program).isExecutable())
            QSKIP("the desktop program is not built");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(program, {u"--help"_s});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(u"--database <store>"_s), qPrintable(out + QString::fromUtf8(p.readAllStandardError())));
    }

    void oneMonth_data() { TestDb::addStoreRows(); }
    void oneMonth()
    {
        TestDb db(TestDb::currentDialect());
        TestDb::insertUser(u"ali"_s, u"1234"_s, u"علی رضايي"_s);
        TestDb::insertUser(u"boss"_s, u"5678"_s, u"مهدي سرپرست"_s, true);
        const int kind = addKind(u"پژوهشي"_s);
        const int alborz = addProject(u"پروژه البرز"_s, kind);
        const int damavand = addProject(u"پروژه دماوند"_s, kind);
        const int design = addTitle(kind, u"طراحي"_s);
        addCalendarMonth();
        QTemporaryDir out;
        const QString pdf = out.filePath(u"month.pdf"_s);
        ReportPrinting::setFileNamePrompt([&](QWidget *, const QString &, const QString &, const QString &) { return pdf; });

        Messages::Script messages;
        TfrmPas login;
        QVERIFY(showActive(&login));

        // What each form does when the program opens it; the menu runs the item `menuItem`.
        QString menuItem;
        QStringList opened;
        QStringList problems; // what the steps inside the forms found wrong
        std::function<void(TfrmDataEntry *)> entry;
        std::function<void(Tfrmrep *)> report;
        ModalScript forms([&](QDialog *d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            if (auto *menu = qobject_cast<TfrmMainMenu *>(d)) {
                for (const char *name : {"N4", "N11", "N6"})
                    if (!menu->item(QString::fromLatin1(name))->isEnabled())
                        problems << u"menu item %1 is disabled"_s.arg(QLatin1String(name));
                menu->item(menuItem)->trigger();
            } else if (auto *f = qobject_cast<TfrmDataEntry *>(d)) {
                if (showActive(f))
                    entry(f);
                else
                    problems << u"the entry form did not become active"_s;
                f->close();
            } else if (auto *r = qobject_cast<Tfrmrep *>(d)) {
                report(r);
            }
            return 0;
        });

        // 1. The clerk records two days.
        entry = [&](TfrmDataEntry *f) {
            Dialogs dialogs;
            messages.answers = {true, true};
            auto *bnew = child<QToolButton>(f, u"B_new"_s);
            bnew->setFocus();
            press(Qt::Key_Return);
            dialogs.date(u"1403/07/02"_s);
            child<QToolButton>(f, u"WSpeedButton1"_s)->setFocus();
            press(Qt::Key_Return);
            // Arrival 8:00, no other amounts, lunch 0:30; Enter walks to the flags.
            child<QLineEdit>(f, u"eStartHour"_s)->setFocus();
            for (const QString &typed : {u"8"_s, u"0"_s, u""_s, u""_s, u""_s, u""_s, u"0"_s, u"30"_s})
                typeEnter(typed);
            while (!focused().isEmpty() && focused() != u"SDetail"_s)
                press(Qt::Key_Return);
            allocate(f, dialogs, u"پروژه البرز"_s, u"طراحي"_s, u"5"_s, u"0"_s);
            allocate(f, dialogs, u"پروژه دماوند"_s, u"طراحي"_s, u"3"_s, u""_s);
            press(Qt::Key_F2);

            // The next day as suggested, a daily leave.
            bnew->setFocus();
            press(Qt::Key_Return);
            if (dateOnForm(f) != u"1403/7/3"_s)
                problems << u"suggested "_s + dateOnForm(f);
            child<QCheckBox>(f, u"cMEstehghaghi"_s)->setFocus();
            press(Qt::Key_Space);
            press(Qt::Key_F2);
            if (!dialogs.done() || dialogs.unexpected)
                problems << u"dialogs not answered as planned"_s;
        };
        menuItem = u"N4"_s;
        logIn(login, u"ali"_s, u"1234"_s);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(problems, QStringList());
        QCOMPARE(opened, (QStringList{u"TfrmMainMenu"_s, u"TfrmDataEntry"_s}));
        QCOMPARE(messages.texts(), (QStringList{DaySave::askInsertText(), DaySave::savedText(), DaySave::leaveDayText(),
                                                DaySave::askInsertText(), DaySave::savedText()}));
        QCOMPARE(rows(u"select TimeSheetMsID, PersonalCode, SabtPersonalCode, Year, Month, ToDate, StartHour, "
                      "StartMinute, LunchTimeMinute, GabelTakhsisHour, GabelTakhsisMinute "
                      "from TimeSheetMasters order by TimeSheetMsID"_s),
                 (QStringList{u"1|ali|ali|1403|7|2|8|0|30|8|0"_s, u"2|ali|ali|1403|7|3|0|0|0|0|0"_s}));
        QVERIFY(!TestDb::scalar(u"select MEstehghaghi from TimeSheetMasters where TimeSheetMsID = 1"_s).toBool());
        QVERIFY(TestDb::scalar(u"select MEstehghaghi from TimeSheetMasters where TimeSheetMsID = 2"_s).toBool());
        QCOMPARE(rows(u"select TimeSheetMsID, ProjectDetailID, ActivityPartID, StartHour, StartMinute "
                      "from TimeSheetDetails order by TimeSheetDtID"_s),
                 (QStringList{u"1|%1|%2|5|0"_s.arg(alborz).arg(design), u"1|%1|%2|3|null"_s.arg(damavand).arg(design)}));

        // 2. The supervisor lists the clerk's month, approves it and prints it.
        bool previewed = false;
        report = [&](Tfrmrep *r) {
            Dialogs dialogs;
            dialogs.pickWhere(u"UserName"_s, u"ali"_s);
            dialogs.pickWhere(u"Month"_s, 7);
            QTest::mouseClick(child<QAbstractButton>(r, u"WSpeedButton4"_s), Qt::LeftButton);
            QTest::mouseClick(child<QAbstractButton>(r, u"WSpeedButton1"_s), Qt::LeftButton);
            QTest::mouseClick(child<QAbstractButton>(r, u"Button1"_s), Qt::LeftButton);
            QTableView *days = r->dayGrid();
            QCOMPARE(days->model()->rowCount(), 2);
            QCOMPARE(cell(days, 0, u"تاريخ"_s), u"1403/07/02"_s);
            QCOMPARE(cell(days, 1, u"تاريخ"_s), u"1403/07/03"_s);
            QCOMPARE(cell(days, 0, u"کاربر"_s), u"علی رضايي"_s);
            QCOMPARE(r->detailGrid()->model()->rowCount(), 2); // the first day's rows
            QCOMPARE(amount(r->month().total(u"GabelTakhsisHour"_s)), u"8:00"_s);
            // Worked time counts the lunch; the leave day adds nothing, not even a shortfall.
            QCOMPARE(cell(days, 0, u"ساعت خروج"_s) + u':' + cell(days, 0, u"دقيقه خروج"_s), u"16:30"_s);
            QCOMPARE(amount(r->month().total(u"KarkardHour"_s)), u"8:30"_s);
            QCOMPARE(amount(r->month().total(u"EzafekarHour"_s)), u"0:30"_s);
            QCOMPARE(amount(r->month().total(u"KasriKarHour"_s)), u"0:00"_s);

            auto *approve = child<QCheckBox>(r, u"cbSarparast"_s);
            QVERIFY(approve->isEnabled() && !approve->isChecked());
            QTest::mouseClick(approve, Qt::LeftButton);
            QVERIFY(approve->isChecked());

            dialogs.add([&](QDialog *d) {
                previewed = d->objectName() == u"PrintPreview"_s;
                if (QAction *save = d->findChild<QAction *>(u"acSavePdf"_s))
                    save->trigger();
                return 0;
            });
            QTest::mouseClick(child<QAbstractButton>(r, u"WSpeedButton11"_s), Qt::LeftButton);
            QVERIFY(dialogs.done());
            QCOMPARE(dialogs.unexpected, 0);
        };
        messages.clear();
        opened.clear();
        menuItem = u"N11"_s;
        logIn(login, u"boss"_s, u"5678"_s);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(problems, QStringList());
        QCOMPARE(opened, (QStringList{u"TfrmMainMenu"_s, u"Tfrmrep"_s}));
        // The one message: where the PDF went.
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.lastText().contains(pdf), qPrintable(messages.lastText()));
        QCOMPARE(rows(u"select Year, Month, PersonCode, TaeedKonnade1, TaeedKonnade2 from TaeedTimSheet"_s),
                 QStringList{u"1403|7|ali|boss|null"_s});
        QVERIFY(previewed);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        QVERIFY(file.size() > 1000);

        // 3. The clerk goes back to the first day: the approved month is shown
        // locked before anything is typed, the arrival takes no key, and a
        // save is still refused.
        entry = [&](TfrmDataEntry *f) {
            messages.answers = {true};
            child<QToolButton>(f, u"SpeedButton4"_s)->click(); // from the last day to the one before
            if (dateOnForm(f) != u"1403/7/2"_s)
                problems << u"previous day "_s + dateOnForm(f);
            if (!f->isLocked())
                problems << u"not shown locked"_s;
            auto *start = child<QLineEdit>(f, u"eStartHour"_s);
            start->setFocus();
            start->selectAll();
            typeEnter(u"9"_s);
            if (start->text() != u"8"_s)
                problems << u"typed into a locked day: "_s + start->text();
            press(Qt::Key_F2);
        };
        messages.clear();
        opened.clear();
        menuItem = u"N4"_s;
        logIn(login, u"ali"_s, u"1234"_s);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(problems, QStringList());
        QCOMPARE(opened, (QStringList{u"TfrmMainMenu"_s, u"TfrmDataEntry"_s}));
        QCOMPARE(messages.texts(), (QStringList{DaySave::monthLockedText(), DaySave::genericFailureText()}));
        QCOMPARE(TestDb::scalar(u"select StartHour from TimeSheetMasters where TimeSheetMsID = 1"_s).toInt(), 8);
        QCOMPARE(TestDb::scalar(u"select count(*) from TimeSheetDetails"_s).toInt(), 2);
        ReportPrinting::setFileNamePrompt({});
    }
};

QTEST_MAIN(TestRoad)
#include "tst_road.moc"
