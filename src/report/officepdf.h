#pragma once
// The printed report of several persons' months in one document: each person
// on pages of their own, with their own header, totals and signature lines, as
// if each were printed alone (the template's page counter counts each person's
// pages). Used by the command line's whole-office PDF and by the month-close
// form's print with its preview.

#include "report/engine.h"
#include "report/enginedata.h"
#include "report/monthquery.h"
#include "report/template.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace OfficeReport {

// Hears the work done and its total now and then; returning false cancels it.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// The month of each person, read one after the other; nullopt when cancelled.
// Throws DbError.
std::optional<QList<MonthResult>> readMonths(const QStringList &persons, int year, int month,
                                             const Progress &progress = {});

class Document {
public:
    explicit Document(ReportTemplate report);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // Lays out every month with an engine of its own. False when cancelled
    // (the document is then empty). Throws TemplateError for a text that is
    // not a valid expression.
    bool build(const QList<MonthResult> &months, const Progress &progress = {});

    const ReportTemplate &report() const { return m_report; }
    int pageCount() const;
    // The PDF's properties: the month and how many persons it holds.
    PdfInfo pdfInfo() const;

    // Paints every page on a device whose page is already set (a printer the
    // user configured in the preview). False when the device could not be
    // painted on or the work was cancelled.
    bool paint(QPagedPaintDevice *device, const Progress &progress = {}) const;
    // The PDF with the template's paper and pdfInfo()'s properties (the caller
    // gives a temporary name and renames it, see AtomicFile). False with *error
    // when it cannot be written, or when cancelled.
    bool writePdf(const QString &fileName, QString *error = nullptr, const Progress &progress = {}) const;

private:
    struct Person;
    ReportTemplate m_report;
    MonthFilter m_month; // of the first person: every person's is the same month
    std::vector<std::unique_ptr<Person>> m_persons;
};

}
