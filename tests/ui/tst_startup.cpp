#include "core/record/converter.h"
#include "testenvironment.h"
#include "ui/marvolund.h"

#include <QDir>
#include <QMap>
#include <QTextBrowser>

// Opening the main window finds or makes the configuration folder and primes the profile store.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startUp_data();
    void startUp();
};

namespace {

const QString cacheFile = QStringLiteral("ZV_CACHE");
const QString defaultProfile = QStringLiteral("Zorpek_3D_Printer.ini");

QString paneOf(const Marvolund &window)
{
    return window.findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText();
}

} // namespace

void TestStartup::startUp_data()
{
    QTest::addColumn<QString>("before"); // what the documents folder holds
    QTest::addColumn<QString>("pane");   // %1: the documents folder
    QTest::addColumn<QString>("xwidth"); // as loaded into the record; empty: nothing loaded

    QTest::newRow("first run")
        << "nothing"
        << "For the first time, I created the configuration folder. You can always check.\n"
           "The folder path:\n%1/Zelvatrin/"
        << "400";
    // After an earlier run the default profile is edited to a plate 300 wide.
    QTest::newRow("later run") << "an earlier run" << "" << "300";
    QTest::newRow("cache deleted") << "ZV_CACHE deleted" << "" << "300";
    QTest::newRow("default profile deleted") << "Zorpek_3D_Printer.ini deleted" << "" << "400";
    QTest::newRow("no documents folder")
        << "no documents folder"
        << "For the first time, I created the configuration folder. You can always check.\n"
           "The folder path:\n%1/Zelvatrin/"
        << "400";
    QTest::newRow("file where the documents folder should be")
        << "a file named Documents"
        << "I can not create a folder in this location, please create it manually.\n"
           "%1/\n"
           "Then restart this software."
        << "";
    QTest::newRow("file where the folder should be")
        << "a file named Zelvatrin"
        << "I can not create a folder in this location, please create it manually.\n"
           "%1/\n"
           "Then restart this software."
        << "";
}

void TestStartup::startUp()
{
    QFETCH(QString, before);
    QFETCH(QString, pane);
    QFETCH(QString, xwidth);

    // A home whose path looks like markup: the pane shows it as it stands. Windows refuses
    // angle brackets in names, so there the markup is the entity alone.
#ifdef Q_OS_WIN
    QTemporaryDir home(QDir::tempPath() + "/zv-&amp;-XXXXXX");
#else
    QTemporaryDir home(QDir::tempPath() + "/zv-<i>&amp;-XXXXXX");
#endif
    const QString documents = testenv::freshDocuments(home);
    const QString folder = documents + "/Zelvatrin/";
    QMap<QString, QByteArray> expected; // the files as the window must leave them
    if (before == "an earlier run" || before.endsWith(" deleted")) {
        { Marvolund firstRun; }
        QMap<QString, QByteArray> firstMade;
        for (const QString &name : {cacheFile, defaultProfile})
            firstMade[name] = testenv::readFile(folder + name);
        QVERIFY(firstMade[defaultProfile].startsWith("Xwidth:400\n"));
        QVERIFY(testenv::writeFile(folder + defaultProfile,
                                   "Xwidth:300" + firstMade[defaultProfile].mid(10)));
        for (const QString &name : {cacheFile, defaultProfile})
            expected[name] = testenv::readFile(folder + name);
        if (before.endsWith(" deleted")) {
            const QString name = before.section(' ', 0, 0);
            QVERIFY(QFile::remove(folder + name));
            // A deleted file comes back as the first start-up made it.
            expected[name] = firstMade[name];
        }
    }
    if (before == "a file named Zelvatrin")
        QVERIFY(testenv::writeFile(documents + "/Zelvatrin", "not a folder"));
    if (before == "no documents folder" || before == "a file named Documents")
        QVERIFY(QDir(documents).removeRecursively());
    if (before == "a file named Documents")
        QVERIFY(testenv::writeFile(documents, "not a folder"));
    converter.profilename.clear();
    converter.xwidth.clear();

    Marvolund window;

    QCOMPARE(paneOf(window), QString(pane).replace("%1", documents));
    QCOMPARE(converter.xwidth, xwidth);
    if (before == "a file named Documents") {
        QCOMPARE(testenv::readFile(documents), QByteArray("not a folder"));
        return;
    }
    if (xwidth.isEmpty()) {
        QVERIFY(QFileInfo(documents + "/Zelvatrin").isFile());
        QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"Zelvatrin"}));
        return;
    }
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, QStringList({cacheFile, defaultProfile}));
    QCOMPARE(converter.profilename, defaultProfile);
    for (auto file = expected.cbegin(); file != expected.cend(); ++file)
        QCOMPARE(testenv::readFile(folder + file.key()), file.value());
}

ZV_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
