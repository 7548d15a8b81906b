#include "preview.h"

#include "common/atomicfile.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "designer.h"
#include "report/engine.h"
#include "report/enginemonth.h"
#include "report/reportfolders.h"
#include "report/template.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace ReportPrinting {

namespace {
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

void preview(QWidget *parent, const MonthResult &month) { preview(parent, ReportMonth::toReportData(month)); }

void preview(QWidget *parent, const ReportData &data)
{
    // Loaded before anything is shown: a bad template opens no window.
    const ReportTemplate report = TemplateIO::read(templatePath());
    const ReportEngine engine(report, data);
    const QList<RenderedPage> pages = engine.render();

    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(report.name.isEmpty() ? QStringLiteral("Report") : report.name);
    printer.setPageLayout(QPageLayout(QPageSize(report.pageSize, QPageSize::Millimeter),
                                      report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QStringLiteral("پیش‌نمایش چاپ"));
    dialog.setLayoutDirection(Qt::RightToLeft);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter *target) { engine.paint(target, pages); });

    if (QToolBar *bar = dialog.findChild<QToolBar *>()) {
        QAction *pdf = bar->addAction(QStringLiteral("PDF"));
        pdf->setObjectName(QStringLiteral("acSavePdf"));
        pdf->setToolTip(QStringLiteral("ذخیره به صورت PDF"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&] {
            const QString file = askFileName(&dialog, QStringLiteral("ذخیره به صورت PDF"),
                                             printer.docName() + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
            if (file.isEmpty())
                return;
            // Through a temporary file: a PDF the user saved before under this
            // name stays whole until the new one is.
            const auto write = [&](const QString &temporary) { return engine.writePdf(temporary); };
            if (!AtomicFile::writeThrough(file, write))
                Messages::showMessage(QStringLiteral("فایل PDF ذخیره نشد: %1").arg(file));
        });
    }
    runModal(&dialog);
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
