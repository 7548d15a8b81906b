/*
 * Builds an in-memory ReportData month for the report engine tests, computed entirely from the day
 * number, so every call gives the same data. For each day it fills the day record with start, end,
 * worked, overtime, shortfall and standard times, each split into hour and minute fields. It then
 * adds allocation rows that share out the day's worked minutes, and a day total for days that have
 * allocations. From those allocation rows it derives the project list and the hours per project
 * and title, then sets the approvals record and month totals. When a Totals pointer is passed, it
 * receives the raw minute sums, so a test can check printed values against them.
 */
#pragma once
// A fixed month for the report engine's tests and benchmark: one person,
// Farvardin 1402 (31 days, the first a Tuesday), built the way the report
// query delivers it. Fridays are days off without allocation rows; the other
// days have `allocationsPerDay` rows. The supervisor approved the month.

#include "report/enginedata.h"

#include <QMap>
#include <QString>

namespace EngineFixture {

inline QString personName() { return QStringLiteral("مریم احمدی"); }
inline QString supervisorName() { return QStringLiteral("رضا احمدی"); }
// Indices wrap every three, so project and activity titles rotate through three fixed entries.
inline QString projectTitle(int i)
{
    static const QString titles[] = {QStringLiteral("پروژهٔ پل شمالی"), QStringLiteral("ساختمان اداری ABC-12"),
                                     QStringLiteral("طرح آب‌رسانی")};
    return titles[i % 3];
}
inline QString activityTitle(int i)
{
    static const QString titles[] = {QStringLiteral("طراحی"), QStringLiteral("نظارت"), QStringLiteral("جلسه")};
    return titles[i % 3];
}

// Minute sums gathered while the month is built; days counts every generated day, including days
// off and day 10, not only worked ones.
struct Totals {
    int workedMinutes = 0;
    int overtimeMinutes = 0;
    int allocatedMinutes = 0;
    int days = 0;
};

// Takes the row by value and returns it with the minutes split into whole hours and the rest, so
// callers must reassign the result; 485 minutes become 8 and 5.
inline ReportRecord hoursAndMinutes(const char *hourField, const char *minuteField, int minutes, ReportRecord row)
{
    row.insert(QString::fromLatin1(hourField), minutes / 60);
    row.insert(QString::fromLatin1(minuteField), minutes % 60);
    return row;
}

// Day d (1-based) is a Friday when (d + 3) % 7 == 0: 1402/01/01 is a Tuesday.
inline bool isFriday(int d) { return (d + 3) % 7 == 0; }

// An allocationsPerDay of zero leaves every day without allocation rows and day totals; a dayCount
// below 31 shortens the month.
inline ReportData month(int allocationsPerDay = 3, int dayCount = 31, Totals *totals = nullptr)
{
    ReportData data;
    Totals t;
    // The counter is incremented before each use, so day ids start at 101; each allocation row
    // reuses its day's id.
    int id = 100;
    for (int d = 1; d <= dayCount; ++d) {
        ReportDay day;
        ReportRecord &r = day.row;
        const bool friday = isFriday(d);
        r.insert(QStringLiteral("TimeSheetMsID"), ++id);
        r.insert(QStringLiteral("PersonalCode"), QStringLiteral("m.ahmadi"));
        r.insert(QStringLiteral("UserName"), personName());
        r.insert(QStringLiteral("Year"), QStringLiteral("1402"));
        r.insert(QStringLiteral("Month"), QStringLiteral("1"));
        r.insert(QStringLiteral("ToDate"), QString::number(d));
        r.insert(QStringLiteral("MyDate"), QStringLiteral("1402/1/%1").arg(d));
        r.insert(QStringLiteral("tar_date"), QStringLiteral("1402/01/%1").arg(d, 2, 10, QLatin1Char('0')));
        r.insert(QStringLiteral("MEstehghaghi"), d == 10);
        r.insert(QStringLiteral("MamoriatRoozane"), d == 15);
        r.insert(QStringLiteral("HolidayKari"), friday);
        r.insert(QStringLiteral("Gheibat"), false);
        // Arrival 7:30 + (d % 4) * 10 min, departure 16:00 + (d % 5) * 15 min.
        const int start = friday || d == 10 ? 0 : 7 * 60 + 30 + (d % 4) * 10;
        // Fridays and day 10 get zero for both start and end, so worked stays zero and no
        // allocations follow for them.
        const int end = friday || d == 10 ? 0 : 16 * 60 + (d % 5) * 15;
        // Day 1 runs from 460 to 975 minutes: 975 - 460 - 30 = 485 worked, which gives 5 minutes
        // of overtime and no shortfall. Day 5 gives 960 - 460 - 30 = 470, a shortfall of 10.
        const int worked = end > start ? end - start - 30 : 0; // half an hour of lunch
        const int overtime = qMax(0, worked - 8 * 60);
        r = hoursAndMinutes("StartHour", "StartMinute", start, r);
        r = hoursAndMinutes("EndHour", "EndMinute", end, r);
        r = hoursAndMinutes("KarkardHour", "KarkardMinute", worked, r);
        r = hoursAndMinutes("EzafekarHour", "EzafeKarMinute", overtime, r);
        // Shortfall is counted only on worked days, so day 10 shows none even though its standard
        // time stays at eight hours.
        r = hoursAndMinutes("KasriKarHour", "KasriKarMinute", worked > 0 ? qMax(0, 8 * 60 - worked) : 0, r);
        r = hoursAndMinutes("StandardHour", "StandardMinute", friday ? 0 : 8 * 60, r);
        t.workedMinutes += worked;
        t.overtimeMinutes += overtime;
        ++t.days;
        int allocated = 0;
        if (worked > 0) {
            for (int a = 0; a < allocationsPerDay; ++a) {
                // Every row but the last gets an equal share and the last takes the remainder, so
                // a day's rows always sum to its worked minutes: 485 over three gives 161, 161 and
                // 163.
                const int minutes = a + 1 < allocationsPerDay ? worked / allocationsPerDay
                                                              : worked - allocated;
                // The allocated minutes go into the StartHour and StartMinute fields, which the
                // per-project sum below reads back.
                ReportRecord alloc = hoursAndMinutes("StartHour", "StartMinute", minutes, {});
                alloc.insert(QStringLiteral("ProjectTitle"), projectTitle(a));
                // The activity index shifts with the day, so the same project carries different
                // titles on different days.
                alloc.insert(QStringLiteral("ActivityTitel"), activityTitle(d + a));
                alloc.insert(QStringLiteral("ProjectDetailID"), a + 1);
                alloc.insert(QStringLiteral("TimeSheetMsID"), id);
                day.allocations << alloc;
                allocated += minutes;
            }
        }
        t.allocatedMinutes += allocated;
        // Only days with allocations get a total record. A 485-minute day gets 485 / 60.0, about
        // 8.08 hours, with the minutes column left at zero.
        if (!day.allocations.isEmpty()) {
            // The day total as the query gives it: real hours, and a minutes column of residue.
            day.total.insert(QStringLiteral("sumHour"), allocated / 60.0);
            day.total.insert(QStringLiteral("sumMin"), 0.0);
        }
        data.days << day;
    }
    // At most three projects are listed, even when more rows per day use ProjectDetailID values
    // above three.
    for (int p = 0; p < qMin(allocationsPerDay, 3); ++p)
        data.projects << ReportRecord{{QStringLiteral("ProjectTitle"), projectTitle(p)}, {QStringLiteral("ProjectDetailID"), p + 1}};
    // Hours per project and title, as the month delivers them: project by code, then title.
    QMap<int, QMap<QString, int>> byProject;
    // Each allocation's hour and minute fields are turned back into minutes and summed by project
    // code and activity title; QMap keeps both levels sorted by key.
    for (const ReportDay &day : std::as_const(data.days))
        for (const ReportRecord &a : day.allocations)
            byProject[a.value(QStringLiteral("ProjectDetailID")).toInt()][a.value(QStringLiteral("ActivityTitel")).toString()] +=
                a.value(QStringLiteral("StartHour")).toInt() * 60 + a.value(QStringLiteral("StartMinute")).toInt();
    // The total over all of a project's titles is computed first, because every row of that
    // project carries it.
    for (auto p = byProject.cbegin(); p != byProject.cend(); ++p) {
        int total = 0;
        for (int m : *p)
            total += m;
        // Only the first title row of each project, in the map's title order, is flagged as
        // FirstOfProject.
        bool first = true;
        for (auto t = p->cbegin(); t != p->cend(); ++t) {
            data.projectHours << ReportRecord{{QStringLiteral("ProjectDetailID"), p.key()},
                                              {QStringLiteral("ProjectTitle"), projectTitle(p.key() - 1)},
                                              {QStringLiteral("ActivityTitel"), t.key()},
                                              {QStringLiteral("TitleHour"), t.value() / 60},
                                              {QStringLiteral("TitleMinute"), t.value() % 60},
                                              {QStringLiteral("ProjectHour"), total / 60},
                                              {QStringLiteral("ProjectMinute"), total % 60},
                                              {QStringLiteral("FirstOfProject"), first}};
            first = false;
        }
    }
    // Approved by the supervisor on 1402/02/07; the manager has not approved.
    data.approvals = ReportRecord{{QStringLiteral("SupervisorApproved"), true},
                                  {QStringLiteral("SupervisorCode"), QStringLiteral("r.ahmadi")},
                                  {QStringLiteral("SupervisorName"), supervisorName()},
                                  {QStringLiteral("SupervisorDate"), QStringLiteral("1402/02/07")},
                                  {QStringLiteral("ManagerApproved"), false}};
    // Month totals are real hours from the minute sums, with the minute columns zero, in the same
    // form as the day totals.
    data.monthTotals.insert(QStringLiteral("SumKarkardH"), t.workedMinutes / 60.0);
    data.monthTotals.insert(QStringLiteral("SumKarkardM"), 0.0);
    data.monthTotals.insert(QStringLiteral("SumEzafekarH"), t.overtimeMinutes / 60.0);
    data.monthTotals.insert(QStringLiteral("SumEzafekarm"), 0.0);
    // The caller's Totals is written only when a pointer was given.
    if (totals)
        *totals = t;
    return data;
}

}
