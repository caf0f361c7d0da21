#include "reliabilitykit.h"

#include "core/job/mythread.h"

#include "profiles/settings.h"

#include <QApplication>
#include <QFileInfo>

using namespace reliability;

// Two program instances share the configuration folder and so its one lock. The second
// job waits for the first and says so; both outputs come out as each would alone.
class TestTwoInstances : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void twoCommandLineRuns();
    void windowBesideCommandLine();
    void settingsKeepWindowsSource();

private:
    Home *home = nullptr;
    // Two different prints, and what each comes out as when converted alone.
    QByteArray sourceA, sourceB;
    QByteArray expectedA, expectedB;
};

namespace {

const QByteArray waiting = "Waiting for another conversion to finish ...";

QByteArray outputOf(const QString &path)
{
    return testenv::withoutConversionTime(testenv::readFile(path));
}

} // namespace

void TestTwoInstances::initTestCase()
{
    sourceA = largeSource(8 * 1000 * 1000);
    sourceB = largeSource(5 * 1000 * 1000);
    sourceB.replace("M104 S230 T0", "M104 S240 T0");
    Home alone;
    for (const auto &[name, bytes, expected] :
         {std::tie("a.gcode", sourceA, expectedA), std::tie("b.gcode", sourceB, expectedB)}) {
        QVERIFY(testenv::writeFile(alone.prints + name, bytes));
        QCOMPARE(runCli({alone.prints + name}).exitCode, 0);
        expected = outputOf(alone.prints + "ZV_" + name);
    }
    QVERIFY(expectedA != expectedB);
}

void TestTwoInstances::init()
{
    home = new Home;
    QVERIFY(testenv::writeFile(home->prints + "a.gcode", sourceA));
    QVERIFY(testenv::writeFile(home->prints + "b.gcode", sourceB));
}

void TestTwoInstances::cleanup()
{
    mythread.wait();
    delete home;
}

void TestTwoInstances::twoCommandLineRuns()
{
    // The test holds the lock as a running instance would, so both runs surely meet.
    QVERIFY(QDir().mkpath(home->config));
    QLockFile running(home->workLock());
    QVERIFY(running.tryLock(0));
    testenv::ChildProcess first, second;
    first.start(ZV_CLI, {home->prints + "a.gcode"});
    second.start(ZV_CLI, {home->prints + "b.gcode"});
    QByteArray firstSaid, secondSaid;
    QVERIFY(waitForError(first, waiting, firstSaid));
    QVERIFY(waitForError(second, waiting, secondSaid));
    running.unlock();

    const Run firstRun = finish(first);
    const Run secondRun = finish(second);
    QCOMPARE(firstRun.exitCode, 0);
    QCOMPARE(secondRun.exitCode, 0);
    QCOMPARE(outputOf(home->prints + "ZV_a.gcode"), expectedA);
    QCOMPARE(outputOf(home->prints + "ZV_b.gcode"), expectedB);
    QVERIFY(!QFileInfo::exists(home->workLock()));
}

void TestTwoInstances::windowBesideCommandLine()
{
    Marvolund window;
    window.show();
    select(window, home->prints + "a.gcode");
    QLockFile running(home->workLock());
    QVERIFY(running.tryLock(0));
    button(window, "Switch_Btn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(paneOf(window).contains(waiting), 60000);
    testenv::ChildProcess cli;
    cli.start(ZV_CLI, {home->prints + "b.gcode"});
    QByteArray cliSaid;
    QVERIFY(waitForError(cli, waiting, cliSaid));
    running.unlock();

    QTRY_VERIFY_WITH_TIMEOUT(testenv::withoutPrinterTime(paneOf(window)).endsWith("a.gcode   ===>  ZV_a.gcode"), testenv::programWait);
    QVERIFY(paneOf(window).contains("Calculating ........ \n" + waiting + "\nCalculating ........ "));
    const Run cliRun = finish(cli);
    QVERIFY2(cliRun.exitCode == 0, cliSaid + cliRun.err);
    QCOMPARE(outputOf(home->prints + "ZV_a.gcode"), expectedA);
    QCOMPARE(outputOf(home->prints + "ZV_b.gcode"), expectedB);
}

// The cache names the last file of whichever instance chose one; opening Settings re-reads it,
// yet the window goes on converting the file it reports.
void TestTwoInstances::settingsKeepWindowsSource()
{
    Marvolund window;
    window.show();
    select(window, home->prints + "a.gcode");
    QCOMPARE(runCli({home->prints + "b.gcode"}).exitCode, 0);
    QVERIFY(QFile::remove(home->prints + "ZV_b.gcode"));

    button(window, "settings")->click();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *settings = qobject_cast<Settings *>(top))
            settings->close();
    }
    button(window, "Switch_Btn")->click();

    // Refused at once when the window took the other instance's file for its own.
    QVERIFY2(!paneOf(window).endsWith("please select it again."), qPrintable(paneOf(window)));
    QTRY_VERIFY_WITH_TIMEOUT(testenv::withoutPrinterTime(paneOf(window)).endsWith("a.gcode   ===>  ZV_a.gcode"), testenv::programWait);
    QCOMPARE(outputOf(home->prints + "ZV_a.gcode"), expectedA);
    QVERIFY(!QFileInfo::exists(home->prints + "ZV_b.gcode"));
}

ZV_TEST_MAIN(TestTwoInstances)
#include "tst_twoinstances.moc"
