#pragma once
// The month-close form of supervisors: every person's standing in a month at
// once, approval of several persons in one step, reopening with a reason, and
// the way into one person's report or print. All rules are MonthClose's.

#include "report/monthclose.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TfrmMonthClose;
}

class TfrmMonthClose : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMonthClose(QWidget *parent = nullptr);
    ~TfrmMonthClose() override;

    // The reason asked for a reopen; nullopt when cancelled. Tests replace it.
    using ReasonPrompt = std::function<std::optional<QString>(QWidget *parent, const QString &question)>;
    static ReasonPrompt &reasonPrompt();

    void showMonth(int year, int month);
    void refresh();
    // The user names of the selected rows, in grid order.
    QStringList selectedPersons() const;
    void selectPersons(const QStringList &persons);
    void approveSelected(ApprovalLevel level);
    void reopenSelected();
    void openReport();
    void printSelected();
    const QList<PersonMonthStatus> &statuses() const { return m_all; }

private:
    void fillGrid();
    void showDetail();
    const PersonMonthStatus *status(const QString &person) const;

    std::unique_ptr<Ui::TfrmMonthClose> ui;
    QList<PersonMonthStatus> m_all;
    int m_year = 0;
    int m_month = 0;
};
