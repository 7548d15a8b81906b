// The report engine: a PDF of a 31-day month with 3 allocation rows a day and
// the month chart in its summary, from
// reading the default template to the closed file (target: 200 ms), the layout
// pass alone, and the first run (fonts loaded) apart from the warm runs.
// Usage: bench_engine [PDF-to-keep]
#include "../tests/report/tst_engine_fixture.h"
#include "report/engine.h"
#include "report/template.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString templateFile = QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm");
    const ReportData data = EngineFixture::month(3, 31);
    QTemporaryDir dir;
    const QString pdf = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("month.pdf"));

    auto once = [&] {
        const ReportTemplate t = TemplateIO::read(templateFile);
        ReportEngine engine(t, data);
        if (!engine.writePdf(pdf))
            std::fprintf(stderr, "could not write %s\n", qPrintable(pdf));
    };
    QElapsedTimer timer;
    timer.start();
    once();
    const double first = timer.nsecsElapsed() / 1e6;
    QList<double> runs;
    for (int i = 0; i < 10; ++i) {
        timer.restart();
        once();
        runs << timer.nsecsElapsed() / 1e6;
    }
    std::sort(runs.begin(), runs.end());
    const ReportTemplate t = TemplateIO::read(templateFile);
    ReportEngine engine(t, data);
    timer.restart();
    int pages = 0;
    for (int i = 0; i < 10; ++i)
        pages = int(engine.render().size());
    const double layout = timer.nsecsElapsed() / 1e6 / 10;
    std::printf("PDF, 31 days x 3 allocations, %d pages: first %.1f ms, median %.1f ms, worst %.1f ms (target 200)\n",
                pages, first, runs.at(runs.size() / 2), runs.last());
    std::printf("layout and texts only: %.2f ms\n", layout);
    return 0;
}
