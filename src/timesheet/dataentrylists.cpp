/*
 * Builds the timesheet form's pick lists as PersistentQuery objects. Three wrap SQL text, one of
 * them with a bound project-type parameter, and the day list is filled in code from
 * TimesheetStore::dayList. Each setFields entry gives a column's name, caption and width; a fourth
 * value of false marks the columns kept out of view, such as the keys.
 */
#include "dataentrylists.h"
#include "timesheet/timesheetstore.h"

namespace DataEntryLists {

PersistentQuery QrySearchUser()
{
    PersistentQuery q(QStringLiteral("SELECT TbPass.IDPass, TbPass.UserName, TbPass.PersonalID, TbPass.PersonName\n"
                                     "FROM TbPass"));
    // No password column is selected, and without ORDER BY the rows come in whatever order the
    // database returns them.
    q.setFields({
        {QStringLiteral("UserName"), QStringLiteral("نام کاربري"), 20},
        {QStringLiteral("PersonName"), QStringLiteral("نام پرسنلي"), 30},
        {QStringLiteral("PersonalID"), {}, 20},
        {QStringLiteral("IDPass"), {}, 10, false},
    });
    return q;
}

PersistentQuery QrySelectProject()
{
    // The inner join leaves out any project detail whose KindProjectID has no row in KindProjects.
    PersistentQuery q(QStringLiteral(
        "SELECT ProjectDetailes.SahrhFaliat, KindProjects.KindProjectTitle, ProjectDetailes.ProjectDetailID, "
        "ProjectDetailes.KindProjectID\n"
        " ,ProjectDetailes.SharhProject\n"
        "FROM ProjectDetailes INNER JOIN KindProjects ON ProjectDetailes.KindProjectID = KindProjects.KindProjectID"));
    q.setFields({
        {QStringLiteral("SharhProject"), QStringLiteral("نام پروژه"), 50},
        {QStringLiteral("KindProjectTitle"), QStringLiteral("نوع پروژه"), 30},
        {QStringLiteral("SahrhFaliat"), {}, 20, false},
        {QStringLiteral("ProjectDetailID"), {}, 10, false},
        {QStringLiteral("KindProjectID"), {}, 10, false},
    });
    return q;
}

PersistentQuery QrySearchActivityPart(int kindProjectId)
{
    // Only KindProjectID is filtered. CorporationId is read but not compared, so titles of every
    // company for that project type are listed.
    PersistentQuery q(QStringLiteral("SELECT ActivitTitle, ActivityPartID, KindProjectID, CorporationId\n"
                                     "FROM ActivityParts\n"
                                     "where KindProjectID = :KindProjectID"),
                      {{QStringLiteral("KindProjectID"), kindProjectId}});
    q.setFields({
        {QStringLiteral("ActivitTitle"), QStringLiteral("شرح تخصيص"), 50},
        {QStringLiteral("ActivityPartID"), {}, 10, false},
        {QStringLiteral("KindProjectID"), {}, 10, false},
        {QStringLiteral("CorporationId"), {}, 10, false},
    });
    return q;
}

PersistentQuery qryIndexKoli()
{
    PersistentQuery q([] {
        PersistentQuery::Result r;
        // The column names must follow the order in which each row's values are appended below:
        // id, person code, name, year, month, day, padded date.
        r.columns = {QStringLiteral("TimeSheetMsID"), QStringLiteral("PersonalCode"), QStringLiteral("PersonName"),
                     QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("ToDate"),
                     QStringLiteral("PaddedDate")};
        const QList<DayListEntry> days = TimesheetStore::dayList();
        r.rows.reserve(days.size());
        for (const DayListEntry &d : days)
            r.rows.append({d.id, d.personCode, d.personName, d.year, d.month, d.day, d.paddedDate});
        return r;
    });
    q.setFields({
        {QStringLiteral("PersonName"), QStringLiteral("پرسنلي"), 30},
        {QStringLiteral("PaddedDate"), QStringLiteral("تاريخ"), 12},
        {QStringLiteral("TimeSheetMsID"), {}, 10, false},
        {QStringLiteral("PersonalCode"), {}, 20, false},
        {QStringLiteral("Year"), {}, 4, false},
        {QStringLiteral("Month"), {}, 2, false},
        {QStringLiteral("ToDate"), {}, 2, false},
    });
    return q;
}

} // namespace DataEntryLists
