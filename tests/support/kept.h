#pragma once
// Expected results kept as files under tests/data, beside their inputs.

#include <QString>

namespace Kept {
// Compares `actual` with tests/data/<name>. With DORV_KEEP_EXPECTED=1 (or
// DORV_KEEP_LAYOUT=1) in the environment it writes `actual` there instead,
// after a deliberate change, to be read in the diff. False with the first
// line that differs in `why`.
bool matches(const QString &actual, const QString &name, QString *why);
// A file of tests/data as text; empty when it is missing.
QString read(const QString &name);
}
