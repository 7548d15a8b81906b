#pragma once
// The statements of the timesheet form.

#include <QString>

namespace TimesheetStore {
// The commute-title lookup of the day computation: true when the allocation
// title's IsAyabZahab flag is set. The identifier is passed as text, as the
// grid holds it. Throws DbError.
bool isCommuteTitle(const QString &activityPartId);
}
