// The report file lookup and JoinPath over a program folder of the test's own.
#include "report/reportfolders.h"
#include "common/language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestReportFolders : public QObject {
    Q_OBJECT

    static void touch(const QString &path)
    {
        // Creates every missing parent folder first, so a nested relative path such as
        // share/dorv/Reports/RepTimeSheet.rtm can be made inside an empty temporary folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Opening for writing creates an empty file, which is closed when f goes out of scope; an
        // empty file is enough because the lookup rows depend only on which files exist.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    // Runs after every slot and clears the program folder override, so no later slot sees a
    // temporary folder that has already been removed.
    void cleanup() { ReportFolders::setProgramFolderForTesting(QString()); }

    void joinPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // With no folder, the name comes back as it is, with no separator put in front.
        QTest::newRow("empty folder") << QString() << QStringLiteral("a.rtm") << QStringLiteral("a.rtm");
        QTest::newRow("slash end") << QStringLiteral("/opt/x/") << QStringLiteral("a.rtm") << QStringLiteral("/opt/x/a.rtm");
        QTest::newRow("no end") << QStringLiteral("/opt/x") << QStringLiteral("a.rtm") << QStringLiteral("/opt/x/a.rtm");
        // A trailing backslash already counts as a separator, so nothing is added and no forward
        // slash is mixed in.
        QTest::newRow("backslash end") << QStringLiteral("C:\\x\\") << QStringLiteral("a.rtm") << QStringLiteral("C:\\x\\a.rtm");
        // A folder ending in a Persian letter (several bytes in UTF-8) gets its separator.
        QTest::newRow("persian end") << QStringLiteral("/opt/گزارش") << QStringLiteral("a.rtm")
                                     << QStringLiteral("/opt/گزارش/a.rtm");
        // The blank in the name is kept as it is, with no quoting.
        QTest::newRow("name with blank") << QStringLiteral("/opt") << QStringLiteral("Default Reports")
                                         << QStringLiteral("/opt/Default Reports");
    }
    void joinPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // For the row "no end", folder /opt/x plus a.rtm gives /opt/x/a.rtm, with the separator
        // added once.
        QCOMPARE(ReportFolders::JoinPath(folder, name), expected);
    }

    void lookup_data()
    {
        // Files present under the program folder, and where the lookup must land.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("expected");
        // All four paths are relative to the temporary folder. The program folder is set to its
        // bin subfolder, so the share/dorv paths lie beside bin, not inside it.
        const QString lang = QStringLiteral("bin/Reports/RepTimeSheet.rtm");
        const QString def = QStringLiteral("bin/Default Reports/RepTimeSheet.rtm");
        const QString shareDef = QStringLiteral("share/dorv/Default Reports/RepTimeSheet.rtm");
        const QString shareLang = QStringLiteral("share/dorv/Reports/RepTimeSheet.rtm");
        // Read together, the rows give the order the lookup keeps. bin/Reports comes before
        // bin/Default Reports, bin/Default Reports before both share/dorv folders, and
        // share/dorv/Reports before share/dorv/Default Reports. With nothing present, the
        // bin/Default Reports path is returned although no file is there.
        QTest::newRow("language folder wins") << QStringList{lang, def} << lang;
        QTest::newRow("only default") << QStringList{def} << def;
        QTest::newRow("neither: default path anyway") << QStringList{} << def;
        // A folder named "Reports English" is not the language folder, so only the exact Reports
        // name counts and the lookup falls back to the default path.
        QTest::newRow("english folder is not farsi's") << QStringList{QStringLiteral("bin/Reports English/RepTimeSheet.rtm")} << def;
        QTest::newRow("installed default") << QStringList{shareDef} << shareDef;
        QTest::newRow("beside the program before installed") << QStringList{def, shareDef, shareLang} << def;
        QTest::newRow("installed language before installed default") << QStringList{shareDef, shareLang} << shareLang;
    }
    void lookup()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        // Each row gets a fresh temporary folder, removed when the row ends, so files from one row
        // never reach the next.
        QTemporaryDir dir;
        for (const QString &p : present)
            touch(dir.filePath(p));
        // In the row with no files, bin itself is never created; the lookup must still give an
        // answer.
        ReportFolders::setProgramFolderForTesting(dir.filePath(QStringLiteral("bin")));
        const QString found = ReportFolders::ReportFileName(QStringLiteral("RepTimeSheet.rtm"));
        // cleanPath on both sides removes doubled or trailing separators that JoinPath and
        // filePath could produce differently for the same file.
        QCOMPARE(QDir::cleanPath(found), QDir::cleanPath(dir.filePath(expected)));
    }

    void languageIsFarsiAndChangesOnlyWhenAsked()
    {
        // The reference is to one object shared by every slot, so whatever this slot leaves
        // (language, attempt count) is what the next slot starts from; this class never resets it.
        TZVQLanguageClass &lang = LanguageObject();
        // Farsi is the starting language, with its right-to-left layout, its resource file name
        // and the SQL language name it maps to.
        QCOMPARE(lang.code(), quint8(TZVQLanguageClass::Farsi));
        QVERIFY(lang.RightToLeftLayout());
        QCOMPARE(lang.ResourceFileName(), QStringLiteral("ZVQLang.Far"));
        QCOMPARE(lang.SqlLanguageName(), QStringLiteral("Arabic"));
        // No library beside the test: nothing is reported, LoadStr finds nothing,
        // and asking again for Farsi tries again (nothing loaded yet).
        QVERIFY(!lang.libraryLoaded());
        // With no resource file loaded, any string number gives an empty string rather than
        // failing.
        QCOMPARE(lang.LoadStr(1), QString());
        const int before = lang.loadAttempts();
        // Asking for the language that is already set still counts one more load attempt while
        // nothing is loaded.
        lang.ChangeLanguage(TZVQLanguageClass::Farsi);
        QCOMPARE(lang.loadAttempts(), before + 1);
    }

    void changeLanguageWithLoadedLibraryDoesNothing()
    {
        // A library beside the program: lines "number<TAB>text".
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/ZVQLang.Far");
        // The resource file is looked for beside the running executable, under the name
        // ResourceFileName() gave above. QTEST_GUILESS_MAIN provides the application object that
        // applicationDirPath needs.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two entries in the "number, tab, text" form, written as UTF-8: 7 with a short Persian
        // word, and 8 with 1500 copies of x.
        f.write(QStringLiteral("7\tچاپ\n8\t%1\n").arg(QString(1500, QLatin1Char('x'))).toUtf8());
        f.close();
        TZVQLanguageClass &lang = LanguageObject();
        lang.ChangeLanguage(TZVQLanguageClass::Farsi);
        // The file is gone before any string is read, so the lookups below can only be served from
        // what ChangeLanguage loaded into memory.
        QFile::remove(path);
        QVERIFY(lang.libraryLoaded());
        QCOMPARE(lang.LoadStr(7), QStringLiteral("چاپ"));
        // The 1500-character entry comes back cut to 1023 characters.
        QCOMPARE(lang.LoadStr(8).size(), 1023);
        const int before = lang.loadAttempts();
        // Once a library is loaded, asking again for Farsi loads nothing: the attempt count stays
        // where it was and strings still resolve.
        lang.ChangeLanguage(TZVQLanguageClass::Farsi);
        QCOMPARE(lang.loadAttempts(), before);
        QCOMPARE(lang.LoadStr(7), QStringLiteral("چاپ"));
    }

    void reportFolderFollowsLanguage()
    {
        // The folder names are formed from the program folder alone, /p joined with Reports or
        // Default Reports; cleanup clears the override afterwards.
        ReportFolders::setProgramFolderForTesting(QStringLiteral("/p"));
        QCOMPARE(ReportFolders::ReportFolder(), QStringLiteral("/p/Reports"));
        QCOMPARE(ReportFolders::DefaultReportFolder(), QStringLiteral("/p/Default Reports"));
    }
};

QTEST_GUILESS_MAIN(TestReportFolders)
#include "tst_reportfolders.moc"
