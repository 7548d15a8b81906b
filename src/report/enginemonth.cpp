/*
 * Turns a MonthResult into the ReportData the engine prints, and derives the PDF's title and file
 * name. toReportData starts from dayData's day rows with their allocations and day totals, then
 * adds the hours per project and title, the month's approval row, the project list and the month
 * totals. Hour amounts are stored as real hours beside a zero minutes field, which the expression
 * engine's 'duration' format prints as h:mm. pdfInfo reads the finished data, while pdfFileName
 * needs only the filter.
 */
#include "enginemonth.h"
#include "data/dayfields.h"

#include "calendar/jalalicalendar.h"
#include "engine.h"
#include "monthclose.h"
#include "monthquery.h"
#include "reportstore.h"

#include <QMap>

namespace ReportMonth {

// One row per project and activity title, projects in ascending ID order, each title row carrying
// both its own time and the project's total as split by TimeAmount; allocations with no project
// are left out.
QList<ReportRecord> projectHours(const MonthResult &month)
{
    struct Title {
        QString text;
        qint64 minutes = 0;
    };
    struct Project {
        QString title;
        QMap<QString, Title> titles; // by activity code, then title text
        qint64 minutes = 0;
    };
    QMap<qlonglong, Project> projects;
    for (const DayRow &day : month.days)
        for (const MonthAllocation &a : day.allocations) {
            if (a.ProjectDetailID.isNull())
                continue;
            // The project's title is taken from the last allocation seen for it.
            Project &p = projects[a.ProjectDetailID.toLongLong()];
            p.title = a.ProjectTitle;
            const qint64 m = a.StartHour.toLongLong() * 60 + a.StartMinute.toLongLong();
            // The activity code, zero-padded to twelve digits, leads the key, so the map orders
            // non-negative codes by number and then by title text; one code under two titles keeps
            // two rows.
            const QString key = QStringLiteral("%1|%2")
                                    .arg(a.ActivityPartID.isNull() ? -1 : a.ActivityPartID.toLongLong(), 12, 10, QLatin1Char('0'))
                                    .arg(a.ActivityTitel);
            Title &t = p.titles[key];
            t.text = a.ActivityTitel;
            t.minutes += m;
            p.minutes += m;
        }
    QList<ReportRecord> rows;
    for (auto p = projects.cbegin(); p != projects.cend(); ++p) {
        const TimeAmount total = TimeAmount::fromMinutes(p->minutes);
        bool first = true;
        for (const Title &t : p->titles) {
            const TimeAmount own = TimeAmount::fromMinutes(t.minutes);
            // FirstOfProject is true only on each project's first title row, so a template can
            // print ProjectHour and ProjectMinute once per project.
            rows << ReportRecord{{QStringLiteral("ProjectDetailID"), int(p.key())},
                                 {QStringLiteral("ProjectTitle"), p->title},
                                 {QStringLiteral("ActivityTitel"), t.text},
                                 {QStringLiteral("TitleHour"), own.hours},
                                 {QStringLiteral("TitleMinute"), own.minutes},
                                 {QStringLiteral("ProjectHour"), total.hours},
                                 {QStringLiteral("ProjectMinute"), total.minutes},
                                 {QStringLiteral("FirstOfProject"), first}};
            first = false;
        }
    }
    return rows;
}

namespace {
// Converted to local time before the date is taken, so an approval near midnight gets the local
// day; an invalid time gives empty text.
QString localJalaliDate(const QDateTime &utc)
{
    if (!utc.isValid())
        return QString();
    const TJalaliDate j = GregorianToJalali(fromQDate(utc.toLocalTime().date()));
    return FormatJalaliDate(j.Year, j.Month, j.Day);
}
}

// Without a person, year and month the row stays empty, which the engine counts as no approvals
// row at all; with neither level approved only the two flags are set.
ReportRecord approvals(const MonthResult &month)
{
    const MonthFilter &f = month.filter;
    const ApprovalState &state = month.approval;
    ReportRecord row;
    if (f.personCode.isEmpty() || f.year.isEmpty() || f.month.isEmpty())
        return row;
    row.insert(QStringLiteral("SupervisorApproved"), state.supervisorApproved());
    row.insert(QStringLiteral("ManagerApproved"), state.managerApproved());
    if (!state.supervisorApproved() && !state.managerApproved())
        return row;
    // The change that put each approval in force: the last approving entry of its level.
    QDateTime since[2];
    // Entries are taken in the order history returns them and the last one of each level wins, so
    // a later withdrawal leaves that level's time invalid and its Date empty. Any level other than
    // Supervisor counts as the manager's.
    for (const ApprovalHistoryEntry &e : MonthClose::history(f.personCode, f.year.toInt(), f.month.toInt()))
        since[e.level == ApprovalLevel::Supervisor ? 0 : 1] = e.approved ? e.atUtc : QDateTime();
    auto fill = [&](const QString &prefix, const QString &login, const QDateTime &at) {
        // The name is looked up by the trimmed login and falls back to the login itself, while the
        // Code field keeps the login as stored.
        const QString name = ReportStore::personNames(login.trimmed()).value(login.trimmed());
        row.insert(prefix + QStringLiteral("Code"), login);
        row.insert(prefix + QStringLiteral("Name"), name.isEmpty() ? login : name);
        row.insert(prefix + QStringLiteral("Date"), localJalaliDate(at));
    };
    if (state.supervisorApproved())
        fill(QStringLiteral("Supervisor"), state.supervisor, since[0]);
    if (state.managerApproved())
        fill(QStringLiteral("Manager"), state.manager, since[1]);
    return row;
}

// Month totals pair each quantity of totalQuantities with the total at the same index, skipping
// quantities with no total and stopping at the shorter list.
ReportData toReportData(const MonthResult &month)
{
    ReportData data = dayData(month);
    data.projectHours = projectHours(month);
    data.approvals = approvals(month);
    for (const ProjectRow &p : month.projects)
        data.projects << ReportRecord{{QStringLiteral("ProjectTitle"), p.ProjectTitle},
                                      {QStringLiteral("ProjectDetailID"), p.ProjectDetailID}};
    const QList<TotalQuantity> &quantities = MonthQuery::totalQuantities();
    for (qsizetype i = 0; i < quantities.size() && i < month.totals.size(); ++i) {
        if (!month.totals.at(i))
            continue;
        // Real hours with zero minutes: 450 minutes become 7.5, which the 'duration' format prints
        // as 7:30.
        data.monthTotals.insert(quantities.at(i).hoursResult, month.totals.at(i)->totalMinutes() / 60.0);
        data.monthTotals.insert(quantities.at(i).minutesResult, 0.0);
    }
    return data;
}

ReportData dayData(const MonthResult &month)
{
    ReportData data;
    const QStringList &columns = MonthQuery::dayColumns();
    for (const DayRow &day : month.days) {
        ReportDay out;
        // Columns pair with values by position up to the shorter list; the keys inserted after
        // this loop overwrite any column of the same name.
        for (qsizetype i = 0; i < columns.size() && i < day.values.size(); ++i)
            out.row.insert(columns.at(i), day.values.at(i));
        out.row.insert(DayFields::column(DayPart::Id), day.TimeSheetMsID);
        for (const DayFields::Field &f : DayFields::all())
            if (f.reportAlias)
                out.row.insert(QString::fromLatin1(f.reportAlias), day.value(f.name()));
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
            // Like the month totals, real hours with zero minutes; a day without a total keeps an
            // empty record whose fields evaluate to Null.
            out.total.insert(QStringLiteral("sumHour"), day.dayTotal->totalMinutes() / 60.0);
            out.total.insert(QStringLiteral("sumMin"), 0.0);
        }
        data.days << out;
    }
    return data;
}

// The title gains the person and the month only when every day row holds the same value; the
// person's name is shown unless names differ or are missing, then the code. A field that differs
// between days adds nothing.
PdfInfo pdfInfo(const ReportData &data)
{
    PdfInfo info;
    info.subject = QStringLiteral("گزارش ماهانهٔ کارکرد و تخصیص زمان به پروژه‌ها");
    info.title = QStringLiteral("کارکرد ماهانه");
    if (data.days.isEmpty())
        return info;
    const ReportRecord &first = data.days.first().row;
    auto same = [&](const char *field) {
        const QVariant v = first.value(QString::fromLatin1(field));
        for (const ReportDay &d : data.days)
            if (d.row.value(QString::fromLatin1(field)) != v)
                return QString();
        return v.toString();
    };
    const QString person = same("PersonalCode");
    const QString name = same("UserName");
    const QString year = same("Year");
    const int month = same("Month").toInt();
    if (!person.isEmpty())
        info.title += QStringLiteral(" - ") + (name.isEmpty() ? person : name);
    if (!year.isEmpty() && month >= 1 && month <= 12)
        info.title += QStringLiteral(" - ") + JalaliMonthNames.at(month - 1) + QLatin1Char(' ') + year;
    return info;
}

// Joins the fixed leading word, the person code, the year and the two-digit month with '-',
// leaving out empty parts, so month '3' becomes '03'. Characters Windows forbids in file names,
// and control characters, become '_', so a code 'a/b' gives 'a_b'.
QString pdfFileName(const MonthFilter &filter)
{
    const MonthFilter f = filter.normalized();
    QStringList parts{QStringLiteral("کارکرد")};
    // A person code keeps to what a file name may hold anywhere.
    QString person = f.personCode;
    for (QChar &c : person)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    if (!person.isEmpty())
        parts << person;
    if (!f.year.isEmpty())
        parts << f.year;
    if (!f.month.isEmpty())
        parts << QStringLiteral("%1").arg(f.month.toInt(), 2, 10, QLatin1Char('0'));
    return parts.join(QLatin1Char('-')) + QStringLiteral(".pdf");
}

}
