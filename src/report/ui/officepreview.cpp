#include "officepreview.h"

#include "common/ui/workprogress.h"
#include "report/enginemonth.h"
#include "report/officepdf.h"
#include "report/reportfolders.h"
#include "report/template.h"
#include "report/ui/preview.h"

#include <QDialog>
#include <QMetaObject>
#include <QPaintEngine>
#include <QPrinter>

namespace OfficePrinting {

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

    ReportPrinting::PreviewSource source;
    source.report = &document.report();
    source.info = document.pdfInfo();
    source.pdfName = ReportMonth::pdfFileName({QString(), QString::number(year), QString::number(month)});
    // The preview and the printer both paint every page first: for a large
    // office that takes seconds, so it may be cancelled too. A cancelled print
    // job is aborted, not sent with half its pages; a cancelled preview closes.
    source.paint = [&](QPrinter *target, QDialog *dialog) {
        // The preview records pages as pictures; a printer's engine is another kind.
        const bool previewing = target->paintEngine() && target->paintEngine()->type() == QPaintEngine::Picture;
        WorkProgress progress(dialog, QStringLiteral("آماده کردن %1 صفحه...").arg(document.pageCount()));
        document.paint(target, [&](qint64 done, qint64 total) {
            if (progress.step(done, total))
                return true;
            if (!previewing)
                target->abort();
            return false;
        });
        if (progress.cancelled() && previewing)
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    };
    source.writePdf = [&](const QString &temporary, QWidget *dialog, bool *cancelled) {
        WorkProgress progress(dialog, QStringLiteral("نوشتن PDF..."));
        const bool written = document.writePdf(temporary, nullptr, progress.callback());
        *cancelled = progress.cancelled();
        return written;
    };
    ReportPrinting::showPreview(parent, source);
    return true;
}

}
