#pragma once
// A printed month as text: every field the engine was given and every item as
// it lands on a page. Kept beside the tests in tests/data, so a change of the
// month query, the engine or the template that moves one millimetre or drops
// one field shows as a diff.

#include "report/engine.h"
#include "report/enginedata.h"

#include <QString>

namespace LayoutDump {
QString of(const ReportData &data, const QList<RenderedPage> &pages);
// Kept::matches: tests/data/<name>, rewritten with DORV_KEEP_LAYOUT=1.
bool matchesKept(const QString &actual, const QString &name, QString *why);
}
