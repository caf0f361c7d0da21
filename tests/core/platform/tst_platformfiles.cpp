/*
 * Tries platformfiles on real files in a temporary folder: telling links and the user's own
 * regular files apart, moving one file over another, and opening a QFile on a descriptor that is
 * already open. The tests share that folder and its contents outlive a row, so the two data-driven
 * tests remove or rewrite the names they depend on before they ask anything. No test creates the
 * name "gone": the dangling link and the missing target folder both rely on that.
 */
#include "core/platform/platformfiles.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>

#include <optional>

// The file questions and operations that differ between systems; the suite built with
// ZV_PORTABLE_FALLBACKS asks the same of the fallbacks.
class TestPlatformFiles : public QObject
{
    Q_OBJECT

private slots:
    void whatAPathIs_data();
    void whatAPathIs();
    void replaceWith_data();
    void replaceWith();
    void readerOnAnOpenFile();
    void readerOnNoFile();

private:
    QTemporaryDir folder;
    QString pathOf(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }
};

void TestPlatformFiles::whatAPathIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<bool>("isOwnRegularFile");

    QTest::newRow("a file of this user") << "file" << false << true;
    QTest::newRow("a folder") << "folder" << false << false;
    // The questions are about the path itself, not where it leads: a link is no regular file of
    // this user even when its target is one.
    QTest::newRow("a link to a file of this user") << "link to file" << true << false;
    QTest::newRow("a link to a folder") << "link to folder" << true << false;
    QTest::newRow("a link that leads nowhere") << "dangling link" << true << false;
    // This kind matches no branch in whatAPathIs(), so nothing is created at the path.
    QTest::newRow("nothing at all") << "missing" << false << false;
    QTest::newRow("a file of another user") << "foreign" << false << false;
}

void TestPlatformFiles::whatAPathIs()
{
    QFETCH(QString, kind);
    QFETCH(bool, isLink);
    QFETCH(bool, isOwnRegularFile);
    if (isLink)
        ZV_SKIP_WITHOUT_SYMBOLIC_LINKS();

    // Both link targets are made in every row. Repeating this does no harm, since mkpath() also
    // returns true for a folder that is already there.
    const QString file = pathOf(QStringLiteral("file"));
    const QString subfolder = pathOf(QStringLiteral("folder"));
    QVERIFY(testenv::writeFile(file, "G1 X1\n"));
    QVERIFY(QDir().mkpath(subfolder));
    const QString path = pathOf(QStringLiteral("asked"));
    // A failed comparison returns before the cleanup at the end, so a file or link left by an
    // earlier row is removed here too.
    QFile::remove(path);
    if (kind == QLatin1String("file"))
        QVERIFY(testenv::writeFile(path, "G1 X1\n"));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("link to file"))
        QVERIFY(testenv::makeSymbolicLink(file, path));
    else if (kind == QLatin1String("link to folder"))
        QVERIFY(testenv::makeSymbolicLink(subfolder, path));
    else if (kind == QLatin1String("dangling link"))
        QVERIFY(testenv::makeSymbolicLink(pathOf(QStringLiteral("gone")), path));
    else if (kind == QLatin1String("foreign"))
        QVERIFY(testenv::writeFile(path, "G1 X1\n"));

    // Built only after the file exists, and held in a local so that it lives through both
    // comparisons and the removal. The other rows hold nullopt.
    const std::optional<testenv::AnotherOwner> foreign =
        kind == QLatin1String("foreign") ? std::make_optional<testenv::AnotherOwner>(path) : std::nullopt;
    QCOMPARE(platformfiles::isSymbolicLink(path), isLink);
    QCOMPARE(platformfiles::isOwnRegularFile(path), isOwnRegularFile);
    // QFile::remove() cannot take a folder, so this call clears the folder row and the next one
    // the files and links. For a link to a folder this call looks through the link, where it finds
    // an empty target.
    QDir(path).removeRecursively();
    QFile::remove(path);
}

void TestPlatformFiles::replaceWith_data()
{
    QTest::addColumn<bool>("fromExists");
    QTest::addColumn<QString>("to");
    // An empty reason also means that success is expected; replaceWith() derives the expected
    // return value from it.
    QTest::addColumn<QString>("reason");

    QTest::newRow("over an existing file") << true << "earlier" << "";
    QTest::newRow("to a new name") << true << "new" << "";
    QTest::newRow("a file that is gone") << false << "earlier" << "No such file or directory";
    QTest::newRow("into a folder that is gone") << true << "gone/new" << "No such file or directory";
}

// Replaces in one step, or leaves both names as they were and tells why.
void TestPlatformFiles::replaceWith()
{
    QFETCH(bool, fromExists);
    QFETCH(QString, to);
    QFETCH(QString, reason);

    const QString from = pathOf(QStringLiteral("partial"));
    const QString earlier = pathOf(QStringLiteral("earlier"));
    QFile::remove(from);
    // An earlier row may have created this name, and the row that moves to a new name needs it
    // absent.
    QFile::remove(pathOf(QStringLiteral("new")));
    QVERIFY(testenv::writeFile(earlier, "earlier\n"));
    if (fromExists)
        QVERIFY(testenv::writeFile(from, "complete\n"));

    QString told;
    QCOMPARE(platformfiles::replaceWith(from, pathOf(to), told), reason.isEmpty());
#ifdef Q_OS_WIN
    // The C library there gives the texts of its own error numbers, not always the right one
    // (wine's: "Input/output error" for a missing folder).
    QCOMPARE(told.isEmpty(), reason.isEmpty());
#else
    QCOMPARE(told, reason);
#endif
    if (reason.isEmpty()) {
        QCOMPARE(testenv::readFile(pathOf(to)), QByteArray("complete\n"));
        QVERIFY(!QFileInfo::exists(from));
    } else {
        QCOMPARE(testenv::readFile(earlier), QByteArray("earlier\n"));
        QCOMPARE(QFileInfo::exists(from), fromExists);
    }
}

// The reader sees what was written through the file, and closing it leaves the file open.
void TestPlatformFiles::readerOnAnOpenFile()
{
    QFile file(pathOf(QStringLiteral("written")));
    // Unbuffered, so that each write reaches the descriptor at once and the reader finds the bytes
    // without a flush.
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered));
    QCOMPARE(file.write("G1 X1\nG1 X2\n"), qint64(12));
    {
        QFile reader;
        QString reason;
        QVERIFY(platformfiles::openReaderOn(reader, file.handle(), reason));
        // Each line is 6 bytes long, so offset 6 is the start of the second one.
        QVERIFY(reader.seek(6));
        QCOMPARE(reader.readAll(), QByteArray("G1 X2\n"));
    }
    // Reading may have moved a position that both objects share through the descriptor. Seeking to
    // 12, the length of the first two lines, makes the next write append instead of overwrite.
    QVERIFY(file.seek(12));
    QCOMPARE(file.write("G1 X3\n"), qint64(6));
    QVERIFY(file.flush());
    QCOMPARE(testenv::readFile(file.fileName()), QByteArray("G1 X1\nG1 X2\nG1 X3\n"));
}

void TestPlatformFiles::readerOnNoFile()
{
    QFile reader;
    QString reason;
    // No open file has the descriptor -1, so the call must fail with the system's text for it and
    // leave the reader closed.
    QVERIFY(!platformfiles::openReaderOn(reader, -1, reason));
    QCOMPARE(reason, QStringLiteral("Bad file descriptor"));
    QVERIFY(!reader.isOpen());
}

ZV_TEST_MAIN(TestPlatformFiles)
#include "tst_platformfiles.moc"
