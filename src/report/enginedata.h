#pragma once
// What the report engine prints: five named sources of rows of named fields.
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
    QList<ReportRecord> projects; // ppBDEPipeline2
    ReportRecord monthTotals;     // ppBDEPipeline4, empty before the first filter
};

namespace ReportSources {
// The names a template uses, and the name the designer shows each under.
inline QString master() { return QStringLiteral("plMaster"); }
inline QString allocations() { return QStringLiteral("ppBDEPipeline1"); }
inline QString projects() { return QStringLiteral("ppBDEPipeline2"); }
inline QString dayTotal() { return QStringLiteral("ppBDEPipeline3"); }
inline QString monthTotals() { return QStringLiteral("ppBDEPipeline4"); }

struct Info {
    QString name;
    QString displayName;
    QStringList fields;
};
// The five sources, in the order above.
const QList<Info> &all();
// Null when no source has that name.
const Info *find(const QString &name);
}
