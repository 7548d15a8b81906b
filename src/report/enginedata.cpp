#include "enginedata.h"

namespace ReportSources {

namespace {
// Fields with their Persian captions, in the order a source lists them.
struct Field {
    const char *name;
    const char16_t *caption;
};

Info make(const QString &name, const QString &displayName, const QString &caption, std::initializer_list<Field> fields)
{
    Info info{name, displayName, {}, caption, {}};
    for (const Field &f : fields) {
        info.fields << QString::fromLatin1(f.name);
        info.fieldCaptions << QString::fromUtf16(f.caption);
    }
    return info;
}
}

QString Info::fieldCaption(const QString &field) const
{
    const qsizetype i = fields.indexOf(field);
    return i >= 0 && i < fieldCaptions.size() ? fieldCaptions.at(i) : field;
}

const QList<Info> &all()
{
    static const QList<Info> sources = {
        make(master(), QStringLiteral("plCashDaryaft"), QStringLiteral("روزهای ماه"),
             {{"LunchTimeMinute", u"دقیقهٔ ناهار"}, {"TimeSheetMsID", u"شناسهٔ روز"}, {"PersonalCode", u"کد کاربری"},
              {"EndMinute", u"دقیقهٔ خروج"}, {"MamoriatRoozane", u"ماموریت روزانه"}, {"StartMinute", u"دقیقهٔ ورود"},
              {"EndHour", u"ساعت خروج"}, {"Year", u"سال"}, {"Month", u"ماه"}, {"ToDate", u"روز ماه"},
              {"StartHour", u"ساعت ورود"}, {"HolidayKari", u"کار در تعطیل"}, {"Gheibat", u"غیبت"},
              {"LunchTime", u"ساعت ناهار"}, {"Kari", u"روز کاری"}, {"MEstehghaghi", u"مرخصی استحقاقی"},
              {"MEstelagi", u"مرخصی استعلاجی"}, {"MBeHoghoogh", u"مرخصی بدون حقوق"}, {"MSaati", u"مرخصی ساعتی"},
              {"MsHour", u"ساعت مرخصی اول وقت"}, {"MsMinute", u"دقیقهٔ مرخصی اول وقت"}, {"AmoozeshTime", u"ساعت آموزش"},
              {"AmoozeshTimeMinute", u"دقیقهٔ آموزش"}, {"KarkardHour", u"ساعت کارکرد"}, {"KarkardMinute", u"دقیقهٔ کارکرد"},
              {"GabelTakhsisHour", u"ساعت قابل تخصیص"}, {"GabelTakhsisMinute", u"دقیقهٔ قابل تخصیص"},
              {"StandardHour", u"ساعت موظف"}, {"StandardMinute", u"دقیقهٔ موظف"}, {"EzafekarHour", u"ساعت اضافه‌کار"},
              {"EzafeKarMinute", u"دقیقهٔ اضافه‌کار"}, {"KasriKarHour", u"ساعت کسر کار"}, {"KasriKarMinute", u"دقیقهٔ کسر کار"},
              {"AyabZahabHour", u"ساعت ایاب و ذهاب"}, {"AyabZahabMinute", u"دقیقهٔ ایاب و ذهاب"}, {"Tozihat", u"توضیحات"},
              {"eatLunch", u"ناهار"}, {"eatDinner", u"شام"}, {"HourgheirTakhsis", u"ساعت غیرقابل تخصیص"},
              {"MinutegheirTakhsis", u"دقیقهٔ غیرقابل تخصیص"}, {"MorakhasiBeinVaghtHour", u"ساعت مرخصی بین وقت"},
              {"MorakhasiBeinVaghtMinute", u"دقیقهٔ مرخصی بین وقت"}, {"MorakhasiBeinVaght", u"مرخصی بین وقت"},
              {"MorakhasiAkharVaghtHour", u"ساعت مرخصی آخر وقت"}, {"MorakhasiAkharVaghtMinute", u"دقیقهٔ مرخصی آخر وقت"},
              {"MorakhasiAkharVaght", u"مرخصی آخر وقت"}, {"EdariHour", u"ساعت اداری و سایر"},
              {"EdariMinute", u"دقیقهٔ اداری و سایر"}, {"AyabZahab", u"ایاب و ذهاب"}, {"Expr1000", u"ستون تکراری ناهار"},
              {"MyDate", u"تاریخ ثبت‌شده"}, {"tar_date", u"تاریخ"}, {"UserName", u"نام پرسنل"}}),
        make(allocations(), QStringLiteral("plCashDaryaft1"), QStringLiteral("تخصیص‌های روز"),
             {{"ProjectTitle", u"نام پروژه"}, {"ActivityTitel", u"شرح تخصیص"}, {"StartHour", u"ساعت"},
              {"StartMinute", u"دقیقه"}, {"TimeSheetDtID", u"شناسهٔ ردیف"}, {"ActivityPartID", u"کد شرح تخصیص"},
              {"ProjectDetailID", u"کد پروژه"}, {"TimeSheetMsID", u"شناسهٔ روز"}}),
        make(projects(), QStringLiteral("BDEPipeline2"), QStringLiteral("پروژه‌های ماه"),
             {{"ProjectTitle", u"مرکز فعالیت"}, {"ProjectDetailID", u"کد پروژه"}}),
        make(dayTotal(), QStringLiteral("plCashDaryaft2"), QStringLiteral("جمع تخصیص روز"),
             {{"sumHour", u"جمع ساعت"}, {"sumMin", u"جمع دقیقه"}}),
        make(monthTotals(), QStringLiteral("BDEPipeline4"), QStringLiteral("جمع‌های ماه"),
             {{"SumHourMorakhasi", u"مرخصی ساعتی (ساعت)"}, {"SumMinuteMorakhasi", u"مرخصی ساعتی (دقیقه)"},
              {"SumAmozehH", u"آموزش (ساعت)"}, {"SumAmozeshM", u"آموزش (دقیقه)"}, {"SumKarkardH", u"کارکرد (ساعت)"},
              {"SumKarkardM", u"کارکرد (دقیقه)"}, {"SumGhabelTakhsisH", u"قابل تخصیص (ساعت)"},
              {"SumGhabelTakhsism", u"قابل تخصیص (دقیقه)"}, {"SumStaandardH", u"موظفی (ساعت)"},
              {"SumStaandardm", u"موظفی (دقیقه)"}, {"SumEzafekarH", u"اضافه‌کار (ساعت)"}, {"SumEzafekarm", u"اضافه‌کار (دقیقه)"},
              {"sumKasriKarH", u"کسر کار (ساعت)"}, {"sumKasriKarm", u"کسر کار (دقیقه)"},
              {"SumAyabZahabH", u"ایاب و ذهاب (ساعت)"}, {"SumAyabZahabm", u"ایاب و ذهاب (دقیقه)"}}),
        make(projectHours(), QStringLiteral("ppProjectHours"), QStringLiteral("ساعات پروژه‌ها"),
             {{"ProjectDetailID", u"کد پروژه"}, {"ProjectTitle", u"نام پروژه"}, {"ActivityTitel", u"شرح تخصیص"},
              {"TitleHour", u"ساعت تخصیص"}, {"TitleMinute", u"دقیقهٔ تخصیص"}, {"ProjectHour", u"ساعت پروژه"},
              {"ProjectMinute", u"دقیقهٔ پروژه"}, {"FirstOfProject", u"نخستین ردیف پروژه"}}),
        make(approvals(), QStringLiteral("ppApprovals"), QStringLiteral("تأییدهای ماه"),
             {{"SupervisorApproved", u"تأیید سرپرست"}, {"SupervisorCode", u"کد کاربری سرپرست"},
              {"SupervisorName", u"نام سرپرست"}, {"SupervisorDate", u"تاریخ تأیید سرپرست"},
              {"ManagerApproved", u"تأیید مدیر"}, {"ManagerCode", u"کد کاربری مدیر"}, {"ManagerName", u"نام مدیر"},
              {"ManagerDate", u"تاریخ تأیید مدیر"}}),
    };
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
