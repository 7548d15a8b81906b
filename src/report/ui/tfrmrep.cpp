#include "tfrmrep.h"
#include "report/ui/preview.h"
#include "ui_tfrmrep.h"

#include "common/persiantext.h"
#include "common/ui/application.h"
#include "dialogs/ui/searchindataset.h"
#include "masterdata/holidays.h"
#include "report/enginemonth.h"
#include "report/monthmodels.h"
#include "report/ui/monthchartview.h"
#include "report/monthclose.h"
#include "report/reportstore.h"
#include "accounts/loginstore.h"

#include <QApplication>
#include <QSet>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>

namespace {
// Flags drawn as a check box in the middle of their cell.
class CheckBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant state = index.data(Qt::CheckStateRole);
        if (!state.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
        QStyleOptionViewItem box = option;
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &box, option.widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &box, option.widget);
        box.rect = QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
        box.state = (box.state & ~QStyle::State_HasFocus) |
                    (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
    }
};
} // namespace

Tfrmrep::Tfrmrep(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tfrmrep>()), m_days(new DayListModel(this)),
      m_allocations(new AllocationModel(this))
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ui->wwDBGrid1->setModel(m_days);
    ui->dbgDetail->setModel(m_allocations);
    for (QTableView *grid : {ui->wwDBGrid1, ui->dbgDetail}) {
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        grid->verticalHeader()->setVisible(false);
        grid->horizontalHeader()->setHighlightSections(false);
    }
    ui->wwDBGrid1->setItemDelegate(new CheckBoxDelegate(ui->wwDBGrid1));
    // The day's allocations and the month chart share the lower half.
    auto *lower = new QSplitter(Qt::Horizontal, this);
    lower->setObjectName(QStringLiteral("LowerSplitter"));
    lower->setChildrenCollapsible(false);
    ui->Splitter1->replaceWidget(ui->Splitter1->indexOf(ui->dbgDetail), lower);
    lower->addWidget(ui->dbgDetail);
    m_chart = new MonthChartView(lower);
    lower->addWidget(m_chart);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    ui->Splitter1->setStretchFactor(0, 3);
    ui->Splitter1->setStretchFactor(1, 2);
    sizeColumns();

    for (TWSpeedButton *b : {ui->WSpeedButton4, ui->WSpeedButton1, ui->WSpeedButton13, ui->WSpeedButton11})
        b->useFormLook();
    connect(ui->acselectPrsn, &QAction::triggered, this, [this] { guarded([this] { acselectPrsnExecute(); }); });
    connect(ui->acSelectMonth, &QAction::triggered, this, [this] { guarded([this] { acSelectMonthExecute(); }); });
    connect(ui->acdofilter, &QAction::triggered, this, [this] { guarded([this] { acdofilterExecute(); }); });
    connect(ui->WSpeedButton4, &QAbstractButton::clicked, ui->acselectPrsn, &QAction::trigger);
    connect(ui->WSpeedButton1, &QAbstractButton::clicked, ui->acSelectMonth, &QAction::trigger);
    connect(ui->Button1, &QPushButton::clicked, ui->acdofilter, &QAction::trigger);
    connect(ui->WSpeedButton13, &QAbstractButton::clicked, ui->acdesighn, &QAction::trigger);
    connect(ui->WSpeedButton11, &QAbstractButton::clicked, ui->acprint, &QAction::trigger);
    // Both load the template anew each time, so a layout saved in the designer
    // is what the next print uses.
    ui->acprint->setEnabled(true);
    // The template is the whole office's: supervisors change it.
    ui->acdesighn->setEnabled(LoginFacts::current().isSupervisor());
    ui->WSpeedButton13->setEnabled(ui->acdesighn->isEnabled());
    connect(ui->acprint, &QAction::triggered, this,
            [this] { guarded([this] { ReportPrinting::preview(this, m_result); }); });
    connect(ui->acdesighn, &QAction::triggered, this,
            [this] { guarded([this] { ReportPrinting::design(this, m_result); }); });
    // `clicked` comes from the user alone: showing the stored state writes nothing.
    // A write the store refused leaves the box as it was before the click: the
    // error is shown, and the screen must not claim an approval that is not stored.
    auto approvalBox = [this](QCheckBox *box, void (Tfrmrep::*handler)()) {
        connect(box, &QCheckBox::clicked, this, [this, box, handler] {
            guarded([this, box, handler] {
                try {
                    (this->*handler)();
                } catch (...) {
                    box->setChecked(!box->isChecked());
                    throw;
                }
            });
        });
    };
    approvalBox(ui->cbSarparast, &Tfrmrep::cbSarparastClick);
    approvalBox(ui->cbModir, &Tfrmrep::cbModirClick);

    connect(ui->wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showDay(current.row()); });
    connect(ui->nbFirst, &QToolButton::clicked, this, [this] { moveTo(0); });
    connect(ui->nbPrior, &QToolButton::clicked, this, [this] { moveTo(ui->wwDBGrid1->currentIndex().row() - 1); });
    connect(ui->nbNext, &QToolButton::clicked, this, [this] { moveTo(ui->wwDBGrid1->currentIndex().row() + 1); });
    connect(ui->nbLast, &QToolButton::clicked, this, [this] { moveTo(m_days->rowCount() - 1); });
    guarded([this] { FormCreate(); });
}

Tfrmrep::~Tfrmrep() = default;

QTableView *Tfrmrep::dayGrid() const { return ui->wwDBGrid1; }
QTableView *Tfrmrep::detailGrid() const { return ui->dbgDetail; }

void Tfrmrep::FormCreate()
{
    m_personCode.clear();
    m_month.clear();
    m_year.clear();
    ui->dbprsn->clear();
    ui->dbeMonth->clear();
    ui->dbeYear->clear();
    m_qryUser = ReportStore::QryUser();
    m_qrySelectYmd = ReportStore::QrySelectYmd();
    const bool supervisor = LoginFacts::current().isSupervisor();
    ui->cbSarparast->setEnabled(supervisor);
    ui->cbModir->setEnabled(supervisor);
    // A colleague's leave and sick days are not a clerk's to read: a user who
    // is not a supervisor sees their own months only.
    ui->acselectPrsn->setEnabled(supervisor);
    ui->WSpeedButton4->setEnabled(supervisor);
    if (!supervisor) {
        m_personCode = ownPersonCode();
        ui->dbprsn->setText(LoginFacts::current().personName());
    }
    showTotals();
    updateNavigator();
}

QString Tfrmrep::ownPersonCode() const { return LoginFacts::current().userName(); }

void Tfrmrep::acselectPrsnExecute()
{
    if (!LoginFacts::current().isSupervisor())
        return;
    m_qryUser.reopen();
    QVariant id;
    if (!PickFromDataSet(m_qryUser, QStringLiteral("IDPass"), id) || !m_qryUser.locate(QStringLiteral("IDPass"), id))
        return;
    ui->dbprsn->setText(m_qryUser.value(QStringLiteral("PersonName")).toString());
    m_personCode = m_qryUser.value(QStringLiteral("UserName")).toString();
}

void Tfrmrep::acSelectMonthExecute()
{
    m_qrySelectYmd.reopen();
    QVariant key;
    if (!PickFromDataSet(m_qrySelectYmd, QStringLiteral("YearMonth"), key) ||
        !m_qrySelectYmd.locate(QStringLiteral("YearMonth"), key))
        return;
    m_month = QString::number(m_qrySelectYmd.value(QStringLiteral("Month")).toInt());
    m_year = QString::number(m_qrySelectYmd.value(QStringLiteral("Fyear")).toInt());
    ui->dbeMonth->setText(m_month);
    // The year chooses the days too, so it is shown beside the month.
    ui->dbeYear->setText(m_year);
}

void Tfrmrep::acdofilterExecute()
{
    if (trimControl(m_personCode).isEmpty())
        m_personCode.clear();
    if (!LoginFacts::current().isSupervisor())
        m_personCode = ownPersonCode();
    if (trimControl(m_month).isEmpty()) {
        m_month.clear();
        m_year.clear();
    }
    MonthResult result = MonthQuery::run({m_personCode, m_year, m_month});
    m_days->setMonth(nullptr);
    m_allocations->setDay(nullptr);
    m_result = std::move(result);
    m_filtered = true;
    // The titles of the holidays the shown days fall on.
    QHash<QString, QString> titles;
    QSet<int> years;
    for (const DayRow &d : std::as_const(m_result.days))
        years.insert(d.tar_date.left(4).toInt());
    for (int y : std::as_const(years)) {
        const QHash<QString, Holidays::Mark> marks = Holidays::marks(y);
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            titles.insert(it.key(), Holidays::markText(*it));
    }
    m_days->setHolidayTitles(titles);
    m_days->setMonth(&m_result);
    m_chart->setData(ReportMonth::dayData(m_result));
    sizeColumns();
    moveTo(0);
    showDay(m_days->rowCount() > 0 ? 0 : -1);
    showApproval(m_result.approval);
    showTotals();
}

void Tfrmrep::showTotals()
{
    QStringList parts;
    for (const auto &[caption, value] : MonthClose::totalsOnScreen(m_result))
        parts << caption + QStringLiteral(": ") + value;
    ui->lTotals->setText(parts.join(QStringLiteral("   ")));
}

void Tfrmrep::showMonth(const QString &personCode, const QString &year, const QString &month)
{
    if (LoginFacts::current().isSupervisor()) {
        m_personCode = personCode;
        ui->dbprsn->setText(ReportStore::personNames(personCode).value(personCode));
    }
    m_year = year;
    m_month = month;
    ui->dbeYear->setText(year);
    ui->dbeMonth->setText(month);
    acdofilterExecute();
}

const DayRow *Tfrmrep::currentDay() const { return m_days->day(ui->wwDBGrid1->currentIndex().row()); }

void Tfrmrep::showDay(int row)
{
    m_allocations->setDay(m_days->day(row));
    updateNavigator();
}

void Tfrmrep::showApproval(const ApprovalState &state)
{
    // setChecked does not emit clicked: no handler runs and nothing is written.
    ui->cbSarparast->setChecked(state.supervisorApproved());
    ui->cbModir->setChecked(state.managerApproved());
    // Who gave each approval, by their person names where known.
    QStringList who;
    // Only the approvers' rows are read, not every user's.
    auto nameOf = [](const QString &login) {
        const QString n = ReportStore::personNames(login.trimmed()).value(login.trimmed());
        return n.isEmpty() ? login : n;
    };
    if (state.supervisorApproved())
        who << QStringLiteral("سرپرست: ") + nameOf(state.supervisor);
    if (state.managerApproved())
        who << QStringLiteral("مدير: ") + nameOf(state.manager);
    ui->lApprovers->setText(who.join(QStringLiteral("، ")));
}

// Approvals go to the month the grids show (the last filter's person, year and
// month), not to a choice picked since, which the supervisor has not looked at.
void Tfrmrep::cbSarparastClick()
{
    const MonthFilter &f = m_result.filter;
    const ReportStore::ApprovalWrite done =
        ReportStore::cbSarparastClick(f.personCode, f.year, f.month, LoginFacts::current().typedUserName,
                                      ui->cbSarparast->isChecked(), !m_result.days.isEmpty());
    showStoredWhenNothingWritten(done);
}

void Tfrmrep::cbModirClick()
{
    const MonthFilter &f = m_result.filter;
    const ReportStore::ApprovalWrite done =
        ReportStore::cbModirClick(f.personCode, f.year, f.month, LoginFacts::current().typedUserName,
                                  ui->cbModir->isChecked(), !m_result.days.isEmpty());
    showStoredWhenNothingWritten(done);
}

// A tick that stored nothing (no month on screen, every person or every month
// listed, or an empty month) must not look like an approval: the boxes go back
// to what the store holds for the month shown.
void Tfrmrep::showStoredWhenNothingWritten(ReportStore::ApprovalWrite done)
{
    if (done != ReportStore::ApprovalWrite::Nothing)
        return;
    const MonthFilter &f = m_result.filter;
    showApproval(ReportStore::approval(f.personCode, f.year, f.month));
}

void Tfrmrep::moveTo(int row)
{
    const int n = m_days->rowCount();
    if (n == 0)
        return;
    row = qBound(0, row, n - 1);
    ui->wwDBGrid1->setCurrentIndex(m_days->index(row, 0));
    ui->wwDBGrid1->scrollTo(m_days->index(row, 0));
}

void Tfrmrep::updateNavigator()
{
    const int n = m_days->rowCount();
    const int row = ui->wwDBGrid1->currentIndex().row();
    ui->nbFirst->setEnabled(n > 0 && row > 0);
    ui->nbPrior->setEnabled(n > 0 && row > 0);
    ui->nbNext->setEnabled(n > 0 && row < n - 1);
    ui->nbLast->setEnabled(n > 0 && row < n - 1);
    ui->nbPost->setEnabled(false); // nothing edits the rows
}

// Widths from the titles (and a sample of the values), never by measuring every row.
void Tfrmrep::sizeColumns()
{
    for (QTableView *grid : {ui->wwDBGrid1, ui->dbgDetail}) {
        QAbstractItemModel *m = grid->model();
        const QFontMetrics fm = grid->horizontalHeader()->fontMetrics();
        const QFontMetrics cellFm = grid->fontMetrics();
        const int sample = qMin(m->rowCount(), 8);
        for (int c = 0; c < m->columnCount(); ++c) {
            int w = fm.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + 18;
            for (int r = 0; r < sample; ++r)
                w = qMax(w, cellFm.horizontalAdvance(m->index(r, c).data().toString()) + 14);
            grid->setColumnWidth(c, qMin(w, 320));
        }
    }
    // The allocation grid shows one day at a time but keeps its widths for the
    // whole month: size its two title columns from a sample of the month's rows.
    const QFontMetrics cellFm = ui->dbgDetail->fontMetrics();
    int project = ui->dbgDetail->columnWidth(0);
    int title = ui->dbgDetail->columnWidth(1);
    int seen = 0;
    for (const DayRow &day : m_result.days) {
        for (const MonthAllocation &a : day.allocations) {
            project = qMax(project, cellFm.horizontalAdvance(a.ProjectTitle) + 14);
            title = qMax(title, cellFm.horizontalAdvance(a.ActivityTitel) + 14);
            ++seen;
        }
        if (seen >= 200)
            break;
    }
    ui->dbgDetail->setColumnWidth(0, qMin(project, 320));
    ui->dbgDetail->setColumnWidth(1, qMin(title, 320));
}
