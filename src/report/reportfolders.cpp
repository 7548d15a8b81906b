/*
 * Finds report template files. ExeFolder gives the test override, else the program's folder, else
 * the current directory. JoinPath joins with a single separator. ReportFileName tries the language
 * folder, then "Default Reports" beside the program, then both under each extra root, and returns
 * the first file that exists.
 */
#include "reportfolders.h"
#include "common/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// A function-local static, so it exists before first use whatever the order of static
// initialisation.
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

QString languageFolderName()
{
    // The English code picks "Reports English"; any other language picks "Reports".
    return LanguageObject().code() == TZVQLanguageClass::English ? QStringLiteral("Reports English")
                                                                  : QStringLiteral("Reports");
}

const QString kDefaultFolder = QStringLiteral("Default Reports");
}

namespace ReportFolders {

QString ExeFolder()
{
    QString folder = programFolderOverride();
    // applicationDirPath needs a QCoreApplication. Without one, or when it gives an empty text,
    // the current directory is used.
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    // QString is UTF-16: the last character is a whole character whatever the script.
    const QChar last = folder.back();
    // Either separator counts, so no second separator is added.
    if (last == QLatin1Char('/') || last == QLatin1Char('\\'))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString ReportFolder() { return JoinPath(ExeFolder(), languageFolderName()); }

QString DefaultReportFolder() { return JoinPath(ExeFolder(), kDefaultFolder); }

QStringList extraRoots()
{
    // cleanPath folds the "..", so /opt/app/bin/ gives /opt/app/share/dorv/.
    return {QDir::cleanPath(ExeFolder() + QStringLiteral("../share/dorv")) + QLatin1Char('/')};
}

QString ReportFileName(const QString &name)
{
    // The first lookup of a run creates the language object.
    (void)LanguageObject();
    const QString candidate = JoinPath(ReportFolder(), name);
    if (QFileInfo(candidate).isFile())
        return candidate;
    const QString fallback = JoinPath(DefaultReportFolder(), name);
    if (QFileInfo(fallback).isFile())
        return fallback;
    // An installed program: the package keeps its folders in share/dorv.
    for (const QString &root : extraRoots()) {
        const QString lang = JoinPath(JoinPath(root, languageFolderName()), name);
        if (QFileInfo(lang).isFile())
            return lang;
        const QString def = JoinPath(JoinPath(root, kDefaultFolder), name);
        if (QFileInfo(def).isFile())
            return def;
    }
    // When nothing is found, this path is returned even though no file is there.
    return fallback;
}

void setProgramFolderForTesting(const QString &folder) { programFolderOverride() = folder; }

}
