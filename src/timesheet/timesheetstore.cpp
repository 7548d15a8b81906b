#include "timesheetstore.h"
#include "data/database.h"

#include <QSqlQuery>

bool TimesheetStore::isCommuteTitle(const QString &activityPartId)
{
    QSqlQuery q = Database::run(QStringLiteral("SELECT ActivityPartID, IsAyabZahab\n"
                                               "FROM ActivityParts\n"
                                               "where  ActivityPartID= :ActivityPartID and IsAyabZahab =  True"),
                                {{QStringLiteral("ActivityPartID"), activityPartId}});
    return q.next();
}
