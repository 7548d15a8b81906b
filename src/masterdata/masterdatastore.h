#pragma once
// Every statement of the master-data forms: project types, projects, allocation
// titles and the standard working-time calendar. Reads return records in the
// field order named by the matching *Fields() list; values are read by name, so
// the stores' spelling of column names does not matter.

#include "standarddays.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace MasterDataStore {

// ---- project types and projects (read only)

const QStringList &kindProjectFields();   // KindProjectID, KindProjectCode, KindProjectTitle, CoID
// Every project type in table order (the types window and qryKindProject).
QList<QVariantList> qryKindProject();
// The title of every project type by KindProjectID ("select * from KindProjects").
QHash<int, QString> kindProjectTitles();

const QStringList &projectFields();       // the ProjectDetailes columns
QList<QVariantList> tbProjectDetailes();

// ---- allocation titles

const QStringList &activityPartFields();  // ActivityPartID, KindProjectID, ActivitTitle, CorporationId, IsAyabZahab
// The titles of one project type of one company; a null company or type matches none.
QList<QVariantList> QryActivityParts(const QVariant &coId, const QVariant &kindProjectId);
// Writes the commute flag of the title with this key and nothing else. Throws
// DbError when the store refuses or no row has the key.
void updateActivityPartFlag(int activityPartId, bool isAyabZahab);

// ---- standard working-time calendar

const QStringList &standardHeaderFields(); // the TbStandardTimeMs columns
QList<QVariantList> tbStandardTimeMs();    // in table order
// Writes a new header as it stands; returns its key.
int insertStandardHeader(const QVariantMap &header);
void updateStandardHeader(int standardIdMs, const QVariantMap &header);
// The save of the form: one header per year (the store holds a unique index on
// Fyear). Checks and writes in one transaction; 0 (insert) or false (update)
// when another header already holds the year, also when a concurrent save won.
// Throws DbError with the Persian message when a standard time is invalid.
int insertStandardYear(const QVariantMap &header);
bool updateStandardYear(int standardIdMs, const QVariantMap &header);
// Deletes a header together with its day rows, unless timesheet days refer to
// the year or to one of its days: then nothing is deleted, false is returned
// and *referencingDays holds how many. Checked in the delete's transaction.
bool deleteStandardHeader(int standardIdMs, int *referencingDays = nullptr);
// Whether another header (not `exceptKey`) already holds this year.
bool standardYearExists(int fyear, int exceptKey);

// Whether the header has any day row.
bool QryHaveDetayl(int standardIdMs);

const QStringList &standardDayFields();    // the TbStandardTimeDt columns
QList<QVariantList> tbStandardTimeDt(int standardIdMs); // one header's days in table order
int insertStandardDay(const QVariantMap &day); // returns the new key
// A day added by hand: checked and written in one transaction; 0 when its
// header already has a row for that month and day (also after a concurrent add).
int addStandardDay(const QVariantMap &day);
void updateStandardDay(int standardTimeDtId, const QVariantMap &day);
// Deletes a day unless timesheet days refer to it (false, nothing deleted,
// *referencingDays holds how many); checked in the delete's transaction.
bool deleteStandardDay(int standardTimeDtId, int *referencingDays = nullptr);
// Whether the header has a day row for this date other than `exceptKey`.
bool standardDayExists(int standardIdMs, int month, int day, int exceptKey);

// Writes the generated days of a header in one transaction: either the whole
// year is written or nothing is. False (nothing written) when the header
// already has days, also when another process generated them meanwhile (the
// store holds one day per header, month and day). Throws DbError on a store
// failure, for a header that does not exist, and (with the Persian message)
// for an invalid standard time.
bool createStandardDays(int standardIdMs, const StandardHeader &header);

// Marks one day of a year as a holiday with 0:0; false when the year has no such day.
bool markStandardHoliday(int standardIdMs, int month, int day);

} // namespace MasterDataStore

// For the demo database: writes the standard-time header of `jalaliYear` and its
// generated days (as the standard-time form does), then marks the fixed solar
// public holidays by hand as an administrator would (1/1-1/4, 1/12, 1/13, 3/14,
// 3/15, 11/22, 12/29). `firstDayOfYear` is Saturday 1 .. Friday 7. Ordinary days
// get 8:00, Thursdays (the half holiday) 4:00. Returns the header's key. Throws
// DbError when the year already exists, an argument is out of range, or the store fails;
// nothing is left behind then.
int createDemoStandardYear(int jalaliYear, int firstDayOfYear, bool leapYear);
