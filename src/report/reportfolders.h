#pragma once
// The report folders and the report file lookup. Templates live in folders
// beside the program's file: "Reports" (Farsi), "Reports English" and
// "Default Reports". An installed program keeps its folders under
// <program folder>/../share/dorv/; they are looked at after the program's own.

#include <QString>
#include <QStringList>

namespace ReportFolders {
// The folder of the program's file, ending with "/".
QString ExeFolder();
// One path: the name alone when the folder is empty; no separator added when the
// folder already ends with "/" or "\"; otherwise "/" between them.
QString JoinPath(const QString &folder, const QString &name);
// The report folder of the current language, beside the program.
QString ReportFolder();
// "Default Reports" beside the program.
QString DefaultReportFolder();
// The lookup: the file in the language's folder when it exists, else the file in
// "Default Reports" (beside the program, then the installed one); when neither
// exists, the path in "Default Reports" beside the program all the same.
QString ReportFileName(const QString &name);

// Folders searched besides the program's own, in order (the installed share folder).
QStringList extraRoots();

// Tests point the program folder elsewhere; an empty text restores the real one.
void setProgramFolderForTesting(const QString &folder);
}

// The report file name that the report form prints and designs.
inline constexpr const char *kTimeSheetReportFile = "RepTimeSheet.rtm";
