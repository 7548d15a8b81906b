#include "adminrun.h"

#include <QProcess>

AdminRun runAdmin(const QStringList &args, const QByteArray &input, const QProcessEnvironment &environment,
                  int timeoutMs)
{
    QProcess p;
    if (!environment.isEmpty())
        p.setProcessEnvironment(environment);
    p.start(QStringLiteral(DORV_ADMIN_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(timeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
