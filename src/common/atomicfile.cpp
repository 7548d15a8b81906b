#include "atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("cannot write %1: %2").arg(path, why);
}

// A new, empty file of our own beside `target` (same folder, so the rename
// cannot cross file systems). Created with the ordinary permissions of a new
// file; empty when none could be made.
QString createTemporary(const QString &target, QString *why)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name = QStringLiteral("%1.%2.part")
                                 .arg(target)
                                 .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        *why = f.errorString();
        if (QFileInfo::exists(name))
            continue; // taken by another writer: draw again
        break;
    }
    return QString();
}

// The content on the disk before the name points at it, or a power cut right
// after the rename could leave an empty file under the target's name.
bool syncToDisk(const QString &path)
{
#ifdef Q_OS_UNIX
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && ::fsync(f.handle()) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

void pauseForTests(const QString &temporary)
{
    const int ms = qEnvironmentVariableIntValue("DORV_TEST_PAUSE_BEFORE_RENAME");
    if (ms <= 0)
        return;
    std::fprintf(stderr, "paused before rename: %s\n", QFile::encodeName(temporary).constData());
    std::fflush(stderr);
    QThread::msleep(ulong(ms));
}
} // namespace

bool AtomicFile::writeThrough(const QString &path, const std::function<bool(const QString &)> &writer, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = cannotWrite(path, why);
        return false;
    };
    // A link is followed: the file it names is replaced, the link stays.
    const QFileInfo given(path);
    const QString target = given.isSymLink() && given.exists() ? given.symLinkTarget() : given.absoluteFilePath();
    if (QFileInfo(target).isDir())
        return fail(QStringLiteral("it is a folder"));

    QString why;
    const QString temporary = createTemporary(target, &why);
    if (temporary.isEmpty())
        return fail(why);
    bool complete = false;
    try {
        complete = writer(temporary);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    if (!complete) {
        QFile::remove(temporary);
        return fail(QStringLiteral("the file could not be completed"));
    }
    // A file that is replaced keeps who may read it.
    if (QFileInfo::exists(target))
        QFile::setPermissions(temporary, QFile::permissions(target));
    if (!syncToDisk(temporary)) {
        QFile::remove(temporary);
        return fail(QStringLiteral("the file could not be saved to the disk"));
    }
    pauseForTests(temporary);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        QFile::remove(temporary);
        return fail(QString::fromLocal8Bit(ec.message()));
    }
    return true;
}

bool AtomicFile::write(const QString &path, const QByteArray &data, QString *error)
{
    QString why;
    const bool ok = writeThrough(
        path,
        [&](const QString &temporary) {
            QFile f(temporary);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush())
                return true;
            why = f.errorString();
            return false;
        },
        error);
    if (!ok && error && !why.isEmpty())
        *error = cannotWrite(path, why);
    return ok;
}
