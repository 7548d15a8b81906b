/*
 * Shows each person's state for a chosen month in a filterable table, with a detail pane and
 * actions on the selected rows. refresh reloads m_all from MonthClose::status and keeps the
 * selection by user name across the reload. fillGrid only rebuilds rows from m_all under the
 * filter, so changing the filter reads nothing again. The actions read the selection through
 * selectedPersons and use m_year and m_month as loaded by the last refresh, not the boxes' current
 * values. Approving, reopening and returning from the report all call refresh afterwards.
 */
#include "tfrmmonthclose.h"
#include "ui_tfrmmonthclose.h"

#include "calendar/simplejalali.h"
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "report/ui/officepreview.h"
#include "report/ui/tfrmrep.h"
#include "accounts/loginstore.h"
#include "timesheet/daydate.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QShortcut>

namespace {
// Today as yyyy/mm/dd of the Jalali calendar.
QString jalali(const QDate &d)
{
    quint16 y = quint16(d.year()), m = quint16(d.month()), day = quint16(d.day());
    return SimpleGregorianToJalali(y, m, day);
}



// The column order must match the header labels and the cell list in fillGrid; ColumnCount sizes
// both.
enum Column { CUser, CName, CRecorded, CMissing, CUnbalanced, CWorked, COvertime, CShortfall, CLeave, CAbsence,
              CSupervisor, CManager, ColumnCount };
} // namespace

// One static prompt for the whole program; it returns nullopt when the dialog is cancelled, while
// an accepted empty text comes back as an empty reason.
TfrmMonthClose::ReasonPrompt &TfrmMonthClose::reasonPrompt()
{
    static ReasonPrompt prompt = [](QWidget *parent, const QString &question) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, Messages::title(), question, QLineEdit::Normal,
                                                   QString(), &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    return prompt;
}

TfrmMonthClose::TfrmMonthClose(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmMonthClose>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    QTableWidget *g = ui->gPersons;
    g->setColumnCount(ColumnCount);
    g->setHorizontalHeaderLabels({QStringLiteral("کاربر"), QStringLiteral("نام"), QStringLiteral("روز ثبت شده"),
                                  QStringLiteral("روز ثبت نشده"), QStringLiteral("روز ناهمخوان"),
                                  QStringLiteral("کارکرد"), QStringLiteral("اضافه کار"), QStringLiteral("کسري کار"),
                                  QStringLiteral("مرخصي (روز)"), QStringLiteral("غيبت (روز)"),
                                  QStringLiteral("تاييد سرپرست"), QStringLiteral("تاييد مدير")});
    g->verticalHeader()->setVisible(false);
    // Widths from the header and the first rows: measuring every row of a
    // large office on each fill costs more than the rest of the form.
    g->horizontalHeader()->setResizeContentsPrecision(40);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->splitter->setStretchFactor(0, 4);
    ui->splitter->setStretchFactor(1, 1);

    connect(ui->bShow, &QPushButton::clicked, this, [this] { guarded([this] { refresh(); }); });
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, [this] { guarded([this] { refresh(); }); });
    // Changing the filter only rebuilds rows from the month already loaded.
    connect(ui->cbFilter, &QComboBox::currentIndexChanged, this, [this] { fillGrid(); });
    connect(g, &QTableWidget::itemSelectionChanged, this, [this] { showDetail(); });
    connect(ui->bApproveSupervisor, &QPushButton::clicked, this,
            [this] { guarded([this] { approveSelected(ApprovalLevel::Supervisor); }); });
    connect(ui->bApproveManager, &QPushButton::clicked, this,
            [this] { guarded([this] { approveSelected(ApprovalLevel::Manager); }); });
    connect(ui->bReopen, &QPushButton::clicked, this, [this] { guarded([this] { reopenSelected(); }); });
    connect(ui->bReport, &QPushButton::clicked, this, [this] { guarded([this] { openReport(); }); });
    connect(ui->bPrint, &QPushButton::clicked, this, [this] { guarded([this] { printSelected(); }); });

    // The current month to begin with.
    const QStringList today = DayDate::todayJalali().split(QLatin1Char('/'));
    // value() gives an empty string for a missing part, which toInt turns into 0.
    ui->eYear->setValue(today.value(0).toInt());
    ui->eMonth->setValue(today.value(1).toInt());
    guarded([this] { refresh(); });
}

TfrmMonthClose::~TfrmMonthClose() = default;

void TfrmMonthClose::showMonth(int year, int month)
{
    ui->eYear->setValue(year);
    ui->eMonth->setValue(month);
    refresh();
}

void TfrmMonthClose::refresh()
{
    // The selection is read before the grid is emptied and is restored by user name after the
    // reload.
    const QStringList selected = selectedPersons();
    m_year = ui->eYear->value();
    m_month = ui->eMonth->value();
    // The old month is cleared and the grid emptied first, so when the calendar lacks the month no
    // rows from the previous month stay beside the message.
    m_all.clear();
    fillGrid();
    if (!MonthClose::calendarHasMonth(m_year, m_month)) {
        ui->eDetail->setPlainText(QStringLiteral("تقويم ساعات استاندارد ماه %1/%2 را ندارد.").arg(m_year).arg(m_month));
        return;
    }
    m_all = MonthClose::status(m_year, m_month, DayDate::todayJalali());
    fillGrid();
    selectPersons(selected);
}

void TfrmMonthClose::fillGrid()
{
    QTableWidget *g = ui->gPersons;
    // Blocking the table's signals keeps itemSelectionChanged from calling showDetail while cells
    // are cleared and added; showDetail runs once at the end instead.
    const QSignalBlocker block(g);
    g->setUpdatesEnabled(false);
    g->clearContents();
    const int filter = ui->cbFilter->currentIndex();
    QList<const PersonMonthStatus *> shown;
    // Filter 0 shows everyone, 1 only those without supervisor approval, and 2 only those with
    // missing days.
    for (const PersonMonthStatus &s : m_all) {
        if (filter == 1 && s.approval.supervisorApproved())
            continue;
        if (filter == 2 && s.missingDays.isEmpty())
            continue;
        // These pointers into m_all are used only within this call, while m_all does not change.
        shown << &s;
    }
    g->setRowCount(int(shown.size()));
    for (int r = 0; r < shown.size(); ++r) {
        const PersonMonthStatus &s = *shown[r];
        const QStringList cells{s.person,
                                s.name,
                                QString::number(s.recordedDays),
                                QString::number(s.missingDays.size()),
                                QString::number(s.unbalancedDays.size()),
                                MonthClose::hoursMinutes(s.totals.worked),
                                MonthClose::hoursMinutes(s.totals.overtime),
                                MonthClose::hoursMinutes(s.totals.shortfall),
                                QString::number(s.totals.leaveDays),
                                QString::number(s.totals.absenceDays),
                                s.supervisorName,
                                s.managerName};
        for (int c = 0; c < ColumnCount; ++c)
            g->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    g->setUpdatesEnabled(true);
    showDetail();
}

QStringList TfrmMonthClose::selectedPersons() const
{
    QStringList out;
    const QTableWidget *g = ui->gPersons;
    // A row counts as selected when its user cell is; the result holds one user name per row, in
    // row order.
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, CUser) && g->item(r, CUser)->isSelected())
            out << g->item(r, CUser)->text();
    return out;
}

void TfrmMonthClose::selectPersons(const QStringList &persons)
{
    QTableWidget *g = ui->gPersons;
    g->clearSelection();
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, CUser) && persons.contains(g->item(r, CUser)->text()))
            for (int c = 0; c < ColumnCount; ++c)
                g->item(r, c)->setSelected(true);
    showDetail();
}

const PersonMonthStatus *TfrmMonthClose::status(const QString &person) const
{
    for (const PersonMonthStatus &s : m_all)
        if (s.person == person)
            return &s;
    return nullptr;
}

void TfrmMonthClose::showDetail()
{
    const QStringList selected = selectedPersons();
    // Details appear only for exactly one selected person; several give a count, and none leaves
    // the pane empty.
    const PersonMonthStatus *s = selected.size() == 1 ? status(selected.first()) : nullptr;
    if (!s) {
        ui->eDetail->setPlainText(selected.isEmpty() ? QString()
                                                     : QStringLiteral("%1 نفر انتخاب شده است.").arg(selected.size()));
        return;
    }
    QStringList lines;
    lines << s->name + QStringLiteral(" (") + s->person + QLatin1Char(')');
    lines << QStringLiteral("روزهاي کاري ثبت نشده:") << (s->missingDays.isEmpty() ? QStringLiteral("-")
                                                                                     : s->missingDays.join(QLatin1Char('\n')));
    lines << QString() << QStringLiteral("روزهايي که تخصيص آنها با ساعت قابل تخصيص برابر نيست:")
          << (s->unbalancedDays.isEmpty() ? QStringLiteral("-") : s->unbalancedDays.join(QLatin1Char('\n')));
    lines << QString() << QStringLiteral("سابقه تاييد:");
    const QList<ApprovalHistoryEntry> history = MonthClose::history(s->person, m_year, m_month);
    if (history.isEmpty())
        lines << QStringLiteral("-");
    for (const ApprovalHistoryEntry &e : history) {
        const QDateTime local = e.atUtc.toLocalTime();
        // Approval times are stored in UTC and shown in local time, with the date in the Jalali
        // calendar.
        const QString date = jalali(local.date());
        lines << QStringLiteral("%1 %2 - %3 %4 توسط %5%6")
                     .arg(date, local.toString(QStringLiteral("HH:mm")), MonthClose::actionCaption(e.approved),
                          MonthClose::levelCaption(e.level), e.byUser,
                          e.reason.isEmpty() ? QString() : QStringLiteral(" (") + e.reason + QLatin1Char(')'));
    }
    ui->eDetail->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfrmMonthClose::approveSelected(ApprovalLevel level)
{
    const QStringList persons = selectedPersons();
    if (persons.isEmpty()) {
        Messages::showMessage(QStringLiteral("ابتدا پرسنل را انتخاب کنيد !"));
        return;
    }
    // The question defaults to No, so pressing Enter approves nothing.
    if (!Messages::askYesNo(MonthClose::approveQuestion(int(persons.size()), m_year, m_month, level),
                            Messages::Default::No))
        return;
    MonthClose::approve(persons, m_year, m_month, level, LoginFacts::current().typedUserName);
    refresh();
}

void TfrmMonthClose::reopenSelected()
{
    const QStringList persons = selectedPersons();
    if (persons.size() != 1) {
        Messages::showMessage(QStringLiteral("براي بازگشايي يک نفر را انتخاب کنيد !"));
        return;
    }
    const PersonMonthStatus *s = status(persons.first());
    // A person with neither approval has nothing to reopen.
    if (!s || (!s->approval.supervisorApproved() && !s->approval.managerApproved()))
        return;
    // The supervisor's approval is what locks the month; the manager's goes with a second reopen.
    const ApprovalLevel level = s->approval.supervisorApproved() ? ApprovalLevel::Supervisor : ApprovalLevel::Manager;
    // The month is padded to two digits in the question, so month 3 shows as 03. A cancelled
    // prompt reopens nothing.
    const std::optional<QString> reason = reasonPrompt()(
        this, QStringLiteral("دليل بازگشايي ماه %1/%2 %3 (تاييد %4):")
                  .arg(m_year)
                  .arg(m_month, 2, 10, QLatin1Char('0'))
                  .arg(s->name, MonthClose::levelCaption(level)));
    if (!reason)
        return;
    MonthClose::reopen(s->person, m_year, m_month, level, LoginFacts::current().typedUserName, *reason);
    refresh();
}

void TfrmMonthClose::openReport()
{
    const QStringList persons = selectedPersons();
    // Only a single selected person opens the report form; otherwise nothing happens.
    if (persons.size() != 1)
        return;
    Tfrmrep report(this);
    report.showMonth(persons.first(), QString::number(m_year), QString::number(m_month));
    report.exec();
    // Reloaded after the report form closes, so anything changed there shows in the table.
    refresh();
}

void TfrmMonthClose::printSelected()
{
    // Printing uses the month loaded by the last refresh for every selected person.
    const QStringList persons = selectedPersons();
    if (persons.isEmpty()) {
        Messages::showMessage(QStringLiteral("براي چاپ يک يا چند نفر را انتخاب کنيد !"));
        return;
    }
    // One person or many, the same path: each person on pages of their own.
    OfficePrinting::preview(this, persons, m_year, m_month);
}
