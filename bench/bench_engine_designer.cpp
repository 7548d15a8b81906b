// Opening the report designer on the default template, from reading the file
// to the window shown with its live preview drawn (target: 300 ms). Also saves
// a picture of the window when given a PNG path.
// Usage: bench_engine_designer [window.png]
#include "../tests/report/tst_engine_fixture.h"
#include "common/ui/application.h"
#include "report/template.h"
#include "report/ui/designer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // leave the user's preferences alone
    QApplication app(argc, argv);
    DorvApplication::setupLook();
    const QString file = QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm");
    const ReportData data = EngineFixture::month(3, 31);
    QList<double> runs;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer timer;
        timer.start();
        TfrmReportDesigner designer(nullptr, file, TemplateIO::read(file), data);
        designer.show();
        designer.previewImage();
        QCoreApplication::processEvents();
        runs << timer.nsecsElapsed() / 1e6;
        if (i == 0 && argc > 1)
            designer.grab().save(QString::fromLocal8Bit(argv[1]));
    }
    const double first = runs.takeFirst();
    std::sort(runs.begin(), runs.end());
    std::printf("designer open on the default template: first %.1f ms, median %.1f ms, worst %.1f ms (target 300)\n",
                first, runs.at(runs.size() / 2), runs.last());
    return 0;
}
