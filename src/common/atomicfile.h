#pragma once
// Files the program writes (reports, exports) reach their name whole or not at
// all: the content goes to a temporary file in the target's folder, which is
// renamed over the target only once it is complete. A kill, a full disk or a
// failing writer leaves an earlier file under that name as it was.
//
// Test hook: with DORV_TEST_PAUSE_BEFORE_RENAME=MS in the environment the
// writer says "paused before rename: TEMP" on standard error and waits MS
// milliseconds between a complete temporary file and its rename, so a test can
// kill it at the moment a direct write would have left half a file.

#include <QByteArray>
#include <QString>
#include <functional>

namespace AtomicFile {
// Writes `data` to `path`. False, with *error saying why in a sentence that
// names `path`, when it cannot.
bool write(const QString &path, const QByteArray &data, QString *error = nullptr);

// For writers that open a file by name themselves (the PDF writer, the workbook
// library): `writer` writes to the temporary name it is given and returns true
// when the file is complete; the file is then renamed over `path`. When the
// writer returns false or throws, the temporary file is removed (an exception
// passes on) and `path` is left alone.
bool writeThrough(const QString &path, const std::function<bool(const QString &temporaryPath)> &writer,
                  QString *error = nullptr);
}
