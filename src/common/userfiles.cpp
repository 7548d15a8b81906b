#include "userfiles.h"

#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

namespace {
// The generic locations with a folder of our own, not the per-application ones:
// those are named after the running program and would part dorv from dorv-admin.
QString ownFolder(QStandardPaths::StandardLocation base)
{
    const QString root = QStandardPaths::writableLocation(base);
    if (root.isEmpty())
        throw std::runtime_error("This user has no folder for the program's own files.");
    const QString path = QDir(root).filePath(QStringLiteral("dorv"));
    if (!QDir().mkpath(path))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1.").arg(path).toStdString());
    return path;
}
}

QString UserFiles::configFolder() { return ownFolder(QStandardPaths::GenericConfigLocation); }

QString UserFiles::configFile(const QString &name) { return QDir(configFolder()).filePath(name); }

QString UserFiles::dataFolder() { return ownFolder(QStandardPaths::GenericDataLocation); }
