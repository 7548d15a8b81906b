#pragma once
// Runs the command-line tool as a separate process, the way an office's script
// would, and collects what it printed.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct AdminRun {
    int status; // the exit code; -1 when the tool crashed or did not finish
    QString out;
    QString err;
};

// `environment` empty: the test's own environment.
AdminRun runAdmin(const QStringList &args, const QByteArray &input = QByteArray(),
                  const QProcessEnvironment &environment = QProcessEnvironment(), int timeoutMs = 120000);

// The tool on `store` (its --database), after the test's own connection is
// closed: the tool writes through connections of its own.
AdminRun runAdminOn(QStringList args, const QString &store, const QByteArray &input = QByteArray());

class QTemporaryDir;
// A UTF-8 file of `text` in the folder; the test stops when it cannot be written.
QString writeTextFile(const QTemporaryDir &dir, const QString &name, const QString &text);
