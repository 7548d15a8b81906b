#pragma once
// Every statement of the report form and its approvals. Only the chosen filters
// go into a statement, so the store's indexes serve each of them.

#include "data/persistentquery.h"
#include "data/statement.h"
#include "report/monthfilter.h"

#include <QHash>
#include <QSqlQuery>

namespace ReportStore {
// qryTimeSheet: the listed day rows (joined to a calendar day), columns in
// MonthQuery::dayColumns() order, in calendar-day order. Filter normalized.
Statement qryTimeSheet(const MonthFilter &filter);
// The allocation rows of the same days with their titles: TimeSheetDtID,
// TimeSheetMsID, ProjectDetailID, ActivityPartID, StartHour, StartMinute,
// SharhProject, SahrhFaliat, ActivitTitle; by day, then in written order.
Statement QryTimeSheetDt(const MonthFilter &filter);
// PersonName by UserName (the first row of a name); one person or all.
QHash<QString, QString> personNames(const QString &personCode);
// Whether the standard-time calendar has a day of the filter's year and month
// (either may be empty: any year, any month). Filter normalized.
bool calendarHas(const MonthFilter &filter);

// The pickers' lists: QryUser (IDPass key, UserName, PersonName, PersonalID;
// password and supervisor flag never read) and QrySelectYmd (hidden key
// YearMonth = Fyear * 100 + Month, then Fyear and Month).
PersistentQuery QryUser();
PersistentQuery QrySelectYmd();

// qryTaeedKonnadeHaveSabege: the approval row of a person's month; an empty or
// non-numeric year or month finds none.
ApprovalState approval(const QString &personCode, const QString &year, const QString &month);

// What a click of an approval box wrote.
enum class ApprovalWrite { Inserted, Updated, Nothing };

// The two approval boxes. Each looks up the row and writes it in one
// transaction: ticked, it sets the box's column to the approver name (updating
// the month's row, or inserting one when the month has none and the report
// lists days); unticked, it stores the empty text in an existing row. The
// store's unique index keeps one row per person, year and month when two
// supervisors tick at once: the later one finds the row and updates it.
// Nothing is written while the person, year or month is empty.
// Within the caller's transaction, which holds WriteLock::timesheet(): sets
// the level's approval of a person's month (ticked: to the approver's login
// name; else to the empty text), inserting the month's row only when
// `mayInsert`, and writes a history row when the approval changed.
ApprovalWrite setApproval(const QString &personCode, int year, int month, ApprovalLevel level, bool ticked,
                          const QString &approverName, bool mayInsert, const QString &reason);

ApprovalWrite cbSarparastClick(const QString &personCode, const QString &year, const QString &month,
                               const QString &approverName, bool ticked, bool reportHasDays);
ApprovalWrite cbModirClick(const QString &personCode, const QString &year, const QString &month,
                           const QString &approverName, bool ticked, bool reportHasDays);
}
