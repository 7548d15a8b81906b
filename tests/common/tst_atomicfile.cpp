// A file written through the temporary-file-and-rename helper: a failed or
// aborted write leaves the earlier file whole, a finished one replaces it, and
// no temporary file stays behind either way.
#include "common/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    // A writer that stops halfway, by failing or by throwing, after it has
    // already written part of the new content.
    void abortedWriteKeepsEarlierFile_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("writer fails") << false;
        QTest::newRow("writer throws") << true;
    }
    void abortedWriteKeepsEarlierFile()
    {
        QFETCH(bool, throws);
        QTemporaryDir dir;
        const QString target = dir.filePath(u"report.pdf"_s);
        writeBytes(target, "%PDF earlier report, whole\n%%EOF\n");
        QString seen;
        const auto halfThenStop = [&](const QString &temporary) {
            seen = temporary;
            writeBytes(temporary, "%PDF new report, first pa");
            if (throws)
                throw std::runtime_error("painting failed");
            return false;
        };
        QString error;
        if (throws)
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, AtomicFile::writeThrough(target, halfThenStop, &error));
        else
            QVERIFY(!AtomicFile::writeThrough(target, halfThenStop, &error));
        QCOMPARE(QFileInfo(seen).absolutePath(), QFileInfo(target).absolutePath()); // beside it, for the rename
        QCOMPARE(bytesOf(target), QByteArray("%PDF earlier report, whole\n%%EOF\n"));
        QCOMPARE(entries(dir), QStringList{u"report.pdf"_s});
        if (!throws)
            QVERIFY2(error.contains(target), qPrintable(error));
    }

    // A finished write replaces the file (keeping who may read it) or makes a
    // new one, and leaves nothing else in the folder.
    void finishedWriteReplaces()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(u"days.csv"_s);
        QVERIFY(AtomicFile::write(target, "first\r\n"));
        QCOMPARE(bytesOf(target), QByteArray("first\r\n"));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(AtomicFile::write(target, "second\r\n"));
        QCOMPARE(bytesOf(target), QByteArray("second\r\n"));
        // Owner, group and others (the "user" bits repeat the owner's for the test's own user).
        QCOMPARE(QFile::permissions(target) & 0xf0ff, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(entries(dir), QStringList{u"days.csv"_s});
    }

    // A target that cannot be written is refused with its name, and nothing is
    // left in its place.
    void unwritableTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("folder that does not exist") << u"missing/x.csv"_s;
        QTest::newRow("a folder") << u"folder"_s;
    }
    void unwritableTarget()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(u"folder"_s);
        QString error;
        QVERIFY(!AtomicFile::write(dir.filePath(name), "x", &error));
        QVERIFY2(error.contains(dir.filePath(name)), qPrintable(error));
        QVERIFY(entries(dir).isEmpty());
        QVERIFY(QFileInfo(dir.filePath(u"folder"_s)).isDir());
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
