#pragma once
// The language object: one per run, Farsi for the whole run. It names what
// depends on the language (the resource library, the report folder) and says
// whether forms keep their right-to-left design. No resource library is needed:
// a missing one is not reported and LoadStr then finds nothing. A library, when
// present beside the program, is a UTF-8 text file of lines "number<TAB>text".

#include <QHash>
#include <QString>
#include <QtGlobal>

class TZVQLanguageClass {
public:
    enum Code : quint8 { Farsi = 0, English = 1 };

    virtual ~TZVQLanguageClass() = default;

    virtual QString ResourceFileName() const;
    virtual bool RightToLeftLayout() const;
    virtual QString SqlLanguageName() const;

    quint8 code() const { return m_code; }
    bool libraryLoaded() const { return m_libraryLoaded; }
    // How many times a library load was attempted (observable for tests).
    int loadAttempts() const { return m_loadAttempts; }

    // Sets the language and loads its resource library, unless the language is
    // already current and its library loaded.
    void ChangeLanguage(quint8 code);
    // The string with that number from the loaded library; empty text when it
    // has none (or no library is loaded). At most 1023 characters.
    QString LoadStr(int number) const;

private:
    friend TZVQLanguageClass &LanguageObject();
    TZVQLanguageClass() = default;
    bool loadLibrary(const QString &fileName);

    quint8 m_code = Farsi;
    bool m_libraryLoaded = false;
    int m_loadAttempts = 0;
    QHash<int, QString> m_strings;
};

// The one language object, created (in Farsi) on the first call.
TZVQLanguageClass &LanguageObject();
