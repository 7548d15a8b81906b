#pragma once
// Tfrmrep: the monthly timesheet report. A person and a month are picked, the
// filter lists the days with their allocations, and supervisors give or withdraw
// the supervisor's and the manager's approval of the month. Beside the day's
// allocations the month chart shows the filtered days as the print draws them.

#include "data/persistentquery.h"
#include "report/monthquery.h"
#include "report/reportstore.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Tfrmrep;
}
class DayListModel;
class AllocationModel;
class MonthChartView;
class QAction;
class QCheckBox;
class QLineEdit;
class QTableView;

class Tfrmrep : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmrep(QWidget *parent = nullptr);
    ~Tfrmrep() override;

    // Handlers.
    void FormCreate();
    void acselectPrsnExecute();
    void acSelectMonthExecute();
    void acdofilterExecute();
    void cbSarparastClick();
    // Shows a person's month as if picked and filtered (the month-close form's way in).
    void showMonth(const QString &personCode, const QString &year, const QString &month);
    void cbModirClick();

    // The choices and the month of the last filter (tests and the report engine read them).
    QString chosenPersonCode() const { return m_personCode; }
    QString chosenYear() const { return m_year; }
    QString chosenMonth() const { return m_month; }
    const MonthResult &month() const { return m_result; }
    // The day that is current in the upper grid; null when none.
    const DayRow *currentDay() const;

    QTableView *dayGrid() const;
    QTableView *detailGrid() const;
    MonthChartView *chart() const { return m_chart; }

private:
    void showDay(int row);
    void showApproval(const ApprovalState &state);
    void showTotals();
    QString ownPersonCode() const;
    void showStoredWhenNothingWritten(ReportStore::ApprovalWrite done);
    void sizeColumns();
    void updateNavigator();
    void moveTo(int row);

    std::unique_ptr<Ui::Tfrmrep> ui;
    DayListModel *m_days;
    AllocationModel *m_allocations;
    MonthChartView *m_chart;
    PersistentQuery m_qryUser;
    PersistentQuery m_qrySelectYmd;
    QString m_personCode;
    QString m_year;
    QString m_month;
    MonthResult m_result;
    bool m_filtered = false;
};
