#include "tfrmdataentry.h"
#include "ui_tfrmdataentry.h"

#include "calendar/ui/fdate.h"
#include "common/persiantext.h"
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "dialogs/ui/searchindataset.h"
#include "accounts/loginstore.h"
#include "timesheet/daydate.h"
#include "timesheet/dayentryhints.h"
#include "timesheet/dayflagrules.h"
#include "timesheet/daylifecycle.h"
#include "timesheet/daysave.h"
#include "timesheet/timesheetstore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTextDocument>
#include <QTextOption>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The line editor's checks, in the order they are made.
const QString kHourEmpty = QStringLiteral("ساعت خالي است ");
const QString kTitleEmpty = QStringLiteral("شرح تخصيص خالي است   ");
const QString kProjectEmpty = QStringLiteral("نام پروژه خالي است   ");

// Widths of the grid's columns: project, title, hours, minutes and the two identifiers.
constexpr int kColumnWidths[6] = {343, 321, 127, 98, 30, 30};
constexpr int kProjectIdColumn = 4;
constexpr int kTitleIdColumn = 5;

bool isEnter(const QKeyEvent *e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

QString cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *it = grid->item(row, column);
    return it ? it->text() : QString();
}

void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    QTableWidgetItem *it = grid->item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        grid->setItem(row, column, it);
    }
    it->setText(text);
}

QString idText(int id) { return QString::number(id); }
} // namespace

TfrmDataEntry::TfrmDataEntry(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmDataEntry>())
{
    ui->setupUi(this);
    // A tool window: a title and a close button, sized to its content.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    wireControls();
    FormCreate();
    // Fixed before the window is mapped, so the window manager reads a fixed
    // size (no resize, no maximise) from the start.
    layout()->activate();
}

TfrmDataEntry::~TfrmDataEntry()
{
    // The boxes go away after this body; focus moves while they do are none of the form's business.
    disconnect(qApp, nullptr, this, nullptr);
}

void TfrmDataEntry::wireControls()
{
    // Buttons show their actions; the day's buttons carry pictures, their captions stand below them.
    ui->WSpeedButton1->setDefaultAction(ui->acSelectYear);
    ui->WSpeedButton4->setDefaultAction(ui->acSelectUser);
    ui->WSpeedButton16->setDefaultAction(ui->acSearch);
    ui->SpeedButton3->setDefaultAction(ui->acselectproject);
    ui->SpeedButton6->setDefaultAction(ui->acSelecttakhsis);
    ui->SpeedButton1->setDefaultAction(ui->actF8);
    ui->bDeleteDay->setDefaultAction(ui->acDeleteDay);
    QStyle *st = style();
    ui->actF8->setIcon(st->standardIcon(QStyle::SP_TrashIcon));
    ui->SpeedButton4->setIcon(st->standardIcon(QStyle::SP_ArrowLeft));
    ui->SpeedButton5->setIcon(st->standardIcon(QStyle::SP_ArrowRight));
    ui->B_new->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    ui->bsave->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    ui->SpeedButton15->setIcon(st->standardIcon(QStyle::SP_DialogCancelButton));
    ui->actF8->setEnabled(false);
    ui->acDeleteDay->setIcon(st->standardIcon(QStyle::SP_DialogDiscardButton));
    ui->acDeleteDay->setShortcutContext(Qt::WindowShortcut);
    // New has a key of its own, like the other commands of the day.
    auto *acNew = new QAction(this);
    acNew->setObjectName(QStringLiteral("acNew"));
    acNew->setShortcut(QKeySequence(Qt::Key_Insert));
    acNew->setShortcutContext(Qt::WindowShortcut);
    addAction(acNew);
    connect(acNew, &QAction::triggered, this, [this] {
        if (ui->B_new->isEnabled())
            ui->B_new->click();
    });
    ui->B_new->setToolTip(QStringLiteral("جديد (Ins)"));
    arrangeHelpBar();

    connect(ui->acsave, &QAction::triggered, this, [this] { guarded([this] { acsaveExecute(); }); });
    connect(ui->bsave, &QToolButton::clicked, this, [this] { guarded([this] { acsaveExecute(); }); });
    connect(ui->acSearch, &QAction::triggered, this, [this] { guarded([this] { acSearchExecute(); }); });
    connect(ui->actF8, &QAction::triggered, this, [this] { actF8Execute(); });
    connect(ui->actesc, &QAction::triggered, this, [this] { actescExecute(); });
    connect(ui->acDeleteDay, &QAction::triggered, this, [this] { guarded([this] { acDeleteDayExecute(); }); });
    connect(ui->acSelectYear, &QAction::triggered, this, [this] { guarded([this] { acSelectYearExecute(); }); });
    connect(ui->acSelectUser, &QAction::triggered, this, [this] { guarded([this] { acSelectUserExecute(); }); });
    connect(ui->acselectproject, &QAction::triggered, this, [this] { guarded([this] { acselectprojectExecute(); }); });
    connect(ui->acSelecttakhsis, &QAction::triggered, this, [this] { guarded([this] { acSelecttakhsisExecute(); }); });
    connect(ui->B_new, &QToolButton::clicked, this, [this] { guarded([this] { B_newClick(); }); });
    connect(ui->SpeedButton4, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton4Click(); }); });
    connect(ui->SpeedButton5, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton5Click(); }); });
    connect(ui->SpeedButton15, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton15Click(); }); });

    // The flags: a user's change runs the flag's rule in the core.
    for (DayFlag f : DayNames::allFlags()) {
        QCheckBox *box = flagBox(f);
        connect(box, &QCheckBox::clicked, this, [this, f](bool checked) { flagClicked(f, checked); });
        box->installEventFilter(this);
    }
    // A flag that has the focus says so plainly: a Space meant for a box
    // would otherwise tick a flag whose rule empties other boxes unseen.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        box->setStyleSheet(QStringLiteral("QCheckBox { padding: 1px 3px; border: 1px solid transparent; }"
                                          "QCheckBox:focus { background: #fff1b8; border: 1px solid #b07800; }"));
    // The entered amounts: Enter moves on, typing marks the day changed.
    for (DayAmount a : DayNames::allAmounts()) {
        if (!DayNames::isEnteredAmount(a))
            continue;
        for (bool minutes : {false, true}) {
            QLineEdit *box = amountBox(a, minutes);
            m_enterBoxes << box;
            box->installEventFilter(this);
            connect(box, &QLineEdit::textEdited, this, [this] {
                setChanged(true);
                refreshTotal();
            });
        }
    }
    ui->eTozihat->installEventFilter(this);
    // Remarks are Persian: they start at the right edge even before the
    // first letter, and a line opening with digits or Latin stays right to left.
    {
        QTextOption option = ui->eTozihat->document()->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        ui->eTozihat->document()->setDefaultTextOption(option);
        ui->eTozihat->setLayoutDirection(Qt::RightToLeft);
    }
    ui->eTypedDate->installEventFilter(this);
    connect(ui->eTozihat, &QPlainTextEdit::textChanged, this, [this] {
        if (ui->eTozihat->hasFocus())
            setChanged(true);
    });

    // The grid: read-only rows, the identifier columns out of sight.
    QTableWidget *g = ui->SDetail;
    for (int c = 0; c < 6; ++c)
        g->setColumnWidth(c, kColumnWidths[c]);
    g->setColumnHidden(kProjectIdColumn, true);
    g->setColumnHidden(kTitleIdColumn, true);
    g->horizontalHeader()->setStretchLastSection(false);
    g->setFixedWidth(kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2] + kColumnWidths[3] + 2 * g->frameWidth());
    ui->Panel5->setFixedWidth(g->width());
    g->installEventFilter(this);
    emptyGrid();

    // The line editor floats over the grid at the current row.
    ui->Pline->setParent(g->viewport());
    ui->Pline->hide();
    for (QLineEdit *e : {ui->Ecode_project, ui->esharh_project, ui->ehour, ui->eminute})
        e->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TfrmDataEntry::focusChanged);

    // Enter on a focused button presses it, as Space does.
    for (QToolButton *b : findChildren<QToolButton *>())
        b->installEventFilter(this);

    ui->cbPishnahadDate->setChecked(true);

    // F4: this month's working days without a recorded day; one picked starts a new day on it.
    auto *missing = new QAction(this);
    missing->setObjectName(QStringLiteral("acMissingDays"));
    missing->setShortcut(QKeySequence(Qt::Key_F4));
    missing->setShortcutContext(Qt::WindowShortcut);
    addAction(missing);
    connect(missing, &QAction::triggered, this, [this] { guarded([this] { acMissingDaysExecute(); }); });
}

QCheckBox *TfrmDataEntry::flagBox(DayFlag flag) const
{
    return findChild<QCheckBox *>(DayNames::flagBox(flag));
}

QLineEdit *TfrmDataEntry::amountBox(DayAmount amount, bool minutes) const
{
    return findChild<QLineEdit *>(DayNames::amountBox(amount, minutes));
}

// ---------------------------------------------------------------- opening

void TfrmDataEntry::FormCreate()
{
    ui->ldate->setText(DayDate::todayJalali());
    const LoginFacts &login = LoginFacts::current();
    setWindowTitle(windowTitle() + QStringLiteral(" به تاريخ  ") + ui->ldate->text()
                   + QStringLiteral(" روز جاري  ") + DayDate::todayWeekdayName() + QStringLiteral(" کاربر  ")
                   + login.userName());
    ui->bsave->setEnabled(false);
    guarded([this] {
        const int last = DayLifecycle::openingId();
        if (last != 0)
            loadDay(last);
        refreshMissing();
    });
}

void TfrmDataEntry::refreshMissing()
{
    m_missing = DayEntryHints::missingDays(LoginFacts::current().userName(), ui->ldate->text());
    if (auto *l = findChild<QLabel *>(QStringLiteral("PHelpPanel15")))
        l->setText(DayEntryHints::missingDaysText(m_missing.size()));
}

void TfrmDataEntry::acMissingDaysExecute()
{
    refreshMissing();
    if (m_missing.isEmpty()) {
        Messages::showMessage(DayEntryHints::missingDaysText(0));
        return;
    }
    if (editorVisible()) {
        Messages::showWarning(DaySave::editorOpenText());
        return;
    }
    const QStringList dates = m_missing;
    PersistentQuery list([dates] {
        PersistentQuery::Result r;
        r.columns = QStringList{QStringLiteral("MissingDate")};
        for (const QString &d : dates)
            r.rows << QVariantList{d};
        return r;
    });
    list.addField({QStringLiteral("MissingDate"), QStringLiteral("روز ثبت نشده"), 12});
    QVariant picked;
    if (!PickFromDataSet(list, QStringLiteral("MissingDate"), picked))
        return;
    if (m_changed && !Messages::askYesNo(DaySave::changedMarkQuestion(), Messages::Default::No))
        return;
    setChanged(false);
    B_newClick();
    DayRecord day = recordFromBoxes();
    DateChange change;
    QString refusal;
    if (!DayDate::chooseTyped(day, picked.toString(), ui->ldate->text(), &change, &refusal)) {
        Messages::showWarning(refusal);
        return;
    }
    dateTaken(day, change);
}

// ---------------------------------------------------------------- the record at the form's edge

DayRecord TfrmDataEntry::recordFromBoxes() const
{
    DayRecord day = m_day;
    day.year = ui->eYear->text();
    day.month = ui->emonth->text();
    day.day = ui->edate->text();
    day.personCode = ui->ePersonalCode->text();
    for (DayAmount a : DayNames::allAmounts()) {
        day.amount(a).hours = amountBox(a, false)->text();
        day.amount(a).minutes = amountBox(a, true)->text();
    }
    day.remarks = ui->eTozihat->toPlainText();
    day.rows = gridRows();
    return day;
}

void TfrmDataEntry::showRecord(const DayRecord &day, bool withGrid)
{
    m_day = day;
    ui->eYear->setText(day.year);
    ui->emonth->setText(day.month);
    ui->edate->setText(day.day);
    ui->ePersonalCode->setText(day.personCode);
    for (DayAmount a : DayNames::allAmounts()) {
        amountBox(a, false)->setText(day.amount(a).hours);
        amountBox(a, true)->setText(day.amount(a).minutes);
    }
    {
        const QSignalBlocker block(ui->eTozihat);
        if (ui->eTozihat->toPlainText() != day.remarks)
            ui->eTozihat->setPlainText(day.remarks);
    }
    showFlags();
    if (withGrid) {
        emptyGrid();
        for (const AllocationRow &row : day.rows)
            addGridRow(row);
    }
    ui->eTypedDate->setText(DayDate::typedForm(day));
    refreshLock();
    refreshTotal();
}

void TfrmDataEntry::refreshLock()
{
    QString notice;
    guarded([&] { notice = DayEntryHints::monthLockNotice(recordFromBoxes(), LoginFacts::current().isSupervisor()); });
    m_locked = !notice.isEmpty();
    // Read-only rather than disabled: the day stays readable, and the boxes
    // keep the enabled states their flags give them for when the lock lifts.
    // Read-only boxes take the window's colour, so the lock shows in the boxes too.
    QPalette boxes = QApplication::palette();
    if (m_locked)
        boxes.setColor(QPalette::Base, boxes.color(QPalette::Window));
    for (QLineEdit *box : std::as_const(m_enterBoxes)) {
        box->setReadOnly(m_locked);
        box->setPalette(boxes);
    }
    ui->eTozihat->setReadOnly(m_locked);
    ui->eTozihat->setPalette(boxes);
    for (DayFlag f : DayNames::allFlags())
        flagBox(f)->setAttribute(Qt::WA_TransparentForMouseEvents, m_locked);
    ui->PHelpPanel0->setText(notice);
}

void TfrmDataEntry::refreshTotal()
{
    const DayRecord day = recordFromBoxes();
    const AllocationTotal total = DayEntryHints::allocationTotal(day);
    // Before a date there is no standard time to measure against.
    ui->lAllocationTotal->setText(day.hasDate() ? total.text() : QString());
    const char *colour = "";
    switch (total.mark()) {
    case AllocationTotal::Even: colour = "color: #1b6e20;"; break;
    case AllocationTotal::Short: colour = "color: #b00020;"; break;
    case AllocationTotal::Over: colour = "color: #9a5b00;"; break;
    case AllocationTotal::Unknown: break;
    }
    ui->lAllocationTotal->setStyleSheet(QString::fromLatin1("QLabel { font-weight: bold; %1 }").arg(QLatin1String(colour)));
    ui->lAllocationTotal->setProperty("mark", int(total.mark()));
}

void TfrmDataEntry::arrangeHelpBar()
{
    // Each key stands with its caption in one framed pair, read from the right
    // as the form is; the lock notice has a line of its own above them.
    QWidget *bar = ui->PHelp;
    auto *old = bar->layout();
    while (QLayoutItem *item = old->takeAt(0))
        delete item;
    delete old;
    bar->setLayoutDirection(Qt::RightToLeft);
    auto *lines = new QVBoxLayout(bar);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto makeLabel = [bar](const QString &name, const QString &text) {
        auto *l = new QLabel(text, bar);
        l->setObjectName(name);
        return l;
    };
    const struct {
        QLabel *key;
        QLabel *caption;
    } pairs[] = {
        {ui->PHelpPanel1, ui->PHelpPanel2},
        {makeLabel(QStringLiteral("PHelpPanel10"), QStringLiteral("F3")),
         makeLabel(QStringLiteral("PHelpPanel11"), QStringLiteral("جستجو"))},
        {makeLabel(QStringLiteral("PHelpPanel12"), QStringLiteral("Ins")),
         makeLabel(QStringLiteral("PHelpPanel13"), QStringLiteral("جديد"))},
        {ui->PHelpPanel3, ui->PHelpPanel4},
        {ui->PHelpPanel8, ui->PHelpPanel9},
        {ui->PHelpPanel5, ui->PHelpPanel6},
        {makeLabel(QStringLiteral("PHelpPanel14"), QStringLiteral("F4")),
         makeLabel(QStringLiteral("PHelpPanel15"), DayEntryHints::missingDaysText(0))},
    };
    for (const auto &p : pairs) {
        auto *frame = new QFrame(bar);
        frame->setObjectName(p.key->objectName() + QStringLiteral("Pair"));
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto *inner = new QHBoxLayout(frame);
        inner->setContentsMargins(2, 1, 4, 1);
        inner->setSpacing(4);
        p.key->setParent(frame);
        p.key->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p.key->setLayoutDirection(Qt::LeftToRight);
        p.caption->setParent(frame);
        p.caption->setFrameStyle(QFrame::NoFrame);
        for (QLabel *l : {p.key, p.caption}) {
            l->setMargin(2);
            l->setAlignment(Qt::AlignCenter);
        }
        inner->addWidget(p.key);
        inner->addWidget(p.caption);
        row->addWidget(frame);
    }
    row->addStretch(1);
    ui->PHelpPanel0->setParent(bar);
    ui->PHelpPanel0->setAlignment(Qt::AlignLeading | Qt::AlignVCenter); // the right edge, right to left
    ui->PHelpPanel0->setStyleSheet(QStringLiteral("QLabel { color: #b00020; font-weight: bold; }"));
    ui->PHelpPanel0->setFrameStyle(QFrame::NoFrame);
    // The line is kept when empty, so the fixed-size form does not jump as days change.
    ui->PHelpPanel0->setMinimumHeight(ui->PHelpPanel0->fontMetrics().height() + 4);
    lines->addWidget(ui->PHelpPanel0);
    lines->addLayout(row);
    ui->PHelpPanel7->setParent(bar);
    ui->PHelpPanel7->hide();
}

void TfrmDataEntry::showFlags()
{
    for (DayFlag f : DayNames::allFlags()) {
        QCheckBox *box = flagBox(f);
        const QSignalBlocker block(box);
        box->setChecked(m_day.flag(f));
        DayAmount leave;
        if (DayNames::hourlyLeaveAmount(f, &leave)) {
            const bool on = DayFlagRules::hourlyLeaveEnabled(m_day, leave);
            amountBox(leave, false)->setEnabled(on);
            amountBox(leave, true)->setEnabled(on);
        }
    }
}

void TfrmDataEntry::setFlagBoxesEnabled(const QList<DayFlag> &flags, bool enabled)
{
    for (DayFlag f : flags)
        if (f != DayFlag::HolidayWork)
            flagBox(f)->setEnabled(enabled);
}

void TfrmDataEntry::flagClicked(DayFlag flag, bool checked)
{
    // A change the user makes to a flag is a change of the day, by mouse as by key.
    setChanged(true);
    DayRecord day = recordFromBoxes();
    DayFlagRules::set(day, flag, checked);
    showRecord(day, false);
}

// ---------------------------------------------------------------- load, new, move, search, cancel

void TfrmDataEntry::loadDay(int id)
{
    ui->bsave->setEnabled(false);
    emptyGrid();
    setChanged(false);
    const std::optional<LoadedDay> loaded = DayLifecycle::load(id);
    if (!loaded)
        return;
    showRecord(loaded->record, true);
    ui->ePersonName->setText(loaded->personName);
    ui->eSabtPersonname->setText(loaded->recorderName);
    m_currentId = loaded->record.id;
    ui->eTimeSheetMsID->setText(idText(m_currentId));
    // On a holiday the whole-day and start leaves cannot be set.
    const bool holiday = loaded->record.flag(DayFlag::HolidayWork);
    setFlagBoxesEnabled({DayFlag::DailyLeave, DayFlag::SickLeave, DayFlag::LeaveStart}, !holiday);
    setFlagBoxesEnabled({DayFlag::LeaveWithin, DayFlag::LeaveEnd}, true);
    ui->bsave->setEnabled(true);
    ui->lday->setText(loaded->weekdayName);
}

void TfrmDataEntry::B_newClick()
{
    ui->bsave->setEnabled(true);
    if (m_changed) {
        if (!Messages::askYesNo(DaySave::changedMarkQuestion(), Messages::Default::No))
            return;
        // The day shown is saved; a second press starts the new one. A save
        // that fails or is declined leaves the mark, so the typed day is not
        // dropped later without a question.
        acsaveExecute();
        return;
    }
    hideEditor();
    ui->B_new->setEnabled(false);
    m_previousId = m_currentId;
    const NewDay fresh = DayLifecycle::startNew(LoginFacts::current().userName(), ui->cbPishnahadDate->isChecked());
    showRecord(fresh.record, true);
    ui->ePersonName->setText(fresh.personName);
    ui->eSabtPersonname->clear();
    ui->lday->clear();
    m_currentId = fresh.expectedId;
    ui->eTimeSheetMsID->setText(idText(fresh.expectedId));
    setFlagBoxesEnabled(DayNames::allFlags(), true);
    setFlagBoxesEnabled(fresh.date.enableBoxes, true);
    setFlagBoxesEnabled(fresh.date.disableBoxes, false);
    setChanged(true);
    // The date comes first: the suggestion stands selected, Enter takes it
    // and typing replaces it.
    ui->eTypedDate->setFocus();
    ui->eTypedDate->selectAll();
}

void TfrmDataEntry::moveTo(bool previous)
{
    if (editorVisible()) {
        Messages::showWarning(DaySave::editorOpenText());
        return;
    }
    if (m_changed && !Messages::askYesNo(DaySave::changedMarkQuestion(), Messages::Default::No))
        return;
    hideEditor();
    const int id = previous ? DayLifecycle::previousId(m_currentId) : DayLifecycle::nextId(m_currentId);
    if (id != 0)
        m_currentId = id;
    loadDay(m_currentId);
}

void TfrmDataEntry::SpeedButton4Click() { moveTo(true); }
void TfrmDataEntry::SpeedButton5Click() { moveTo(false); }

void TfrmDataEntry::acSearchExecute()
{
    if (editorVisible()) {
        Messages::showWarning(DaySave::editorOpenText());
        return;
    }
    PersistentQuery days = TimesheetStore::qryIndexKoli();
    QVariant picked;
    if (!PickFromDataSet(days, QStringLiteral("TimeSheetMsID"), picked))
        return;
    // Loading the picked day would drop what was typed: ask, as previous and next do.
    if (m_changed && !Messages::askYesNo(DaySave::changedMarkQuestion(), Messages::Default::No))
        return;
    loadDay(picked.toInt());
}

void TfrmDataEntry::SpeedButton15Click()
{
    if (!Messages::askYesNo(DaySave::cancelQuestion(), Messages::Default::No))
        return;
    hideEditor();
    ui->B_new->setEnabled(true);
    if (m_day.id != 0 && TimesheetStore::dayExists(m_day.id))
        loadDay(m_day.id);
    else
        loadDay(m_previousId);
}

void TfrmDataEntry::done(int result)
{
    if (m_changed && !Messages::askYesNo(DaySave::changedMarkQuestion(), Messages::Default::No))
        return; // the form stays open with the day as typed
    hideEditor();
    QDialog::done(result);
}

// ---------------------------------------------------------------- save

void TfrmDataEntry::acsaveExecute()
{
    if (editorVisible()) {
        Messages::showWarning(DaySave::editorOpenText());
        return;
    }
    DayRecord day = recordFromBoxes();
    const LoginFacts &login = LoginFacts::current();
    // Every message shows as the save reaches it, so the leave-day notice comes before the question.
    const SaveResult result = DaySave::save(
        day, SaveUser{login.userName(), login.isSupervisor()}, ui->ldate->text(),
        [](const QString &question) { return Messages::askYesNo(question); },
        [](const QString &notice) {
            // The save's own notices inform; everything else it says is a refusal.
            if (notice == DaySave::savedText() || notice == DaySave::leaveDayText())
                Messages::showMessage(notice);
            else
                Messages::showWarning(notice);
        });
    // The form shows the day as the save left it: zeros for empty boxes, the
    // computed amounts, no rows on a leave day; also when nothing was stored.
    showRecord(day, true);
    // The person already has a day on this date: offer it instead of a second one.
    if (result.outcome == SaveResult::Refused && result.existingDayId != 0) {
        if (Messages::askYesNo(DaySave::openExistingQuestion(), Messages::Default::No)) {
            hideEditor();
            ui->B_new->setEnabled(true);
            loadDay(result.existingDayId);
        }
        return;
    }
    if (!result.ok())
        return;
    setChanged(false);
    m_currentId = day.id;
    ui->eTimeSheetMsID->setText(idText(day.id));
    ui->B_new->setEnabled(true);
    refreshMissing();
}

// ---------------------------------------------------------------- delete

void TfrmDataEntry::acDeleteDayExecute()
{
    if (editorVisible()) {
        Messages::showWarning(DaySave::editorOpenText());
        return;
    }
    const int id = m_day.id;
    if (id == 0 || !TimesheetStore::dayExists(id)) {
        Messages::showWarning(DaySave::notStoredText());
        return;
    }
    const LoginFacts &login = LoginFacts::current();
    const DeleteResult r = DaySave::remove(
        id, SaveUser{login.userName(), login.isSupervisor()},
        [](const QString &question) { return Messages::askYesNo(question, Messages::Default::No); },
        m_day.storedVersion);
    for (const QString &m : r.messages)
        m == DaySave::deletedText() ? Messages::showMessage(m) : Messages::showWarning(m);
    if (!r.ok())
        return;
    refreshMissing();
    // The neighbouring day takes its place; an empty form when it was the only one.
    int shown = TimesheetStore::previousId(id);
    if (shown == 0)
        shown = TimesheetStore::nextId(id);
    ui->B_new->setEnabled(true);
    if (shown != 0) {
        loadDay(shown);
        return;
    }
    showRecord(DayRecord(), true);
    setChanged(false);
    m_currentId = 0;
    ui->eTimeSheetMsID->clear();
    ui->ePersonName->clear();
    ui->eSabtPersonname->clear();
    ui->lday->clear();
    ui->bsave->setEnabled(false);
}

// ---------------------------------------------------------------- person and date

void TfrmDataEntry::acSelectUserExecute()
{
    if (!ui->bsave->isEnabled()) {
        Messages::showWarning(DaySave::pressNewFirstText());
        return;
    }
    // Only a supervisor records days for other persons.
    if (!LoginFacts::current().isSupervisor())
        return;
    PersistentQuery users = TimesheetStore::QrySearchUser();
    QVariant picked;
    if (PickFromDataSet(users, QStringLiteral("IDPass"), picked) && users.locate(QStringLiteral("IDPass"), picked)) {
        ui->ePersonalCode->setText(users.value(QStringLiteral("UserName")).toString());
        ui->ePersonName->setText(users.value(QStringLiteral("PersonName")).toString());
        setChanged(true);
    }
}

void TfrmDataEntry::acSelectYearExecute()
{
    if (!ui->bsave->isEnabled()) {
        Messages::showWarning(DaySave::pressNewFirstText());
        return;
    }
    setChanged(true);
    ShowDatePicker();
    if (PickedDate.isEmpty())
        return;
    DayRecord day = recordFromBoxes();
    DateChange change;
    QString refusal;
    if (!DayDate::choose(day, PickedDate, &change, &refusal)) {
        Messages::showWarning(refusal);
        return;
    }
    dateTaken(day, change);
}

void TfrmDataEntry::eTypedDateEnter()
{
    if (!ui->bsave->isEnabled()) {
        Messages::showWarning(DaySave::pressNewFirstText());
        return;
    }
    DayRecord day = recordFromBoxes();
    // The date shown, confirmed as it stands: nothing changes, the arrival is next.
    if (day.hasDate() && ui->eTypedDate->text() == DayDate::typedForm(day)) {
        ui->eStartHour->setFocus();
        ui->eStartHour->selectAll();
        return;
    }
    DateChange change;
    QString refusal;
    if (!DayDate::chooseTyped(day, ui->eTypedDate->text(), ui->ldate->text(), &change, &refusal)) {
        Messages::showWarning(refusal);
        ui->eTypedDate->setFocus();
        ui->eTypedDate->selectAll();
        return;
    }
    setChanged(true);
    dateTaken(day, change);
}

void TfrmDataEntry::dateTaken(const DayRecord &day, const DateChange &change)
{
    showRecord(day, false);
    setFlagBoxesEnabled(change.enableBoxes, true);
    setFlagBoxesEnabled(change.disableBoxes, false);
    ui->lday->setText(DayDate::weekdayName(day));
    ui->eStartHour->setFocus();
    ui->eStartHour->selectAll();
}

// ---------------------------------------------------------------- allocation grid

QList<AllocationRow> TfrmDataEntry::gridRows() const
{
    QList<AllocationRow> rows;
    const QTableWidget *g = ui->SDetail;
    for (int r = 0; r < g->rowCount(); ++r) {
        AllocationRow row{cell(g, r, 0), cell(g, r, 1), cell(g, r, 2),
                          cell(g, r, 3), cell(g, r, 4), cell(g, r, 5)};
        const bool empty = row.projectName.isEmpty() && row.title.isEmpty() && row.hours.isEmpty()
            && row.minutes.isEmpty() && row.projectDetailId.isEmpty() && row.activityPartId.isEmpty();
        if (!empty)
            rows << row;
    }
    return rows;
}

void TfrmDataEntry::emptyGrid()
{
    QTableWidget *g = ui->SDetail;
    g->clearContents();
    g->setRowCount(1);
    g->setCurrentCell(0, 0);
}

void TfrmDataEntry::addGridRow(const AllocationRow &row)
{
    // The grid always ends with an empty row; a new row fills it and adds the next.
    QTableWidget *g = ui->SDetail;
    const int r = g->rowCount() - 1;
    const QString texts[6] = {row.projectName, row.title, row.hours, row.minutes, row.projectDetailId,
                              row.activityPartId};
    for (int c = 0; c < 6; ++c)
        setCell(g, r, c, texts[c]);
    g->setRowCount(r + 2);
}

bool TfrmDataEntry::editorVisible() const { return !ui->Pline->isHidden(); }

void TfrmDataEntry::placeEditor()
{
    QTableWidget *g = ui->SDetail;
    const int row = qMax(0, g->currentRow());
    const QRect r = g->visualRect(g->model()->index(row, 0));
    ui->Pline->setGeometry(0, r.top(), g->viewport()->width(), g->rowHeight(row));
}

void TfrmDataEntry::openEditor()
{
    QTableWidget *g = ui->SDetail;
    if (g->currentRow() < 0)
        g->setCurrentCell(0, 0);
    const int row = g->currentRow();
    placeEditor();
    ui->Ecode_project->setText(cell(g, row, 0));
    ui->esharh_project->setText(cell(g, row, 1));
    ui->ehour->setText(cell(g, row, 2));
    ui->eminute->setText(cell(g, row, 3));
    bool ok = false;
    const int project = cell(g, row, kProjectIdColumn).toInt(&ok);
    if (ok)
        m_projectId = project;
    const int title = cell(g, row, kTitleIdColumn).toInt(&ok);
    if (ok)
        m_titleId = title;
    m_projectName = ui->Ecode_project->text();
    m_titleName = ui->esharh_project->text();
    ui->Pline->show();
    ui->Pline->raise();
    ui->Ecode_project->setFocus();
    ui->actF8->setEnabled(false);
}

void TfrmDataEntry::hideEditor()
{
    if (ui->Pline->isHidden())
        return;
    // Hiding moves the focus on by itself; that is not the user leaving a box.
    m_quiet = true;
    ui->Pline->hide();
    ui->SDetail->setFocus();
    m_quiet = false;
    ui->actF8->setEnabled(QApplication::focusWidget() == ui->SDetail);
}

bool TfrmDataEntry::validateEditor()
{
    QString text;
    QLineEdit *first = nullptr;
    const struct {
        QLineEdit *box;
        const QString &message;
    } checks[] = {{ui->ehour, kHourEmpty}, {ui->esharh_project, kTitleEmpty}, {ui->Ecode_project, kProjectEmpty}};
    for (const auto &c : checks) {
        if (trimControl(c.box->text()).isEmpty()) {
            text += c.message + QStringLiteral("\r\n");
            if (!first)
                first = c.box;
        }
    }
    if (!first)
        return true;
    first->setFocus();
    Messages::showHint(text);
    return false;
}

void TfrmDataEntry::commitEditor()
{
    setChanged(true);
    QTableWidget *g = ui->SDetail;
    const int row = qMax(0, g->currentRow());
    setCell(g, row, 0, trimControl(ui->Ecode_project->text()));
    setCell(g, row, 1, trimControl(ui->esharh_project->text()));
    setCell(g, row, 2, trimControl(ui->ehour->text()));
    setCell(g, row, 3, trimControl(ui->eminute->text()));
    setCell(g, row, kProjectIdColumn, idText(m_projectId));
    setCell(g, row, kTitleIdColumn, idText(m_titleId));
    hideEditor();
    ui->SDetail->setFocus();
    if (row == g->rowCount() - 1)
        g->setRowCount(row + 2);
    g->setCurrentCell(row + 1, 0);
    refreshTotal();
}

void TfrmDataEntry::gridDownOnLastRow()
{
    QTableWidget *g = ui->SDetail;
    const int row = g->currentRow();
    if (!cell(g, row, 3).isEmpty() && !cell(g, row, 0).isEmpty()) {
        g->setRowCount(row + 2);
        g->setCurrentCell(row + 1, 0);
    }
}

void TfrmDataEntry::actF8Execute()
{
    if (!ui->actF8->isEnabled() || m_locked)
        return;
    setChanged(true);
    QTableWidget *g = ui->SDetail;
    if (g->rowCount() <= 1) {
        g->clearContents();
    } else {
        g->removeRow(qMax(0, g->currentRow()));
    }
    const int last = g->rowCount() - 1;
    if (cell(g, last, 3).isEmpty())
        for (int c = 0; c < 6; ++c)
            delete g->takeItem(last, c);
    if (g->currentRow() < 0)
        g->setCurrentCell(0, 0);
    refreshTotal();
}

void TfrmDataEntry::actescExecute()
{
    // Esc only ever closes the line editor; it never closes the form.
    if (editorVisible())
        hideEditor();
}

void TfrmDataEntry::acselectprojectExecute()
{
    const QString refusal = DayFlagRules::allocationRefusal(recordFromBoxes());
    if (!refusal.isEmpty()) {
        Messages::showWarning(refusal);
        return;
    }
    if (!isActiveWindow())
        return;
    PersistentQuery projects = TimesheetStore::QrySelectProject();
    const int before = m_projectId;
    QVariant picked;
    m_inPicker = true;
    const bool ok = PickFromDataSetAt(projects, QStringLiteral("ProjectDetailID"), picked, before);
    m_inPicker = false;
    if (!ok || !projects.locate(QStringLiteral("ProjectDetailID"), picked))
        return;
    m_projectId = picked.toInt();
    m_projectName = projects.value(QStringLiteral("SharhProject")).toString();
    ui->Ecode_project->setText(m_projectName);
    if (m_projectId != before) {
        ui->esharh_project->clear();
        m_titleName.clear();
        m_titleId = 0;
    }
}

void TfrmDataEntry::acSelecttakhsisExecute()
{
    const QString refusal = DayFlagRules::allocationRefusal(recordFromBoxes());
    if (!refusal.isEmpty()) {
        Messages::showWarning(refusal);
        return;
    }
    const int kind = TimesheetStore::QryFindKindProject(m_projectId);
    if (!isActiveWindow())
        return;
    PersistentQuery titles = TimesheetStore::QrySearchActivityPart(kind);
    // A second column, so the dialog's second search row looks at something
    // else than the first: the title's code, as the lists of titles show it.
    {
        QList<PersistentField> fields = titles.fields();
        for (PersistentField &f : fields)
            if (f.name.compare(QStringLiteral("ActivityPartID"), Qt::CaseInsensitive) == 0) {
                f.visible = true;
                f.displayLabel = QStringLiteral("کد تخصيص");
                f.displayWidth = 12;
            }
        titles.setFields(fields);
    }
    QVariant picked;
    m_inPicker = true;
    const bool ok = PickFromDataSetAt(titles, QStringLiteral("ActivityPartID"), picked, m_titleId);
    m_inPicker = false;
    if (!ok || !titles.locate(QStringLiteral("ActivityPartID"), picked))
        return;
    m_titleId = picked.toInt();
    m_titleName = titles.value(QStringLiteral("ActivitTitle")).toString();
    ui->esharh_project->setText(m_titleName);
}

void TfrmDataEntry::pickerOnLeave(bool project)
{
    QLineEdit *box = project ? ui->Ecode_project : ui->esharh_project;
    const QString &held = project ? m_projectName : m_titleName;
    // A name typed by hand names no row: the picker chooses one. Cancelled, the
    // box shows again the name of the identifier it holds.
    const bool typed = !box->text().isEmpty() && box->text() != held;
    if (!box->text().isEmpty() && !typed)
        return;
    guarded([&] { project ? acselectprojectExecute() : acSelecttakhsisExecute(); });
    if (box->text() != (project ? m_projectName : m_titleName))
        box->setText(project ? m_projectName : m_titleName);
}

void TfrmDataEntry::focusChanged(QWidget *old, QWidget *now)
{
    // Only moves inside this form count: a dialog or message box opened over it
    // takes the focus without leaving the editor or the grid.
    if (!now || now->window() != this || m_inPicker || m_quiet)
        return;
    if (now == ui->SDetail)
        ui->actF8->setEnabled(true);
    else if (old == ui->SDetail)
        ui->actF8->setEnabled(false);
    if (!old || old->window() != this || ui->Pline->isHidden())
        return;
    if (old == ui->Ecode_project)
        pickerOnLeave(true);
    else if (old == ui->esharh_project)
        pickerOnLeave(false);
    if (ui->Pline->isAncestorOf(old) && !ui->Pline->isAncestorOf(now) && !ui->Pline->isHidden()) {
        // Leaving the editor drops what was typed in it; the row keeps its cells.
        hideEditor();
        ui->actF8->setEnabled(true);
    }
}

// ---------------------------------------------------------------- keys

bool TfrmDataEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);

    if (watched == ui->SDetail) {
        if (isEnter(key)) {
            if (!m_locked)
                openEditor();
            return true;
        }
        if (key->key() == Qt::Key_Down && ui->SDetail->currentRow() == ui->SDetail->rowCount() - 1) {
            gridDownOnLastRow();
            return true;
        }
        return false;
    }
    if (watched == ui->Ecode_project || watched == ui->esharh_project || watched == ui->ehour) {
        if (isEnter(key)) {
            QLineEdit *next = watched == ui->Ecode_project ? ui->esharh_project
                : watched == ui->esharh_project           ? ui->ehour
                                                          : ui->eminute;
            next->setFocus();
            return true;
        }
        return false;
    }
    if (watched == ui->eminute) {
        if (isEnter(key)) {
            if (validateEditor())
                commitEditor();
            return true;
        }
        return false;
    }
    if (watched == ui->eTypedDate) {
        if (isEnter(key)) {
            guarded([this] { eTypedDateEnter(); });
            return true;
        }
        return false;
    }
    if (watched == ui->eTozihat) {
        if (!m_locked)
            setChanged(true);
        return false;
    }
    if (auto *button = qobject_cast<QToolButton *>(watched)) {
        if (isEnter(key)) {
            button->click();
            return true;
        }
        return false;
    }
    // The day panel: Enter follows the tab order, skipping disabled boxes.
    if (qobject_cast<QCheckBox *>(watched) || m_enterBoxes.contains(static_cast<QLineEdit *>(watched))) {
        if (isEnter(key)) {
            focusNextChild();
            return true;
        }
        if (qobject_cast<QCheckBox *>(watched) && key->key() == Qt::Key_Space) {
            if (m_locked)
                return true; // a locked day's flags stay as they are
            setChanged(true);
        }
    }
    return QDialog::eventFilter(watched, event);
}
