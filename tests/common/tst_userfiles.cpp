// Per-user files go to the user's own folders, never beside the program, and
// both programs share them.
#include "common/userfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// m_home lives as long as the test object, so both XDG folders point inside it and the user's real
// folders are never touched.
class TestUserFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The XDG variables are set before any UserFiles call, and every path the tests expect is
        // derived from them.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
    }

    void foldersAreTheUsersAndShared_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("desktop program") << u"dorv"_s;
        QTest::newRow("command-line tool") << u"dorv-admin"_s;
    }
    void foldersAreTheUsersAndShared()
    {
        QFETCH(QString, program);
        // Both program names must resolve to the same "dorv" folders, which is how the two
        // programs share files.
        QCoreApplication::setApplicationName(program);
        const QString config = m_home.filePath(u"config/dorv"_s);
        const QString data = m_home.filePath(u"data/dorv"_s);

        // configFile both returns the path and creates its folder, as the isDir check after it
        // shows.
        QCOMPARE(UserFiles::configFile(u"designer.ini"_s), config + u"/designer.ini"_s);
        QVERIFY(QFileInfo(config).isDir());
        QCOMPARE(UserFiles::dataFolder(), data);
        QVERIFY(QFileInfo(data).isDir());
        QVERIFY(!UserFiles::configFolder().startsWith(QCoreApplication::applicationDirPath()));
    }

    // A file where the folder should be: an error with the path, not a silent
    // write that goes nowhere.
    void folderThatCannotBeMadeIsAnError()
    {
        QFile blocker(m_home.filePath(u"blocked"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Pointing the config home at a regular file makes creating the folder fail.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName()));
        try {
            UserFiles::configFolder();
            QFAIL("no error for a folder that cannot be made");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(blocker.fileName()), e.what());
        }
        // The variable is put back, so any later call sees a folder that can be made.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
    }
};

QTEST_GUILESS_MAIN(TestUserFiles)
#include "tst_userfiles.moc"
