#pragma once
// Printing and designing the monthly report from the report form. Each call
// looks the template up ("RepTimeSheet.rtm" in the report folders) and loads it
// anew; a template that is missing or cannot be read raises TemplateError,
// which reaches the general error display: nothing is shown or printed.
//
// Wiring in the report form (its buttons stay the form's):
//   connect(ui->acprint, &QAction::triggered, this, [this] { ReportPrinting::preview(this, m_result); });
//   connect(ui->acdesighn, &QAction::triggered, this, [this] { ReportPrinting::design(this, m_result); });

#include "report/engine.h"
#include "report/enginedata.h"

#include <QSize>
#include <QString>
#include <functional>

class QDialog;
class QPrinter;
class QWidget;
struct MonthResult;

namespace ReportPrinting {
// acprint: the print preview over the month, from which the user prints or saves a PDF.
// The window fills most of the screen with the page at its width; its PDF
// button suggests `pdfName` (ReportMonth::pdfFileName) in the documents folder
// and says where the file went.
void preview(QWidget *parent, const MonthResult &month);
void preview(QWidget *parent, const ReportData &data, const QString &pdfName = QString());
// The preview window every print shares: most of the screen, the page at its
// width, a PDF button that offers `pdfName` in the documents folder, writes
// through a temporary file and says where the file went.
struct PreviewSource {
    const ReportTemplate *report = nullptr; // paper size and orientation
    PdfInfo info;                           // window title, printer job and PDF properties
    QString pdfName;
    // Paints every page on the preview's or the printer's device.
    std::function<void(QPrinter *target, QDialog *preview)> paint;
    // Writes the PDF into a temporary file; false when it failed, or when the
    // user cancelled it (then *cancelled is set and no warning is shown).
    std::function<bool(const QString &temporary, QWidget *preview, bool *cancelled)> writePdf;
};
void showPreview(QWidget *parent, const PreviewSource &source);
// Nine tenths of the available screen.
QSize previewSize(const QWidget *parent);
// acdesighn: the designer on the template, with the month for its live preview.
void design(QWidget *parent, const MonthResult &month);
void design(QWidget *parent, const ReportData &data);

// Where the preview's PDF button and the designer's "save as" ask for a file
// name; tests replace it. Returns an empty text when the user cancels.
using FileNamePrompt = std::function<QString(QWidget *parent, const QString &caption, const QString &suggested,
                                             const QString &filter)>;
void setFileNamePrompt(FileNamePrompt prompt);
QString askFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter);
// The same for a file to open (the designer's image).
QString askOpenFileName(QWidget *parent, const QString &caption, const QString &filter);
}
