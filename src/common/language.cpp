/*
 * Holds the system's numbered user-interface strings for one language. The strings are read from a
 * text file of "number<TAB>text" lines that sits beside the program. LanguageObject builds the
 * single instance on first use and loads Farsi through ChangeLanguage. LoadStr then looks strings
 * up in the table that was last read successfully.
 */
#include "language.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

QString TZVQLanguageClass::ResourceFileName() const
{
    return m_code == English ? QStringLiteral("ZVQLang.eng") : QStringLiteral("ZVQLang.Far");
}

bool TZVQLanguageClass::RightToLeftLayout() const { return m_code != English; }

QString TZVQLanguageClass::SqlLanguageName() const
{
    return m_code == English ? QStringLiteral("us_english") : QStringLiteral("Arabic");
}

void TZVQLanguageClass::ChangeLanguage(quint8 code)
{
    // When the language is already current but its library never loaded, the load is tried again;
    // each try adds to m_loadAttempts.
    if (code == m_code && m_libraryLoaded)
        return;
    m_code = code;
    // An earlier library stays as it was when the new one cannot be loaded:
    // only a successful load replaces the strings.
    if (loadLibrary(ResourceFileName()))
        m_libraryLoaded = true;
}

bool TZVQLanguageClass::loadLibrary(const QString &fileName)
{
    ++m_loadAttempts;
    // Without an application object the bare file name is opened, so it resolves against the
    // working folder.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    QFile file(dir.isEmpty() ? fileName : dir + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QHash<int, QString> strings;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        // A line with no tab, a tab in first place or a non-numeric prefix is skipped; "12\tSave"
        // stores "Save" under 12, and a repeated number keeps its later line.
        const int number = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (ok)
            strings.insert(number, line.mid(tab + 1));
    }
    // The table is replaced only after the whole file has been read.
    m_strings = strings;
    return true;
}

QString TZVQLanguageClass::LoadStr(int number) const
{
    // The library's strings are read into a 1024-character buffer.
    return m_strings.value(number).left(1023);
}

TZVQLanguageClass &LanguageObject()
{
    // The object is built once and never deleted, so the returned reference stays valid for the
    // whole run.
    static TZVQLanguageClass *object = [] {
        auto *created = new TZVQLanguageClass;
        created->m_libraryLoaded = false;
        created->ChangeLanguage(TZVQLanguageClass::Farsi);
        return created;
    }();
    return *object;
}
