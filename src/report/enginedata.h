#pragma once
// What the report engine prints: named sources of rows of named fields (the
// five a template has always had, the hours per project and title, and the
// approvals of the month).
// The day rows are the master; each day carries its own allocation rows and its
// own day total, so a printed day always shows its own total (not the total of
// whichever day a screen happens to have current).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

using ReportRecord = QVariantMap;

struct ReportDay {
    ReportRecord row;                // plMaster
    QList<ReportRecord> allocations; // ppBDEPipeline1, the rows of this day
    ReportRecord total;              // ppBDEPipeline3, this day's total
};

struct ReportData {
    QList<ReportDay> days;
    QList<ReportRecord> projects;     // ppBDEPipeline2
    ReportRecord monthTotals;         // ppBDEPipeline4, empty before the first filter
    QList<ReportRecord> projectHours; // ppProjectHours: one row per project and allocation title
    ReportRecord approvals;           // ppApprovals: the month's approval state, one row
};

namespace ReportSources {
// The names a template uses, and the name the designer shows each under.
inline QString master() { return QStringLiteral("plMaster"); }
inline QString allocations() { return QStringLiteral("ppBDEPipeline1"); }
inline QString projects() { return QStringLiteral("ppBDEPipeline2"); }
inline QString dayTotal() { return QStringLiteral("ppBDEPipeline3"); }
inline QString monthTotals() { return QStringLiteral("ppBDEPipeline4"); }
inline QString projectHours() { return QStringLiteral("ppProjectHours"); }
inline QString approvals() { return QStringLiteral("ppApprovals"); }

struct Info {
    QString name;        // what a template writes
    QString displayName; // the pipeline's own name, kept as an identifier
    QStringList fields;
    QString caption;            // what the designer shows, in Persian
    QStringList fieldCaptions;  // one per field, in Persian
    QString fieldCaption(const QString &field) const;
};
// The sources, in the order above.
const QList<Info> &all();
// Null when no source has that name.
const Info *find(const QString &name);
}
