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
