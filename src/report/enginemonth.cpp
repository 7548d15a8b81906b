#include "enginemonth.h"

#include "engine.h"
#include "monthquery.h"
#include "reportfolders.h"
#include "template.h"

#include <stdexcept>

namespace ReportMonth {

ReportData toReportData(const MonthResult &month)
{
    ReportData data;
    const QStringList &columns = MonthQuery::dayColumns();
    for (const DayRow &day : month.days) {
        ReportDay out;
        for (qsizetype i = 0; i < columns.size() && i < day.values.size(); ++i)
            out.row.insert(columns.at(i), day.values.at(i));
        out.row.insert(QStringLiteral("TimeSheetMsID"), day.TimeSheetMsID);
        out.row.insert(QStringLiteral("MyDate"), day.MyDate);
        out.row.insert(QStringLiteral("tar_date"), day.tar_date);
        out.row.insert(QStringLiteral("UserName"), day.UserName);
        for (const MonthAllocation &a : day.allocations) {
            out.allocations << ReportRecord{{QStringLiteral("ProjectTitle"), a.ProjectTitle},
                                            {QStringLiteral("ActivityTitel"), a.ActivityTitel},
                                            {QStringLiteral("StartHour"), a.StartHour},
                                            {QStringLiteral("StartMinute"), a.StartMinute},
                                            {QStringLiteral("TimeSheetDtID"), a.TimeSheetDtID},
                                            {QStringLiteral("ActivityPartID"), a.ActivityPartID},
                                            {QStringLiteral("ProjectDetailID"), a.ProjectDetailID},
                                            {QStringLiteral("TimeSheetMsID"), a.TimeSheetMsID}};
        }
        // The day's own total, bound to the day being printed.
        if (day.dayTotal) {
            out.total.insert(QStringLiteral("sumHour"), day.dayTotal->totalMinutes() / 60.0);
            out.total.insert(QStringLiteral("sumMin"), 0.0);
        }
        data.days << out;
    }
    for (const ProjectRow &p : month.projects)
        data.projects << ReportRecord{{QStringLiteral("ProjectTitle"), p.ProjectTitle},
                                      {QStringLiteral("ProjectDetailID"), p.ProjectDetailID}};
    const QList<TotalQuantity> &quantities = MonthQuery::totalQuantities();
    for (qsizetype i = 0; i < quantities.size() && i < month.totals.size(); ++i) {
        if (!month.totals.at(i))
            continue;
        data.monthTotals.insert(quantities.at(i).hoursResult, month.totals.at(i)->totalMinutes() / 60.0);
        data.monthTotals.insert(quantities.at(i).minutesResult, 0.0);
    }
    return data;
}

void writePdf(const MonthResult &month, const QString &fileName)
{
    const ReportTemplate report =
        TemplateIO::read(ReportFolders::ReportFileName(QString::fromLatin1(kTimeSheetReportFile)));
    const ReportData data = toReportData(month);
    QString error;
    if (!ReportEngine(report, data).writePdf(fileName, &error))
        throw std::runtime_error(error.toStdString());
}

}
