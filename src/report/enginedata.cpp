/*
 * Describes the data sources that report templates read: each source has a name, a display name, a
 * caption, and a list of fields with a parallel list of captions. Most sources are built from
 * fixed tables; the day rows and month totals come from the DayFields catalogue. all builds the
 * whole list once, and find looks a source up by its name.
 */
#include "enginedata.h"
#include "data/dayfields.h"

namespace ReportSources {

namespace {
// Fields with their Persian captions, in the order a source lists them.
struct Field {
    // Plain pointers let the field tables be written as static initializer lists; make turns them
    // into QStrings.
    const char *name;
    const char16_t *caption;
};

Info make(const QString &name, const QString &displayName, const QString &caption, std::initializer_list<Field> fields)
{
    // Field names and captions are appended in pairs, so fieldCaptions[i] captions fields[i]; an
    // empty list leaves both lists for the caller to fill.
    Info info{name, displayName, {}, caption, {}};
    for (const Field &f : fields) {
        info.fields << QString::fromLatin1(f.name);
        info.fieldCaptions << QString::fromUtf16(f.caption);
    }
    return info;
}

// The day rows: the stored columns the report reads, any that repeat one of
// them under another name, then the date texts and the person's name.
Info dayRows()
{
    Info info = make(master(), QStringLiteral("plCashDaryaft"), QStringLiteral("روزهای ماه"), {});
    // Adds name and caption together, which keeps the two lists the same length.
    auto add = [&info](const QString &field, const QString &caption) {
        info.fields << field;
        info.fieldCaptions << caption;
    };
    for (const DayFields::Field *f : DayFields::reported())
        add(f->name(), QString::fromUtf16(f->reportCaption));
    // Only fields that carry a report alias add a second entry.
    for (const DayFields::Field &f : DayFields::all())
        if (f.reportAlias)
            add(QString::fromLatin1(f.reportAlias), QString::fromUtf16(f.aliasCaption));
    add(QStringLiteral("MyDate"), QStringLiteral("تاریخ ثبت‌شده"));
    add(QStringLiteral("tar_date"), QStringLiteral("تاریخ"));
    add(QStringLiteral("UserName"), QStringLiteral("نام پرسنل"));
    return info;
}

// The month totals: an hour and a minute field per summed amount.
Info monthTotalRow()
{
    Info info = make(monthTotals(), QStringLiteral("BDEPipeline4"), QStringLiteral("جمع‌های ماه"), {});
    // For each totalled amount, the hour total comes first and then its minute counterpart, so two
    // totalled amounts give four fields in that order.
    for (const DayFields::Field *hours : DayFields::totalled())
        for (const DayFields::Field *f : {hours, &DayFields::ofAmount(hours->amount, true)}) {
            info.fields << QString::fromLatin1(f->totalName);
            info.fieldCaptions << QString::fromUtf16(f->totalCaption);
        }
    return info;
}
} // namespace

QString Info::fieldCaption(const QString &field) const
{
    const qsizetype i = fields.indexOf(field);
    // A field that is not listed, or has no caption at its index, is shown under its own name.
    // With a duplicate name, the first occurrence wins.
    return i >= 0 && i < fieldCaptions.size() ? fieldCaptions.at(i) : field;
}

const QList<Info> &all()
{
    // Built on the first call only; later calls return the same list, so the pointers find returns
    // stay valid for the rest of the program.
    static const QList<Info> sources = {
        dayRows(),
        make(allocations(), QStringLiteral("plCashDaryaft1"), QStringLiteral("تخصیص‌های روز"),
             {{"ProjectTitle", u"نام پروژه"}, {"ActivityTitel", u"شرح تخصیص"}, {"StartHour", u"ساعت"},
              {"StartMinute", u"دقیقه"}, {"TimeSheetDtID", u"شناسهٔ ردیف"}, {"ActivityPartID", u"کد شرح تخصیص"},
              {"ProjectDetailID", u"کد پروژه"}, {"TimeSheetMsID", u"شناسهٔ روز"}}),
        make(projects(), QStringLiteral("BDEPipeline2"), QStringLiteral("پروژه‌های ماه"),
             {{"ProjectTitle", u"مرکز فعالیت"}, {"ProjectDetailID", u"کد پروژه"}}),
        make(dayTotal(), QStringLiteral("plCashDaryaft2"), QStringLiteral("جمع تخصیص روز"),
             {{"sumHour", u"جمع ساعت"}, {"sumMin", u"جمع دقیقه"}}),
        monthTotalRow(),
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
    // Linear search that returns the first source with the name, or nullptr when none has it.
    for (const Info &info : all())
        if (info.name == name)
            return &info;
    return nullptr;
}

}
