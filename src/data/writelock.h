#pragma once
// The locks that order every writer whose check reads what another writes:
// the save of a day (which checks the month's approval, the calendar day and
// the person's one day per date), the approval of a month, and the delete of a
// calendar year or day (which check that no day refers to them). Each takes
// its lock inside its transaction before its check, so a check never reads a
// state that a concurrent writer is about to change under it.

#include <QStringList>

namespace WriteLock {
// Takes the store-wide lock for the rest of the open transaction. SQLite: the
// file's write lock (a transaction here begins IMMEDIATE, so it is already
// held; the statement makes that true for any caller). PostgreSQL: the
// store-wide advisory lock, exclusively (it waits for every save in flight and
// holds off new ones), and a table lock on TimeSheetMasters that lets readers
// through and makes other writers wait. Throws DbError.
void timesheet();

// The lock of a save or a delete of days of these persons. SQLite: the file's
// write lock, as above. PostgreSQL: the store-wide advisory lock shared (saves
// run side by side, the store-wide writers wait for them) and one advisory
// lock per person, taken in a fixed order so that two saves cannot wait for
// each other. Person codes are compared without regard to case. Throws DbError.
void persons(const QStringList &personCodes);
}
