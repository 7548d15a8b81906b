#pragma once
// The office's month as one unit of work: where every person stands in a month
// of the calendar (recorded, missing and unbalanced days, totals, approvals),
// the approval of several persons at once, the reopening of a month with a
// reason, and the history of every approval change. The month-close form, the
// report form's boxes and `dorv-admin month` all go through here.

#include "report/monthquery.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct MonthTotals {
    TimeAmount worked;    // DayAmount::Worked
    TimeAmount overtime;  // DayAmount::Overtime
    TimeAmount shortfall; // DayAmount::Shortfall
    int leaveDays = 0;    // daily, sick or unpaid leave
    int absenceDays = 0;  // DayFlag::Absence
};

struct PersonMonthStatus {
    QString person; // TbPass.UserName
    QString name;   // TbPass.PersonName
    int recordedDays = 0;
    // Working days of the calendar (not holidays) up to today, or to the
    // month's end for a past month, without a recorded day; yyyy/mm/dd.
    QStringList missingDays;
    // Recorded days whose allocated time (commute rows aside) differs from
    // their stored allocatable time.
    QStringList unbalancedDays;
    MonthTotals totals;
    ApprovalState approval;   // the stored approver login names
    QString supervisorName;   // the person names of the approvers (login name when unknown)
    QString managerName;
};

struct ApprovalHistoryEntry {
    QString person;
    int year = 0;
    int month = 0;
    ApprovalLevel level = ApprovalLevel::Supervisor;
    bool approved = true; // false: reopened (withdrawn)
    QString byUser;
    QDateTime atUtc;
    QString reason;
};

// A request the store cannot carry out as asked (unknown person, a month the
// calendar lacks, an empty reason): nothing was written.
class MonthCloseError : public std::runtime_error {
public:
    explicit MonthCloseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace MonthClose {
QString levelName(ApprovalLevel level);                  // "supervisor", "manager"
bool levelFromName(const QString &name, ApprovalLevel *level);
QString levelCaption(ApprovalLevel level);               // Persian
QString actionCaption(bool approved);                    // Persian

// Whether the calendar holds the month.
bool calendarHasMonth(int year, int month);

// One line per person of TbPass, by user name. `today` is the Jalali date of
// today (yyyy/mm/dd), as DayDate::todayJalali() gives it. Throws
// MonthCloseError for a month the calendar lacks, DbError for the store.
QList<PersonMonthStatus> status(int year, int month, const QString &today);

// Approves the persons' month at the level in one transaction, as `byUser`
// (the approver's login name); persons already approved at that level are
// left as they are. Returns how many were approved now. Refuses (nothing
// written) an unknown person or a month the calendar lacks.
int approve(const QStringList &persons, int year, int month, ApprovalLevel level, const QString &byUser);

// Withdraws the approval of one person's month at the level, with a reason
// (required). Returns false when it was not in force (nothing written).
bool reopen(const QString &person, int year, int month, ApprovalLevel level, const QString &byUser,
            const QString &reason);

// The history, oldest first; an empty person or a 0 year or month is any.
QList<ApprovalHistoryEntry> history(const QString &person, int year, int month);

// Within the caller's transaction: one history row for an approval change.
void recordChange(const QString &person, int year, int month, ApprovalLevel level, bool approved,
                  const QString &byUser, const QString &reason);

// The month's eight totals as the report form shows them below its grids:
// (caption, "h:mm"), in the printed report's order; "0:00" for an empty one.
QList<QPair<QString, QString>> totalsOnScreen(const MonthResult &month);
// "h:mm"; a negative amount keeps its sign once.
QString hoursMinutes(const TimeAmount &t);

// The texts.
QString reasonRequiredText();
QString approveQuestion(int persons, int year, int month, ApprovalLevel level);
}
