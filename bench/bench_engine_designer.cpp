// Opening the report designer on the default template, from reading the file
// to the window shown with its live preview drawn (target: 300 ms). Also saves
// a picture of the window when given a PNG path, and with --show SECONDS keeps
// a designer on the screen that long afterwards (a screenshot of the real
// window under Xvfb: size, frame, the page's edges).
// Usage: bench_engine_designer [window.png] [--show SECONDS]
#include "../tests/report/tst_engine_fixture.h"
#include "common/ui/application.h"
#include "report/template.h"
#include "report/ui/designer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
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
        if (i == 0 && argc > 1 && !QString::fromLocal8Bit(argv[1]).startsWith(QLatin1Char('-')))
            designer.grab().save(QString::fromLocal8Bit(argv[1]));
    }
    const double first = runs.takeFirst();
    std::sort(runs.begin(), runs.end());
    std::printf("designer open on the default template: first %.1f ms, median %.1f ms, worst %.1f ms (target 300)\n",
                first, runs.at(runs.size() / 2), runs.last());
    const qsizetype show = app.arguments().indexOf(QStringLiteral("--show"));
    if (show > 0 && show + 1 < app.arguments().size()) {
        TfrmReportDesigner designer(nullptr, file, TemplateIO::read(file), data);
        designer.show();
        std::printf("window %d x %d on a screen of %d x %d\n", designer.frameGeometry().width(),
                    designer.frameGeometry().height(), designer.screen()->availableGeometry().width(),
                    designer.screen()->availableGeometry().height());
        std::fflush(stdout);
        QTimer::singleShot(int(app.arguments().at(show + 1).toDouble() * 1000), &app, &QCoreApplication::quit);
        app.exec();
    }
    return 0;
}
