#include "officepreview.h"

#include "common/atomicfile.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "common/ui/workprogress.h"
#include "report/officepdf.h"
#include "report/reportfolders.h"
#include "report/template.h"
#include "report/ui/preview.h"

#include <QAction>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPaintEngine>
#include <QPrinter>
#include <QToolBar>

namespace OfficePrinting {

QString suggestedPdfName(int year, int month)
{
    return QStringLiteral("کارکرد-%1-%2.pdf").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

bool preview(QWidget *parent, const QStringList &persons, int year, int month)
{
    // Loaded before anything is read: a bad template opens no window.
    OfficeReport::Document document(
        TemplateIO::read(ReportFolders::ReportFileName(QString::fromLatin1(kTimeSheetReportFile))));
    {
        WorkProgress progress(parent, QStringLiteral("خواندن کارکرد %1 نفر...").arg(persons.size()));
        const auto months = OfficeReport::readMonths(persons, year, month, progress.callback());
        if (!months)
            return false;
        progress.setLabel(QStringLiteral("آماده کردن صفحات..."));
        if (!document.build(*months, progress.callback()))
            return false;
    }
    const ReportTemplate &report = document.report();

    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(report.name.isEmpty() ? QStringLiteral("Report") : report.name);
    printer.setPageLayout(QPageLayout(QPageSize(report.pageSize, QPageSize::Millimeter),
                                      report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QStringLiteral("پیش‌نمایش چاپ: %1 نفر").arg(persons.size()));
    dialog.setLayoutDirection(Qt::RightToLeft);
    // The preview and the printer both paint every page first: for a large
    // office that takes seconds, so it may be cancelled too. A cancelled print
    // job is aborted, not sent with half its pages; a cancelled preview closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        // The preview records pages as pictures; a printer's engine is another kind.
        const bool previewing = target->paintEngine() && target->paintEngine()->type() == QPaintEngine::Picture;
        WorkProgress progress(&dialog, QStringLiteral("آماده کردن %1 صفحه...").arg(document.pageCount()));
        document.paint(target, [&](qint64 done, qint64 total) {
            if (progress.step(done, total))
                return true;
            if (!previewing)
                target->abort();
            return false;
        });
        if (progress.cancelled() && previewing)
            QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
    });

    if (QToolBar *bar = dialog.findChild<QToolBar *>()) {
        QAction *pdf = bar->addAction(QStringLiteral("PDF"));
        pdf->setObjectName(QStringLiteral("acSavePdf"));
        pdf->setToolTip(QStringLiteral("ذخیره به صورت PDF"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&] {
            const QString file = ReportPrinting::askFileName(&dialog, QStringLiteral("ذخیره به صورت PDF"),
                                                             suggestedPdfName(year, month), QStringLiteral("PDF (*.pdf)"));
            if (file.isEmpty())
                return;
            WorkProgress progress(&dialog, QStringLiteral("نوشتن PDF..."));
            // Through a temporary file: a cancel or a failure leaves an earlier
            // PDF of that name whole and no partial one.
            const auto write = [&](const QString &temporary) {
                return document.writePdf(temporary, nullptr, progress.callback());
            };
            if (AtomicFile::writeThrough(file, write))
                Messages::showMessage(QStringLiteral("فایل PDF در %1 ذخیره شد.").arg(QDir::toNativeSeparators(file)));
            else if (!progress.cancelled())
                Messages::showMessage(QStringLiteral("فایل PDF ذخیره نشد: %1").arg(file));
        });
    }
    runModal(&dialog);
    return true;
}

}
