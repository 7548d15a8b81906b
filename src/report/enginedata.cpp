#include "enginedata.h"

namespace ReportSources {

const QList<Info> &all()
{
    static const QList<Info> sources = [] {
        auto split = [](const char *names) { return QString::fromLatin1(names).split(QLatin1Char(' ')); };
        return QList<Info>{
            {master(), QStringLiteral("plCashDaryaft"),
             split("LunchTimeMinute TimeSheetMsID PersonalCode EndMinute MamoriatRoozane StartMinute EndHour Year "
                   "Month ToDate StartHour HolidayKari Gheibat LunchTime Kari MEstehghaghi MEstelagi MBeHoghoogh "
                   "MSaati MsHour MsMinute AmoozeshTime AmoozeshTimeMinute KarkardHour KarkardMinute "
                   "GabelTakhsisHour GabelTakhsisMinute StandardHour StandardMinute EzafekarHour EzafeKarMinute "
                   "KasriKarHour KasriKarMinute AyabZahabHour AyabZahabMinute Tozihat eatLunch eatDinner "
                   "HourgheirTakhsis MinutegheirTakhsis MorakhasiBeinVaghtHour MorakhasiBeinVaghtMinute "
                   "MorakhasiBeinVaght MorakhasiAkharVaghtHour MorakhasiAkharVaghtMinute MorakhasiAkharVaght "
                   "EdariHour EdariMinute AyabZahab Expr1000 MyDate tar_date UserName")},
            {allocations(), QStringLiteral("plCashDaryaft1"),
             split("ProjectTitle ActivityTitel StartHour StartMinute TimeSheetDtID ActivityPartID ProjectDetailID "
                   "TimeSheetMsID")},
            {projects(), QStringLiteral("BDEPipeline2"), split("ProjectTitle ProjectDetailID")},
            {dayTotal(), QStringLiteral("plCashDaryaft2"), split("sumHour sumMin")},
            {monthTotals(), QStringLiteral("BDEPipeline4"),
             split("SumHourMorakhasi SumMinuteMorakhasi SumAmozehH SumAmozeshM SumKarkardH SumKarkardM "
                   "SumGhabelTakhsisH SumGhabelTakhsism SumStaandardH SumStaandardm SumEzafekarH SumEzafekarm "
                   "sumKasriKarH sumKasriKarm SumAyabZahabH SumAyabZahabm")},
        };
    }();
    return sources;
}

const Info *find(const QString &name)
{
    for (const Info &info : all())
        if (info.name == name)
            return &info;
    return nullptr;
}

}
