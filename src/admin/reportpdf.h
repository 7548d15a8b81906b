#pragma once
// `dorv-admin report month ... --pdf FILE`: the printed report as a PDF file,
// made by the report engine with the template the report file lookup finds.

#include <QStringList>
#include <memory>

class QCommandLineParser;
class QCoreApplication;
struct MonthResult;

namespace ReportPdf {
void addOption(QCommandLineParser &parser);
bool isSet(const QCommandLineParser &parser);
// Writes the PDF named by --pdf and says so on standard output. Throws
// (TemplateError, std::runtime_error) when it cannot.
void write(const QCommandLineParser &parser, const MonthResult &month);
// The same for several persons' months: each on pages of their own.
void writeOffice(const QCommandLineParser &parser, const QList<MonthResult> &months);

// The application object of dorv-admin: a GUI one (on the offscreen platform
// unless one is chosen, so no display is needed) when the command writes a PDF,
// since painting text needs fonts; otherwise a plain core one.
std::unique_ptr<QCoreApplication> createApplication(int &argc, char **argv);
}
