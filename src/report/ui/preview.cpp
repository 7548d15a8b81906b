/*
 * Opens the month report's print preview and the template designer, and sends file-name questions
 * through one replaceable prompt. Each entry point reads the template before anything else, so a
 * template that cannot be read leaves no window. preview renders the pages once and hands
 * showPreview a PreviewSource whose paint and writePdf lambdas capture locals by reference; this
 * holds only while showPreview returns after the dialog closes. showPreview sets the printer to
 * the template's paper with no margins, fits the page to the width, and adds a PDF button that
 * writes through a temporary file.
 */
#include "preview.h"

#include "common/atomicfile.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "designer.h"
#include "report/engine.h"
#include "report/enginemonth.h"
#include "report/monthquery.h"
#include "report/reportfolders.h"
#include "report/template.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace ReportPrinting {

namespace {
// A function-local static: one prompt for the whole program, empty until setFileNamePrompt sets
// it, and used instead of the file dialogs once set.
FileNamePrompt &prompt()
{
    static FileNamePrompt p;
    return p;
}

QString templatePath() { return ReportFolders::ReportFileName(QString::fromLatin1(kTimeSheetReportFile)); }
}

void setFileNamePrompt(FileNamePrompt p) { prompt() = std::move(p); }

QString askFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    // An empty std::function tests false, so the file dialog is used until a prompt is set.
    if (prompt())
        return prompt()(parent, caption, suggested, filter);
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString askOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    if (prompt())
        return prompt()(parent, caption, QString(), filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

void preview(QWidget *parent, const MonthResult &month)
{
    preview(parent, ReportMonth::toReportData(month), ReportMonth::pdfFileName(month.filter));
}

void preview(QWidget *parent, const ReportData &data, const QString &pdfName)
{
    // Loaded before anything is shown: a bad template opens no window.
    const ReportTemplate report = TemplateIO::read(templatePath());
    const ReportEngine engine(report, data);
    // Rendered once here; paint draws from this list each time the preview or the printer asks.
    const QList<RenderedPage> pages = engine.render();
    PreviewSource source;
    source.report = &report;
    source.info = ReportMonth::pdfInfo(data);
    source.pdfName = pdfName;
    source.paint = [&](QPrinter *target, QDialog *) { engine.paint(target, pages); };
    source.writePdf = [&](const QString &temporary, QWidget *, bool *) {
        return engine.writePdf(temporary, nullptr, &source.info);
    };
    showPreview(parent, source);
}

void showPreview(QWidget *parent, const PreviewSource &source)
{
    const ReportTemplate &report = *source.report;
    const PdfInfo &info = source.info;
    QPrinter printer(QPrinter::HighResolution);
    // Full page with zero margins puts the device's origin at the paper's corner rather than at
    // the printable area's.
    printer.setFullPage(true);
    printer.setDocName(info.title);
    printer.setCreator(info.creator);
    printer.setPageLayout(QPageLayout(QPageSize(report.pageSize, QPageSize::Millimeter),
                                      report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QStringLiteral("پیش‌نمایش چاپ - %1").arg(info.title));
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Most of the screen, the page at the window's width: a page read, not a thumbnail.
    dialog.resize(previewSize(parent));
    if (auto *widget = dialog.findChild<QPrintPreviewWidget *>()) {
        widget->setZoomMode(QPrintPreviewWidget::FitToWidth);
        // The dialog chooses its own zoom as it is first shown: fit the width after that.
        QTimer::singleShot(0, &dialog, [widget] { widget->fitToWidth(); });
    }
    // paintRequested fires for the preview and again for each print; the same source.paint serves
    // both, with the dialog as the parent for its progress.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter *target) { source.paint(target, &dialog); });

    if (QToolBar *bar = dialog.findChild<QToolBar *>()) {
        QAction *pdf = bar->addAction(QStringLiteral("PDF"));
        pdf->setObjectName(QStringLiteral("acSavePdf"));
        pdf->setToolTip(QStringLiteral("ذخیره به صورت PDF"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&] {
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            const QString suggested =
                QDir(folder).filePath(source.pdfName.isEmpty() ? info.title + QStringLiteral(".pdf") : source.pdfName);
            const QString file = askFileName(&dialog, QStringLiteral("ذخیره به صورت PDF"), suggested, QStringLiteral("PDF (*.pdf)"));
            if (file.isEmpty())
                return;
            // Through a temporary file: a PDF the user saved before under this
            // name stays whole until the new one is, and a cancel leaves none.
            bool cancelled = false;
            const auto write = [&](const QString &temporary) { return source.writePdf(temporary, &dialog, &cancelled); };
            // The path is isolated left to right inside the Persian sentence.
            const QString shown = QChar(0x2066) + QDir::toNativeSeparators(file) + QChar(0x2069);
            // A false result with cancelled set means the user stopped the writing, so no warning
            // is shown.
            if (AtomicFile::writeThrough(file, write))
                Messages::showMessage(QStringLiteral("گزارش در این فایل ذخیره شد:\n%1").arg(shown));
            else if (!cancelled)
                Messages::showWarning(QStringLiteral("فایل PDF ذخیره نشد: %1").arg(shown));
        });
    }
    runModal(&dialog);
}

QSize previewSize(const QWidget *parent)
{
    // Falls back to the primary screen when there is no parent or it has no screen, and to a fixed
    // 1000×700 when there is no screen at all.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(1000, 700);
    const QRect available = screen->availableGeometry();
    // Integer arithmetic: an available 1920×1040 gives 1728×936.
    return QSize(available.width() * 9 / 10, available.height() * 9 / 10);
}

void design(QWidget *parent, const MonthResult &month) { design(parent, ReportMonth::toReportData(month)); }

void design(QWidget *parent, const ReportData &data)
{
    const QString file = templatePath();
    const ReportTemplate report = TemplateIO::read(file);
    TfrmReportDesigner designer(parent, file, report, data);
    runModal(&designer);
}

}
