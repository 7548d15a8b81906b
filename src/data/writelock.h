#pragma once
// The one lock that orders every writer whose check reads what another writes:
// the save of a day (which checks the month's approval and the calendar day),
// the approval of a month, and the delete of a calendar year or day (which check
// that no day refers to them). Each takes it inside its transaction before its
// check, so a check never reads a state that a concurrent writer is about to
// change under it.

namespace WriteLock {
// Takes the lock for the rest of the open transaction. SQLite: the file's
// write lock (a transaction here begins IMMEDIATE, so it is already held; the
// statement makes that true for any caller). PostgreSQL: a table lock on
// TimeSheetMasters that lets readers through and makes writers wait.
// Throws DbError.
void timesheet();
}
