#pragma once
// The pick lists of the timesheet form, in the shape the search-and-pick
// dialog takes (dialogs/persistentquery.h): persons, projects, the allocation
// titles of one project type, and the stored days. Each is read afresh when
// the form reopens it.

#include "dialogs/persistentquery.h"

namespace DataEntryLists {
// QrySearchUser: user name, person name and personal number shown; the row
// identifier IDPass is the key. The password column is not read at all.
PersistentQuery QrySearchUser();
// QrySelectProject: project name and type title shown; ProjectDetailID is the key.
PersistentQuery QrySelectProject();
// QrySearchActivityPart: the titles of one project type (of every company);
// ActivityPartID is the key.
PersistentQuery QrySearchActivityPart(int kindProjectId);
// qryIndexKoli: every stored day in identifier order, listed by person name and
// padded date ("1394/02/05"); TimeSheetMsID is the key.
PersistentQuery qryIndexKoli();
}
