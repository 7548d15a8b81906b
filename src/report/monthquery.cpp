#include "monthquery.h"
#include "common/persiantext.h"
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
    static const QStringList cols = {
        QStringLiteral("LunchTimeMinute"), QStringLiteral("TimeSheetMsID"), QStringLiteral("PersonalCode"),
        QStringLiteral("EndMinute"), QStringLiteral("MamoriatRoozane"), QStringLiteral("StartMinute"),
        QStringLiteral("EndHour"), QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("ToDate"),
        QStringLiteral("StartHour"), QStringLiteral("HolidayKari"), QStringLiteral("Gheibat"),
        QStringLiteral("LunchTime"), QStringLiteral("Kari"), QStringLiteral("MEstehghaghi"),
        QStringLiteral("MEstelagi"), QStringLiteral("MBeHoghoogh"), QStringLiteral("MSaati"),
        QStringLiteral("MsHour"), QStringLiteral("MsMinute"), QStringLiteral("AmoozeshTime"),
        QStringLiteral("AmoozeshTimeMinute"), QStringLiteral("KarkardHour"), QStringLiteral("KarkardMinute"),
        QStringLiteral("GabelTakhsisHour"), QStringLiteral("GabelTakhsisMinute"), QStringLiteral("StandardHour"),
        QStringLiteral("StandardMinute"), QStringLiteral("EzafekarHour"), QStringLiteral("EzafeKarMinute"),
        QStringLiteral("KasriKarHour"), QStringLiteral("KasriKarMinute"), QStringLiteral("AyabZahabHour"),
        QStringLiteral("AyabZahabMinute"), QStringLiteral("Tozihat"), QStringLiteral("eatLunch"),
        QStringLiteral("eatDinner"), QStringLiteral("HourgheirTakhsis"), QStringLiteral("MinutegheirTakhsis"),
        QStringLiteral("MorakhasiBeinVaghtHour"), QStringLiteral("MorakhasiBeinVaghtMinute"),
        QStringLiteral("MorakhasiBeinVaght"), QStringLiteral("MorakhasiAkharVaghtHour"),
        QStringLiteral("MorakhasiAkharVaghtMinute"), QStringLiteral("MorakhasiAkharVaght"),
        QStringLiteral("EdariHour"), QStringLiteral("EdariMinute"), QStringLiteral("AyabZahab"),
    };
    return cols;
}

bool isBooleanColumn(const QString &column)
{
    static const QStringList flags = {
        QStringLiteral("MamoriatRoozane"), QStringLiteral("HolidayKari"),  QStringLiteral("Gheibat"),
        QStringLiteral("Kari"),            QStringLiteral("MEstehghaghi"), QStringLiteral("MEstelagi"),
        QStringLiteral("MBeHoghoogh"),     QStringLiteral("MSaati"),       QStringLiteral("eatLunch"),
        QStringLiteral("eatDinner"),       QStringLiteral("MorakhasiBeinVaght"),
        QStringLiteral("MorakhasiAkharVaght"), QStringLiteral("AyabZahab"),
    };
    return flags.contains(column, Qt::CaseInsensitive);
}

const QList<GridColumn> &dayGridColumns()
{
    static const QList<GridColumn> cols = {
    {QStringLiteral("tar_date"), QStringLiteral("تاريخ")},
    {QStringLiteral("UserName"), QStringLiteral("کاربر")},
    {QStringLiteral("StartHour"), QStringLiteral("ساعت ورود")},
    {QStringLiteral("StartMinute"), QStringLiteral("دقيقه ورود")},
    {QStringLiteral("EndHour"), QStringLiteral("ساعت خروج")},
    {QStringLiteral("EndMinute"), QStringLiteral("دقيقه خروج")},
    {QStringLiteral("MamoriatRoozane"), QStringLiteral("ماموريت روزانه")},
    {QStringLiteral("HolidayKari"), QStringLiteral("تعطيل کار")},
    {QStringLiteral("Gheibat"), QStringLiteral("غيبت")},
    {QStringLiteral("LunchTime"), QStringLiteral("زمان نهار")},
    {QStringLiteral("Kari"), QStringLiteral("روزکاري")},
    {QStringLiteral("MEstehghaghi"), QStringLiteral("مرخصي استحقاقي")},
    {QStringLiteral("LunchTimeMinute"), QStringLiteral("دقيقه نهار")},
    {QStringLiteral("MEstelagi"), QStringLiteral("مرخصي استعلاجي")},
    {QStringLiteral("MBeHoghoogh"), QStringLiteral("مرخصي بدون حقوق")},
    {QStringLiteral("MSaati"), QStringLiteral("مرخصي ساعتي")},
    {QStringLiteral("MsHour"), QStringLiteral("ساعت مرخصي ")},
    {QStringLiteral("MsMinute"), QStringLiteral("دقيقه مرخصي")},
    {QStringLiteral("AmoozeshTime"), QStringLiteral("ساعت آموزش")},
    {QStringLiteral("AmoozeshTimeMinute"), QStringLiteral("دقيقه آموزش")},
    {QStringLiteral("KarkardHour"), QStringLiteral("ساعت کارکرد")},
    {QStringLiteral("KarkardMinute"), QStringLiteral("دقيقه کارکرد")},
    {QStringLiteral("GabelTakhsisHour"), QStringLiteral("ساعت قابل تخصيص")},
    {QStringLiteral("GabelTakhsisMinute"), QStringLiteral("دقيقه قابل تخصيص")},
    {QStringLiteral("StandardHour"), QStringLiteral("ساعت استاندارد")},
    {QStringLiteral("StandardMinute"), QStringLiteral("دقيقه استاندارد")},
    {QStringLiteral("EzafekarHour"), QStringLiteral("ساعت اضافه کار")},
    {QStringLiteral("EzafeKarMinute"), QStringLiteral("دقيقه اضافه کار")},
    {QStringLiteral("KasriKarHour"), QStringLiteral("ساعت کسري کار")},
    {QStringLiteral("KasriKarMinute"), QStringLiteral("دقيقه کسري کار")},
    {QStringLiteral("AyabZahabHour"), QStringLiteral("ساعت اياب وذهاب")},
    {QStringLiteral("AyabZahabMinute"), QStringLiteral("دقيقه اياب وذهاب")},
    {QStringLiteral("eatLunch"), QStringLiteral("نهار")},
    {QStringLiteral("eatDinner"), QStringLiteral("شام")},
    {QStringLiteral("PersonalCode"), QStringLiteral("کد کاربري")},
    {QStringLiteral("HourgheirTakhsis"), QStringLiteral("ساعت غير تخصيص")},
    {QStringLiteral("MinutegheirTakhsis"), QStringLiteral("دقيقه غير تخصيص")},
    {QStringLiteral("MorakhasiBeinVaght"), QStringLiteral("مرخصي بين وقت")},
    {QStringLiteral("MorakhasiBeinVaghtHour"), QStringLiteral("ساعت مرخصي بين وقت")},
    {QStringLiteral("MorakhasiBeinVaghtMinute"), QStringLiteral("دقيقه مرخصي بين وقت")},
    {QStringLiteral("MorakhasiAkharVaght"), QStringLiteral("مرخصي آخر وقت")},
    {QStringLiteral("MorakhasiAkharVaghtHour"), QStringLiteral("ساعت مرخصي آخروقت")},
    {QStringLiteral("MorakhasiAkharVaghtMinute"), QStringLiteral("دقيقه مرخصي آخر وقت")},
    {QStringLiteral("EdariHour"), QStringLiteral("ساعت ادار ي / ساير")},
    {QStringLiteral("EdariMinute"), QStringLiteral("دقيقه اداري / ساير")},
    {QStringLiteral("AyabZahab"), QStringLiteral("اياب ذهاب")},
    };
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
    static const QList<TotalQuantity> q = {
        {QStringLiteral("MsHour"), QStringLiteral("MsMinute"), QStringLiteral("SumHourMorakhasi"),
         QStringLiteral("SumMinuteMorakhasi")},
        {QStringLiteral("AmoozeshTime"), QStringLiteral("AmoozeshTimeMinute"), QStringLiteral("SumAmozehH"),
         QStringLiteral("SumAmozeshM")},
        {QStringLiteral("KarkardHour"), QStringLiteral("KarkardMinute"), QStringLiteral("SumKarkardH"),
         QStringLiteral("SumKarkardM")},
        {QStringLiteral("GabelTakhsisHour"), QStringLiteral("GabelTakhsisMinute"), QStringLiteral("SumGhabelTakhsisH"),
         QStringLiteral("SumGhabelTakhsism")},
        {QStringLiteral("StandardHour"), QStringLiteral("StandardMinute"), QStringLiteral("SumStaandardH"),
         QStringLiteral("SumStaandardm")},
        {QStringLiteral("EzafekarHour"), QStringLiteral("EzafeKarMinute"), QStringLiteral("SumEzafekarH"),
         QStringLiteral("SumEzafekarm")},
        {QStringLiteral("KasriKarHour"), QStringLiteral("KasriKarMinute"), QStringLiteral("sumKasriKarH"),
         QStringLiteral("sumKasriKarm")},
        {QStringLiteral("AyabZahabHour"), QStringLiteral("AyabZahabMinute"), QStringLiteral("SumAyabZahabH"),
         QStringLiteral("SumAyabZahabm")},
    };
    return q;
}

QString myDate(const QVariant &year, const QVariant &month, const QVariant &toDate)
{
    auto part = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    return part(year) + QLatin1Char('/') + part(month) + QLatin1Char('/') + part(toDate);
}

QString tarDate(const QString &d)
{
    const auto slashAt = [&d](int pos) { return d.size() >= pos && d.at(pos - 1) == QLatin1Char('/'); };
    const QString zero = QStringLiteral("0");
    if (d.size() == 8 && slashAt(5) && slashAt(7))
        return d.left(5) + zero + d.mid(5, 2) + zero + d.mid(7, 1);
    if (d.size() == 9 && slashAt(5) && slashAt(8))
        return d.left(8) + zero + d.mid(8, 1);
    if (d.size() == 9 && slashAt(5) && slashAt(7))
        return d.left(5) + zero + d.mid(5, 4);
    return d;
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
    const int iId = int(cols.indexOf(QStringLiteral("TimeSheetMsID")));
    const int iPerson = int(cols.indexOf(QStringLiteral("PersonalCode")));
    const int iYear = int(cols.indexOf(QStringLiteral("Year")));
    const int iMonth = int(cols.indexOf(QStringLiteral("Month")));
    const int iDay = int(cols.indexOf(QStringLiteral("ToDate")));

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
            day.tar_date = tarDate(day.MyDate);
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
