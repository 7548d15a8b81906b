#include "monthquery.h"
#include "common/persiantext.h"
#include "data/dayfields.h"
#include "reportstore.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

TimeAmount TimeAmount::fromMinutes(qint64 totalMinutes)
{
    return {int(totalMinutes / 60), int(totalMinutes % 60)};
}

namespace {
QString cut(const QString &text, int width) { return text.left(width); }

// Integers as int on both stores (SQLite hands 64-bit values, PostgreSQL the column's type).
QVariant plain(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
        return QVariant(v.toInt());
    default:
        return v;
    }
}

// A running sum of whole minutes that stays "none" until a value arrives.
struct MinuteSum {
    qint64 minutes = 0;
    bool any = false;
    void add(const QVariant &hours, const QVariant &mins)
    {
        if (hours.isNull() && mins.isNull())
            return;
        any = true;
        minutes += hours.toLongLong() * 60 + mins.toLongLong();
    }
    std::optional<TimeAmount> result() const
    {
        return any ? std::optional<TimeAmount>(TimeAmount::fromMinutes(minutes)) : std::nullopt;
    }
};
} // namespace

QVariant DayRow::value(const QString &column) const
{
    const QStringList &cols = MonthQuery::dayColumns();
    for (int i = 0; i < cols.size() && i < values.size(); ++i)
        if (cols.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return values.at(i);
    return {};
}

std::optional<TimeAmount> MonthResult::total(const QString &name) const
{
    const QList<TotalQuantity> &q = MonthQuery::totalQuantities();
    for (int i = 0; i < q.size() && i < totals.size(); ++i)
        if (q.at(i).hourColumn.compare(name, Qt::CaseInsensitive) == 0 ||
            q.at(i).hoursResult.compare(name, Qt::CaseInsensitive) == 0)
            return totals.at(i);
    return std::nullopt;
}

namespace MonthQuery {

const QStringList &dayColumns()
{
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
    auto part = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    return part(year) + QLatin1Char('/') + part(month) + QLatin1Char('/') + part(toDate);
}

ApprovalState approval(const QString &personCode, const QString &year, const QString &month)
{
    return ReportStore::approval(personCode, year, month);
}

MonthResult run(const MonthFilter &filter)
{
    MonthResult result;
    result.filter = filter.normalized();
    const MonthFilter &f = result.filter;
    const QStringList &cols = dayColumns();
    const int nCols = int(cols.size());
    QList<bool> flag(nCols);
    for (int i = 0; i < nCols; ++i)
        flag[i] = isBooleanColumn(cols.at(i));
    const auto place = [&cols](DayPart part) { return int(cols.indexOf(DayFields::column(part))); };
    const int iId = place(DayPart::Id);
    const int iPerson = place(DayPart::Person);
    const int iYear = place(DayPart::Year);
    const int iMonth = place(DayPart::Month);
    const int iDay = place(DayPart::Day);

    const QHash<QString, QString> names = ReportStore::personNames(f.personCode);
    QHash<int, qsizetype> dayIndex;
    {
        Statement q = ReportStore::qryTimeSheet(f);
        while (q.next()) {
            DayRow day;
            day.values.reserve(nCols);
            for (int i = 0; i < nCols; ++i) {
                QVariant v = plain(q.value(i));
                if (flag[i] && !v.isNull())
                    v = QVariant(v.toBool());
                day.values << v;
            }
            day.TimeSheetMsID = day.values.at(iId).toInt();
            day.MyDate = myDate(day.values.at(iYear), day.values.at(iMonth), day.values.at(iDay));
            day.tar_date = DayFields::paddedDate(day.MyDate);
            day.UserName = cut(names.value(day.values.at(iPerson).toString()), 150);
            dayIndex.insert(day.TimeSheetMsID, result.days.size());
            result.days.append(std::move(day));
        }
    }

    QMap<qlonglong, QString> projects; // the month's projects by ProjectDetailID
    if (!result.days.isEmpty()) {
        Statement q = ReportStore::QryTimeSheetDt(f);
        while (q.next()) {
            MonthAllocation a;
            a.TimeSheetDtID = q.value(0).toInt();
            a.TimeSheetMsID = q.value(1).toInt();
            a.ProjectDetailID = plain(q.value(2));
            a.ActivityPartID = plain(q.value(3));
            a.StartHour = plain(q.value(4));
            a.StartMinute = plain(q.value(5));
            a.ProjectTitle = cut(q.value(6).toString(), 50);
            a.ActivityTitel = cut(q.value(8).toString(), 30);
            if (!a.ProjectDetailID.isNull())
                projects.insert(a.ProjectDetailID.toLongLong(), cut(q.value(7).toString(), 50));
            const auto at = dayIndex.constFind(a.TimeSheetMsID);
            if (at != dayIndex.constEnd())
                result.days[*at].allocations.append(std::move(a));
        }
    }
    for (auto it = projects.cbegin(); it != projects.cend(); ++it)
        result.projects.append({QVariant(int(it.key())), it.value()});

    const QList<TotalQuantity> &quantities = totalQuantities();
    QList<MinuteSum> sums(quantities.size());
    QList<QPair<int, int>> at;
    for (const TotalQuantity &t : quantities)
        at.append({int(cols.indexOf(t.hourColumn)), int(cols.indexOf(t.minuteColumn))});
    for (DayRow &day : result.days) {
        MinuteSum daySum;
        for (const MonthAllocation &a : std::as_const(day.allocations))
            daySum.add(a.StartHour, a.StartMinute);
        day.dayTotal = daySum.result();
        for (int i = 0; i < quantities.size(); ++i)
            sums[i].add(day.values.at(at[i].first), day.values.at(at[i].second));
    }
    for (const MinuteSum &s : std::as_const(sums))
        result.totals.append(s.result());

    result.approval = ReportStore::approval(f.personCode, f.year, f.month);
    return result;
}
} // namespace MonthQuery
