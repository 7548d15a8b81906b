#include "reportpdf.h"

#include "report/enginemonth.h"
#include "report/monthquery.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

namespace ReportPdf {

void addOption(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("pdf"),
                      QStringLiteral("Write the printed report (the RepTimeSheet.rtm template) as a PDF file."),
                      QStringLiteral("FILE")});
}

bool isSet(const QCommandLineParser &parser) { return parser.isSet(QStringLiteral("pdf")); }

void write(const QCommandLineParser &parser, const MonthResult &month)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("PDF output needs the GUI application object");
    const QString file = parser.value(QStringLiteral("pdf"));
    ReportMonth::writePdf(month, file);
    QTextStream(stdout) << month.days.size() << " days written to " << file << '\n';
}

std::unique_ptr<QCoreApplication> createApplication(int &argc, char **argv)
{
    bool pdf = false;
    for (int i = 1; i < argc; ++i)
        pdf = pdf || qstrcmp(argv[i], "--pdf") == 0 || qstrncmp(argv[i], "--pdf=", 6) == 0;
    if (!pdf)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

}
