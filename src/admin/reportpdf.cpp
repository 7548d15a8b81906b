/*
 * Adds and reads the --pdf option and renders month results through the report template into a
 * PDF: one month in write, several persons' months in writeOffice. createApplication must build
 * the application before the parser runs. It scans the raw arguments for --pdf and only then makes
 * the GUI object that both writers check for. Both writers read the template first, then give
 * AtomicFile::writeThrough a callback that renders into the temporary name it is handed, and print
 * a summary line to standard output last.
 */
#include "reportpdf.h"
#include "progressline.h"

#include "common/atomicfile.h"
#include "report/engine.h"
#include "report/enginemonth.h"
#include "report/monthquery.h"
#include "report/officepdf.h"
#include "report/reportfolders.h"
#include "report/template.h"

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
    // No GUI object means createApplication saw no --pdf, so this refuses before the template is
    // even read.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("PDF output needs the GUI application object");
    const QString file = parser.value(QStringLiteral("pdf"));
    // The template is read before anything is written: a bad one leaves no file.
    const ReportTemplate report =
        TemplateIO::read(ReportFolders::ReportFileName(QString::fromLatin1(kTimeSheetReportFile)));
    const ReportData data = ReportMonth::toReportData(month);
    const ReportEngine engine(report, data);
    // The PDF writer fills the file page by page; a kill in between must not
    // leave half a report under the name, over a good earlier one.
    QString error;
    // writeThrough gives the lambda a temporary path; when it returns false, the reason it leaves
    // in error is thrown.
    if (!AtomicFile::writeThrough(file, [&](const QString &temporary) { return engine.writePdf(temporary); }, &error))
        throw std::runtime_error(error.toStdString());
    QTextStream(stdout) << month.days.size() << " days written to " << file << '\n';
}

void writeOffice(const QCommandLineParser &parser, const QList<MonthResult> &months)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("PDF output needs the GUI application object");
    const QString file = parser.value(QStringLiteral("pdf"));
    const ReportTemplate report =
        TemplateIO::read(ReportFolders::ReportFileName(QString::fromLatin1(kTimeSheetReportFile)));
    OfficeReport::Document document(report);
    document.build(months);
    QString error;
    {
        // The braces end the progress line before the summary is printed.
        ProgressLine line(QStringLiteral("pages"));
        const auto write = [&](const QString &temporary) {
            // The progress callback returns true for every page and only redraws the line.
            return document.writePdf(temporary, &error, [&](qint64 done, qint64 total) {
                line.update(done, total);
                return true;
            });
        };
        if (!AtomicFile::writeThrough(file, write, &error))
            throw std::runtime_error(error.toStdString());
    }
    // Days are summed over all persons, e.g. two months of 22 and 20 days print 2 persons, 42
    // days.
    qsizetype days = 0;
    for (const MonthResult &m : months)
        days += m.days.size();
    QTextStream(stdout) << months.size() << " persons, " << days << " days written to " << file << '\n';
}

std::unique_ptr<QCoreApplication> createApplication(int &argc, char **argv)
{
    bool pdf = false;
    // Matches "--pdf FILE" and "--pdf=FILE" (the 6 compared characters are "--pdf="); any other
    // spelling leaves pdf false and a core application.
    for (int i = 1; i < argc; ++i)
        pdf = pdf || qstrcmp(argv[i], "--pdf") == 0 || qstrncmp(argv[i], "--pdf=", 6) == 0;
    if (!pdf)
        return std::make_unique<QCoreApplication>(argc, argv);
    // An empty or unset QT_QPA_PLATFORM gets offscreen; a platform already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

}
