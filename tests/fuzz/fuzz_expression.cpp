// The expressions of a template's texts: any text parsed, and what parses
// evaluated over a small month in every band's kind of scope, in every format.
#include "tst_engine_fixture.h"

#include "report/engineexpr.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ReportData month = EngineFixture::month(2, 9);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ReportExpr::Parsed parsed;
    try {
        parsed = ReportExpr::parse(text);
    } catch (const ReportExpr::Error &) {
        return 0;
    }
    QList<int> allDays;
    QList<QPair<int, int>> allAllocs;
    for (int d = 0; d < month.days.size(); ++d) {
        allDays << d;
        for (int a = 0; a < month.days.at(d).allocations.size(); ++a)
            allAllocs << qMakePair(d, a);
    }
    // A day band (its own rows), a summary (every row, the first day current),
    // a project row, and a band over no data at all.
    QList<ReportExpr::Context> contexts;
    ReportExpr::Context day;
    day.data = &month;
    day.day = 1;
    day.alloc = 0;
    day.page = 1;
    day.pages = 2;
    day.scopeDays = {1};
    for (int a = 0; a < month.days.at(1).allocations.size(); ++a)
        day.scopeAllocs << qMakePair(1, a);
    contexts << day;
    ReportExpr::Context summary = day;
    summary.day = 0;
    summary.alloc = -1;
    summary.scopeDays = allDays;
    summary.scopeAllocs = allAllocs;
    contexts << summary;
    ReportExpr::Context project = summary;
    project.project = int(month.projects.size()) - 1;
    contexts << project;
    static const ReportData empty;
    ReportExpr::Context none;
    none.data = &empty;
    contexts << none;
    for (const ReportExpr::Context &c : contexts)
        for (const QString &format : {QString(), QStringLiteral("number"), QStringLiteral("duration"), QStringLiteral("date")})
            ReportExpr::render(parsed, c, format, c.page == 1);
    return 0;
}
