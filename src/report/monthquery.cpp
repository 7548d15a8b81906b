/*
 * Builds a month's result. run() normalizes the filter and reads the day rows from
 * ReportStore::qryTimeSheet into DayRow values, in the order of dayColumns(). It then reads the
 * allocation rows and attaches them to their days by TimeSheetMsID, collecting project and
 * activity titles on the way. After that it sums each day's allocations and each total quantity as
 * whole minutes, and reads the approval row. The column lists and the DayLayout of positions are
 * statics built once from DayFields, so DayRow::value and MonthResult::total follow the same
 * orders that run() used to fill values and totals.
 */
#include "monthquery.h"
#include "common/persiantext.h"
#include "data/dayfields.h"
#include "reportstore.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

TimeAmount TimeAmount::fromMinutes(qint64 totalMinutes)
{
    // Integer division truncates toward zero, so 135 gives 2 and 15 while -75 gives -1 and -15,
    // both negative.
    return {int(totalMinutes / 60), int(totalMinutes % 60)};
}

namespace {
QString cut(const QString &text, int width) { return text.left(width); }

// A stored value as the month keeps it: integers as int on both stores
// (SQLite hands 64-bit values, PostgreSQL the column's type), null as an
// invalid value.
QVariant kept(const Statement &q, int index)
{
    QVariant v = q.plainValue(index);
    // Only the 64-bit and unsigned integer types are narrowed; other types pass through, so the
    // Int checks in run() match stored integers from either store.
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return QVariant(v.toInt());
    default:
        return v;
    }
}

qint64 wholeNumber(const QVariant &v)
{
    // An Int is read straight from the variant's storage; any other type goes through toLongLong,
    // which gives 0 for null.
    return v.typeId() == QMetaType::Int ? *static_cast<const int *>(v.constData()) : v.toLongLong();
}

// A running sum of whole minutes that stays "none" until a value arrives.
struct MinuteSum {
    qint64 minutes = 0;
    bool any = false;
    void add(const QVariant &hours, const QVariant &mins)
    {
        // A pair with both halves null is no entry, so only-null days leave the sum at none; one
        // null half counts as 0, so hours 2 with null minutes adds 120.
        if (hours.isNull() && mins.isNull())
            return;
        any = true;
        minutes += wholeNumber(hours) * 60 + wholeNumber(mins);
    }
    std::optional<TimeAmount> result() const
    {
        // Adding (1, 50) and then (0, 20) gives 130 minutes, which is returned as 2 hours and 10
        // minutes.
        return any ? std::optional<TimeAmount>(TimeAmount::fromMinutes(minutes)) : std::nullopt;
    }
};

// Where the month finds what it computes in a day row, worked out once.
struct DayLayout {
    QList<bool> flag; // per day column: held as bool
    // Indexes into dayColumns(); indexOf gives -1 when a part's column is not among the reported
    // ones.
    int id = -1, person = -1, year = -1, month = -1, day = -1;
    QList<QPair<int, int>> totals; // per total quantity: its hour and minute columns
};

const DayLayout &dayLayout()
{
    static const DayLayout layout = [] {
        DayLayout l;
        const QStringList &cols = MonthQuery::dayColumns();
        for (const QString &c : cols)
            l.flag << MonthQuery::isBooleanColumn(c);
        const auto place = [&cols](DayPart part) { return int(cols.indexOf(DayFields::column(part))); };
        l.id = place(DayPart::Id);
        l.person = place(DayPart::Person);
        l.year = place(DayPart::Year);
        l.month = place(DayPart::Month);
        l.day = place(DayPart::Day);
        for (const TotalQuantity &t : MonthQuery::totalQuantities())
            l.totals.append({int(cols.indexOf(t.hourColumn)), int(cols.indexOf(t.minuteColumn))});
        return l;
    }();
    return layout;
}
} // namespace

QVariant DayRow::value(const QString &column) const
{
    const QStringList &cols = MonthQuery::dayColumns();
    // The bound on values.size() makes a shorter values list give null instead of reading past its
    // end.
    for (int i = 0; i < cols.size() && i < values.size(); ++i)
        if (cols.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return values.at(i);
    return {};
}

std::optional<TimeAmount> MonthResult::total(const QString &name) const
{
    const QList<TotalQuantity> &q = MonthQuery::totalQuantities();
    // The index is shared with totals, so either the hour column or the printed hours name finds
    // the same entry.
    for (int i = 0; i < q.size() && i < totals.size(); ++i)
        if (q.at(i).hourColumn.compare(name, Qt::CaseInsensitive) == 0 ||
            q.at(i).hoursResult.compare(name, Qt::CaseInsensitive) == 0)
            return totals.at(i);
    return std::nullopt;
}

namespace MonthQuery {

const QStringList &dayColumns()
{
    // The order of DayFields::reported() fixes the order of DayRow::values and of the positions
    // run() reads from the query.
    static const QStringList cols = [] {
        QStringList out;
        for (const DayFields::Field *f : DayFields::reported())
            out << f->name();
        return out;
    }();
    return cols;
}

bool isBooleanColumn(const QString &column)
{
    const DayFields::Field *f = DayFields::byColumn(column);
    return f && f->type == Schema::ColumnType::Boolean;
}

const QList<GridColumn> &dayGridColumns()
{
    static const QList<GridColumn> cols = [] {
        // These two computed columns lead the grid and are not in dayColumns(); run() fills them
        // on each DayRow.
        QList<GridColumn> out = {{QStringLiteral("tar_date"), QStringLiteral("تاريخ")},
                                 {QStringLiteral("UserName"), QStringLiteral("کاربر")}};
        for (const DayFields::Field *f : DayFields::listed())
            out.append({f->name(), QString::fromUtf16(f->gridCaption)});
        return out;
    }();
    return cols;
}

const QList<GridColumn> &allocationGridColumns()
{
    static const QList<GridColumn> cols = {
        {QStringLiteral("ProjectTitle"), QStringLiteral("نام پروژه")},
        {QStringLiteral("ActivityTitel"), QStringLiteral("شرح تخصيص")},
        {QStringLiteral("StartHour"), QStringLiteral("ساعت")},
        {QStringLiteral("StartMinute"), QStringLiteral("دقيقه")},
    };
    return cols;
}

const QList<TotalQuantity> &totalQuantities()
{
    static const QList<TotalQuantity> q = [] {
        QList<TotalQuantity> out;
        for (const DayFields::Field *hours : DayFields::totalled()) {
            const DayFields::Field &minutes = DayFields::ofAmount(hours->amount, true);
            out.append({hours->name(), minutes.name(), QString::fromLatin1(hours->totalName),
                        QString::fromLatin1(minutes.totalName)});
        }
        return out;
    }();
    return q;
}

QString myDate(const QVariant &year, const QVariant &month, const QVariant &toDate)
{
    // A null part gives empty text, but both separators stay: year 1405, null month and day 5
    // yield "1405//5".
    auto part = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    const QString y = part(year), m = part(month), d = part(toDate);
    QString out;
    out.reserve(y.size() + m.size() + d.size() + 2);
    out.append(y).append(QLatin1Char('/')).append(m).append(QLatin1Char('/')).append(d);
    return out;
}

ApprovalState approval(const QString &personCode, const QString &year, const QString &month)
{
    return ReportStore::approval(personCode, year, month);
}

MonthResult run(const MonthFilter &filter)
{
    MonthResult result;
    // The store queries receive the normalized filter, so a month given as "07" and one given as
    // "7" read the same rows.
    result.filter = filter.normalized();
    const MonthFilter &f = result.filter;
    const DayLayout &at = dayLayout();
    const int nCols = int(at.flag.size());
    const QList<TotalQuantity> &quantities = totalQuantities();
    QList<MinuteSum> sums(quantities.size());

    const QHash<QString, QString> names = ReportStore::personNames(f.personCode);
    // Holds positions in result.days rather than pointers, since emplaceBack may move the list's
    // elements.
    QHash<int, qsizetype> dayIndex;
    {
        // A month is mostly one person's: the name is looked up once per person in a row.
        QString person, userName;
        bool named = false;
        Statement q = ReportStore::qryTimeSheet(f);
        while (q.next()) {
            DayRow &day = result.days.emplaceBack();
            day.values.reserve(nCols);
            for (int i = 0; i < nCols; ++i) {
                QVariant v = kept(q, i);
                if (at.flag[i] && !v.isNull())
                    v = QVariant(v.typeId() == QMetaType::Int ? *static_cast<const int *>(v.constData()) != 0
                                                              : v.toBool());
                day.values.append(std::move(v));
            }
            day.TimeSheetMsID = day.values.at(at.id).toInt();
            day.MyDate = myDate(day.values.at(at.year), day.values.at(at.month), day.values.at(at.day));
            day.tar_date = DayFields::paddedDate(day.MyDate);
            const QString code = day.values.at(at.person).toString();
            // Consecutive rows of the same person reuse the name; named forces a lookup on the
            // first row even when its code is empty.
            if (!named || code != person) {
                person = code;
                userName = cut(names.value(code), 150);
                named = true;
            }
            day.UserName = userName;
            // A repeated TimeSheetMsID replaces the earlier position, so its allocations go to the
            // later row.
            dayIndex.insert(day.TimeSheetMsID, result.days.size() - 1);
            for (int i = 0; i < quantities.size(); ++i)
                sums[i].add(day.values.at(at.totals[i].first), day.values.at(at.totals[i].second));
        }
    }

    QMap<qlonglong, QString> projects; // the month's projects by ProjectDetailID
    // Every row of a project (or an activity) repeats the same joined titles:
    // they are decoded once per project and activity of the month.
    struct ProjectTitles {
        QString shown;  // SharhProject, for the allocation rows
        QString listed; // SahrhFaliat, for the project list
    };
    QHash<int, ProjectTitles> projectTitles;
    QHash<int, QString> activities; // ActivitTitle by ActivityPartID, likewise
    // With no listed day the allocation query is skipped, which leaves projects empty and every
    // day total at none.
    if (!result.days.isEmpty()) {
        Statement q = ReportStore::QryTimeSheetDt(f);
        // The rows come by day: the day of the last row is looked up once.
        int lastDay = 0;
        DayRow *day = nullptr;
        while (q.next()) {
            MonthAllocation a;
            a.TimeSheetDtID = int(q.integer(0));
            a.TimeSheetMsID = int(q.integer(1));
            a.ProjectDetailID = kept(q, 2);
            a.ActivityPartID = kept(q, 3);
            a.StartHour = kept(q, 4);
            a.StartMinute = kept(q, 5);
            // Only Int ids are cached; any other non-null id has its titles cut again for each
            // row.
            if (a.ProjectDetailID.typeId() == QMetaType::Int) {
                const int id = *static_cast<const int *>(a.ProjectDetailID.constData());
                auto t = projectTitles.constFind(id);
                if (t == projectTitles.constEnd())
                    t = projectTitles.insert(id, {cut(q.text(6), 50), cut(q.text(7), 50)});
                a.ProjectTitle = t->shown;
                // The QMap drops repeated ids and keeps them ascending, which gives the project
                // list its order.
                projects.insert(id, t->listed);
            } else {
                a.ProjectTitle = cut(q.text(6), 50);
                // An allocation with a null project keeps its title but adds nothing to the
                // project list.
                if (!a.ProjectDetailID.isNull())
                    projects.insert(a.ProjectDetailID.toLongLong(), cut(q.text(7), 50));
            }
            if (a.ActivityPartID.typeId() == QMetaType::Int) {
                const int id = *static_cast<const int *>(a.ActivityPartID.constData());
                auto t = activities.constFind(id);
                if (t == activities.constEnd())
                    t = activities.insert(id, cut(q.text(8), 30));
                a.ActivityTitel = *t;
            } else {
                a.ActivityTitel = cut(q.text(8), 30);
            }
            // The lookup runs only when TimeSheetMsID changes; rows of a day that is not listed
            // find no day and are dropped.
            if (!day || a.TimeSheetMsID != lastDay) {
                const auto found = dayIndex.constFind(a.TimeSheetMsID);
                day = found == dayIndex.constEnd() ? nullptr : &result.days[*found];
                lastDay = a.TimeSheetMsID;
            }
            if (day)
                day->allocations.append(std::move(a));
        }
    }
    for (auto it = projects.cbegin(); it != projects.cend(); ++it)
        result.projects.append({QVariant(int(it.key())), it.value()});

    for (DayRow &day : result.days) {
        MinuteSum daySum;
        for (const MonthAllocation &a : std::as_const(day.allocations))
            daySum.add(a.StartHour, a.StartMinute);
        day.dayTotal = daySum.result();
    }
    for (const MinuteSum &s : std::as_const(sums))
        result.totals.append(s.result());

    result.approval = ReportStore::approval(f.personCode, f.year, f.month);
    return result;
}
} // namespace MonthQuery
