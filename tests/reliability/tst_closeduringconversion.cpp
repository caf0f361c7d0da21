#include "reliabilitykit.h"

#include <QFileInfo>

using namespace reliability;

// The window closed while a conversion of a large file runs: the program waits for it, ends
// cleanly, and leaves the whole output, never half of one. Run as the real program, whose own
// main a driver beside it leads through Select, Switch and the close.
class TestCloseDuringConversion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void closeWindow_data();
    void closeWindow();

private:
    QByteArray source;
};

void TestCloseDuringConversion::initTestCase()
{
    source = largeSource(30 * 1000 * 1000);
}

void TestCloseDuringConversion::closeWindow_data()
{
    QTest::addColumn<QString>("closeOn");
    QTest::addColumn<bool>("holdLock");

    // Held by the test as by another instance, the lock keeps the job waiting until the
    // window is closed, so the close surely falls inside the job.
    QTest::newRow("while the job waits for the lock") << "wait" << true;
    QTest::newRow("at its first percentage") << "progress" << false;
}

void TestCloseDuringConversion::closeWindow()
{
    QFETCH(QString, closeOn);
    QFETCH(bool, holdLock);

    Home home;
    const QString trial = home.dir.path() + "/trial/";
    QVERIFY(QDir().mkpath(trial));
    QVERIFY(testenv::writeFile(trial + "big.gcode", source));
    QCOMPARE(runCli({trial + "big.gcode"}).exitCode, 0);
    const QByteArray expected = testenv::withoutConversionTime(testenv::readFile(trial + "ZV_big.gcode"));
    QVERIFY(testenv::writeFile(home.prints + "big.gcode", source));

    QLockFile otherInstance(home.workLock());
    if (holdLock)
        QVERIFY(otherInstance.tryLock(0));
    testenv::ChildProcess program;
    program.start(ZV_WINDOWDRIVER, {home.prints + "big.gcode", closeOn});
    QByteArray said;
    while (!said.contains('\n') && program.waitForReadyRead(testenv::programWait))
        said += program.readAllStandardOutput();
    if (holdLock) {
        QCOMPARE(said, QByteArray("closed while converting\n"));
        QCOMPARE(program.state(), QProcess::Running); // the window is gone, the job goes on
        otherInstance.unlock();
    }
    const Run run = finish(program);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2((said + run.out).startsWith("closed "), said + run.out);
    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(home.prints + "ZV_big.gcode")), expected);
    QCOMPARE(QDir(home.prints).entryList(QDir::Files), QStringList({"big.gcode", "ZV_big.gcode"}));
}

ZV_TEST_MAIN(TestCloseDuringConversion)
#include "tst_closeduringconversion.moc"
