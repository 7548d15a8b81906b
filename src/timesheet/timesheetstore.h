#pragma once
// The statements of the timesheet days. Every function throws DbError with the
// driver's text. Identifiers are bound as integers, so both stores compare
// them with their key column through its index.

#include "data/persistentquery.h"
#include "timesheet/daydate.h"
#include "timesheet/dayrecord.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// A stored day as its row holds it (before any flag rule runs).
struct StoredDay {
    DayRecord record; // flags as stored, amounts as their stored values' texts
    QString personName;   // TbPass.PersonName of PersonalCode; empty when unknown
    QString recorderName; // TbPass.PersonName of SabtPersonalCode
};

// One row of the day search list (qryIndexKoli).
struct DayListEntry {
    int id = 0;
    QString personName;
    QString paddedDate; // "1394/02/05"
};

namespace TimesheetStore {
// The commute-title lookup of the day computation: true when the allocation
// title's IsAyabZahab flag is set. The identifier is passed as text, as the
// grid holds it.
bool isCommuteTitle(const QString &activityPartId);
// The same for several titles in one statement: those of `ids` that carry the
// commute flag.
QSet<int> commuteTitles(const QList<int> &ids);

// QryIndex + qryIndexDt with the name lookups: the day and its allocation rows
// in TimeSheetDtID order (project name, title, hours and minutes as texts,
// empty for null). std::nullopt when no day has the identifier.
std::optional<StoredDay> readDay(int id);

// qryDayHavSabege: whether a day with this identifier is stored.
bool dayExists(int id);
// The version of a stored day (a number every save bumps, as text); empty
// when no day has the identifier. readDay() fills the same into the record.
QByteArray dayVersion(int id);
// The person, year and month a day is stored under; false when no day has the identifier.
bool storedMonth(int id, QString *personCode, QString *year, QString *month);

// QryMaxNo: the largest identifier plus 1, or 1 on an empty table (on
// PostgreSQL the key's sequence's next value when that is higher). This is
// only the expected identifier of a new day, for display.
int nextIdentifier();
// The identifier of a new day, taken within the save's transaction under its
// lock: the largest plus one on SQLite (whose writers are serialised), the
// key's sequence on PostgreSQL (moved past identifiers written explicitly).
int newDayId();

// The largest identifier (0 on an empty table), the highest below and the
// lowest above a given one (0 when none).
int lastId();
int firstId();
int previousId(int id);
int nextId(int id);

// qryMaxDate: year, month and day of the day with the largest identifier.
// false on an empty table.
bool lastStoredDate(int *year, int *month, int *day);

// qryIndexKoli: every day in identifier order, for the search list.
QList<DayListEntry> dayList();
// The padded date of the search list: "1394", "2", "5" -> "1394/02/05"
// (DayFields::paddedDate).
QString paddedDate(const QString &year, const QString &month, const QString &day);

// qryTaeedKonnadeHaveSabege: the supervisor's approval (TaeedKonnade1) of a
// person's month is in force (a non-empty text).
bool monthApprovedBySupervisor(const QString &personCode, const QString &year, const QString &month);

// The identifier of the stored day of a person and date, or 0. The store
// keeps one day per person and date (a unique index).
int findDay(const QString &personCode, const QString &year, const QString &month, const QString &day);

// Person name of a user name (TbPass), empty when unknown; whether it exists.
QString personName(const QString &userName);
bool userExists(const QString &userName);
bool isSupervisor(const QString &userName);
// Project name (SharhProject) and type; title (ActivitTitle) and type. false
// when no such row.
bool project(int projectDetailId, QString *name, int *kindProjectId);
bool activityPart(int activityPartId, QString *title, int *kindProjectId);

// Takes the store's write lock for the rest of the open transaction, so that
// the largest identifier read afterwards stays the largest until commit, and
// the month's approval and the calendar day read afterwards stay as read
// (WriteLock::timesheet, which the approval and the calendar's deletes take
// too). Must be the first statement of its transaction on SQLite.
void lockDaysForWrite();
// The save's lock: on SQLite the same; on PostgreSQL only the persons the day
// is saved for and stored under (WriteLock::persons), so saves of different
// persons run at once. storedId 0: a new day.
void lockDayForSave(const QString &personCode, int storedId);


// The lists the form hands to the search-and-pick dialog, fields declared as
// the form shows them (hidden ones can still be located and returned).
// Persons, key IDPass: UserName, PersonName, PersonalID shown. The password
// column is not read at all.
PersistentQuery QrySearchUser();
// Projects, key ProjectDetailID: SharhProject and KindProjectTitle shown.
PersistentQuery QrySelectProject();
// The project type of a project; 0 when the project is unknown.
int QryFindKindProject(int projectDetailId);
// Allocation titles of a project type, key ActivityPartID: ActivitTitle shown.
PersistentQuery QrySearchActivityPart(int kindProjectId);
// Every day, key TimeSheetMsID (hidden): the person's name and the padded
// date shown, newest first, read a page at a time (DaySearch::list).
PersistentQuery qryIndexKoli();

// Writes within the caller's transaction.
// qryDeleteDt + qryDeleteMs, and the day's version unless it is kept for the
// rewrite of the same day.
void deleteDay(int id, bool keepVersion = false);
// qryDeleteDt alone.
void deleteRows(int id);
// The TimeSheetMasters row with every column; amounts must be whole numbers
// (empty as 0). Throws DbError (also for a text that is not a number).
void insertDay(const DayRecord &day);
// Bumps the version of day `id` and returns the new one, in one statement
// that also compares it with expectedVersion when that is not empty; empty
// when the comparison fails (another save rewrote the day meanwhile).
QByteArray bumpVersion(int id, const QByteArray &expectedVersion);
// The day's TimeSheetDetails rows, several per statement; empty hours or
// minutes are stored as null; TimeSheetDtID follows the order of `rows`.
void insertRows(int dayId, const QList<AllocationRow> &rows);
}
