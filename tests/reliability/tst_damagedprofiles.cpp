#include "reliabilitykit.h"

#include "core/record/converter.h"

// Start-up of the window on a profile or cache file that is damaged: the window starts, says
// nothing (a later start is silent), falls back to the default profile where the named one
// cannot be read, and leaves the damaged file as it was, for the user to mend or delete.
class TestDamagedProfiles : public QObject
{
    Q_OBJECT

private slots:
    void startUp_data();
    void startUp();
};

namespace {

const QByteArray workshop = testenv::readFile(testenv::fixturePath("profiles/workshop.ini"));
const QByteArray workshopCache = testenv::readFile(testenv::fixturePath("profiles/ZV_CACHE"));
const qint64 hundredMegabytes = 100 * 1000 * 1000;

QByteArray withNul(const QByteArray &bytes)
{
    return bytes.left(20) + QByteArray(1, '\0') + bytes.mid(20);
}

// Two mebibytes of text lines: whatever lies beyond (the rest of a huge file) is never reached.
QByteArray textHead(const QByteArray &first)
{
    QByteArray text = first;
    while (text.size() < 2 * 1024 * 1024)
        text += "G1 X10 Y10 F3000\n";
    return text;
}

} // namespace

void TestDamagedProfiles::startUp_data()
{
    QTest::addColumn<QString>("damaged");   // "workshop.ini" or "ZV_CACHE"
    QTest::addColumn<QByteArray>("bytes");  // its content
    QTest::addColumn<qint64>("sizeOnDisk"); // grown to this size when above its content
    QTest::addColumn<QString>("profile");   // the current profile after start-up
    QTest::addColumn<QString>("xwidth");
    QTest::addColumn<QString>("startgcode");

    const QString defaultProfile = "Zorpek_3D_Printer.ini";
    const QString defaultStart = "G21; metric values\n";
    const QByteArray megabyteLine(1000 * 1000, 'M');
    const int startBlock = workshop.indexOf("G28");

    QTest::newRow("profile cut inside its plate lines")
        << "workshop.ini" << workshop.left(15) << qint64(0) << defaultProfile << "400" << defaultStart;
    QTest::newRow("profile cut inside its Start block")
        << "workshop.ini" << workshop.left(startBlock + 7) << qint64(0) << "workshop.ini" << "300"
        << "G28; ho\n";
    QTest::newRow("empty profile") << "workshop.ini" << QByteArray() << qint64(0) << defaultProfile << "400"
                                   << defaultStart;
    QTest::newRow("binary profile") << "workshop.ini" << withNul(workshop) << qint64(0) << defaultProfile
                                    << "400" << defaultStart;
    QTest::newRow("100 MB profile") << "workshop.ini" << textHead(workshop) << hundredMegabytes
                                    << defaultProfile << "400" << defaultStart;
    QTest::newRow("1 MB line in the profile")
        << "workshop.ini" << workshop.left(startBlock) + megabyteLine + "\r\n" << qint64(0) << "workshop.ini"
        << "300" << QString(megabyteLine + "\n");
    QTest::newRow("cache cut inside the profile name")
        << "ZV_CACHE" << workshopCache.left(15) << qint64(0) << defaultProfile << "400" << defaultStart;
    QTest::newRow("empty cache") << "ZV_CACHE" << QByteArray() << qint64(0) << defaultProfile << "400"
                                 << defaultStart;
    QTest::newRow("binary cache") << "ZV_CACHE" << withNul(workshopCache) << qint64(0) << defaultProfile
                                  << "400" << defaultStart;
    QTest::newRow("100 MB cache") << "ZV_CACHE" << textHead(workshopCache) << hundredMegabytes
                                  << defaultProfile << "400" << defaultStart;
    QTest::newRow("1 MB line in the cache")
        << "ZV_CACHE" << "Default: " + megabyteLine + ".ini\nLastfile: " << qint64(0) << defaultProfile
        << "400" << defaultStart;
}

void TestDamagedProfiles::startUp()
{
    QFETCH(QString, damaged);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, sizeOnDisk);
    QFETCH(QString, profile);
    QFETCH(QString, xwidth);
    QFETCH(QString, startgcode);

    // A later start: the folder, the cache naming the workshop profile, and that profile.
    reliability::Home home;
    QVERIFY(QDir().mkpath(home.config));
    QVERIFY(testenv::writeFile(home.config + "workshop.ini", workshop));
    QVERIFY(testenv::writeFile(home.config + "ZV_CACHE", workshopCache));
    const QString path = home.config + damaged;
    QVERIFY(testenv::writeFile(path, bytes));
    if (sizeOnDisk > bytes.size())
        QVERIFY(QFile(path).resize(sizeOnDisk));
    const qint64 sizeBefore = QFileInfo(path).size();

    converter.profilename.clear();
    Marvolund window;
    QCOMPARE(reliability::paneOf(window), QString());
    QCOMPARE(converter.profilename, profile);
    QCOMPARE(converter.xwidth, xwidth);
    QVERIFY2(converter.startgcode.startsWith(startgcode), qPrintable(converter.startgcode.left(80)));

    QCOMPARE(QFileInfo(path).size(), sizeBefore);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.read(bytes.size()), bytes);
}

ZV_TEST_MAIN(TestDamagedProfiles)
#include "tst_damagedprofiles.moc"
