#pragma once
// The day search list of the timesheet form (F3): every stored day with its
// person's name and its padded date, newest first, read a page at a time.
//
// Fields, as the form shows them: PersonName (TbPass.PersonName of the day's
// PersonalCode, empty when unknown), PaddedDate ("1402/01/05", as
// DayFields::paddedDate pads it) and TimeSheetMsID, the hidden key.
//
// Each page is one statement: the search texts go into its WHERE clause as
// bound values, so a search reads only the rows it lists. The texts follow
// SearchTerm exactly: the person names are few, so they are read once per open
// and folded here (a name text becomes the list of persons whose folded name
// passes it); the date text is compared with the padded date as the store
// computes it (dates hold ASCII digits and slashes, which folding keeps).
//
// Orders: identifier descending by default; by PersonName in Persian collation
// and by PaddedDate numerically (year, month, day), equal values newest first.
// A sorted list is read group by group (the days of persons of one name, the
// days of one month), each group through its index, so a page of a sorted
// list never sorts the whole store.

#include "data/persistentquery.h"

namespace DaySearch {
// Rows of a page of the list.
constexpr int kPageSize = 200;

// The list as a paged query (PersistentQuery::paged).
PersistentQuery list(int pageSize = kPageSize);
} // namespace DaySearch
