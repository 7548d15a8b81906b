/*
 * Starts the tool at DORV_ADMIN_PATH as a child process with the given arguments and standard
 * input, waits for it, and returns its exit code along with its standard output and error, both
 * decoded as UTF-8. runAdminOn adds the store's --database option and closes the test's shared
 * connection before delegating to runAdmin. writeTextFile puts fixture text into a temporary
 * folder for the tool to read.
 */
#include "adminrun.h"
#include "testdb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

AdminRun runAdmin(const QStringList &args, const QByteArray &input, const QProcessEnvironment &environment,
                  int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = environment.isEmpty() ? QProcessEnvironment::systemEnvironment() : environment;
    // On PostgreSQL `--as USER` proves the user by their password.
    const qsizetype as = args.indexOf(QStringLiteral("--as"));
    // The password is added only when all three hold: a name follows --as, the caller did not set
    // DORV_DB_PASSWORD itself, and TestDb knows a password for that name. For example, {"--as",
    // "Ali"} after insertUser("ali", "p", …) runs the tool with DORV_DB_PASSWORD=p.
    if (as >= 0 && as + 1 < args.size() && !env.contains(QStringLiteral("DORV_DB_PASSWORD"))
        && !TestDb::passwordOf(args[as + 1]).isEmpty())
        env.insert(QStringLiteral("DORV_DB_PASSWORD"), TestDb::passwordOf(args[as + 1]));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DORV_ADMIN_PATH), args);
    p.write(input);
    // Closing the write channel gives the tool end of input, so a tool that reads standard input
    // to its end can finish.
    p.closeWriteChannel();
    p.waitForFinished(timeoutMs);
    // A crash reports -1 instead of the meaningless exit code QProcess keeps for it.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

AdminRun runAdminOn(QStringList args, const QString &store, const QByteArray &input)
{
    args << QStringLiteral("--database") << store;
    Database::close();
    return runAdmin(args, input);
}

QString writeTextFile(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
