#include "reliabilitykit.h"

#include "core/record/converter.h"
#include "core/job/mythread.h"
#include "core/platform/lockfile.h"

#include <QFileInfo>

#include <sys/stat.h>

using namespace reliability;

// The lock that keeps conversions one at a time, met in every state another program instance,
// a crash or a synced folder can leave it in, with real processes on both sides.
class TestWorkLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void madeAsOlderInstancesMakeIt();
    void heldByLiveProcess_data();
    void heldByLiveProcess();
    void takenOver_data();
    void takenOver();
    void unjudgedGivenUp_data();
    void unjudgedGivenUp();
    void notALockFileGivenUp_data();
    void notALockFileGivenUp();
    void unjudgedDeletedMeanwhile();
    void windowSaysWhichFile_data();
    void windowSaysWhichFile();

private:
    QString source() const { return home->prints + "job.gcode"; }
    QString output() const { return home->prints + "ZV_job.gcode"; }
    QByteArray outputNow() const { return testenv::withoutConversionTime(testenv::readFile(output())); }
    // A lock as a live instance writes it, its pid, program and computer lines replaced.
    QByteArray lockOf(const QByteArray &pid, const QByteArray &program, const QByteArray &computer) const;
    QByteArray unjudgedLock(const QString &kind) const;
    QString unjudgedNotice() const;
    QString givenUpNotice() const;

    Home *home = nullptr;
    QByteArray sourceBytes;
    QByteArray expected;
    QByteArray liveLock;
};

namespace {

const QByteArray waiting = "Waiting for another conversion to finish ...";

// A program that stands for another instance; see lockholder.cpp.
struct LockHolder
{
    LockHolder(const QString &lock, const char *mode)
    {
        process.start(QStringLiteral(ZV_LOCKHOLDER), {lock, QLatin1String(mode)});
        while (!said.contains("ready\n") && process.waitForReadyRead(testenv::programWait))
            said += process.readAllStandardOutput();
    }
    ~LockHolder() { release(); }
    // A whole word: the line ends in "\r\n" on Windows.
    bool ready() const { return said.contains("ready"); }
    QByteArray pid() const { return QByteArray::number(process.processId()); }
    void release()
    {
        process.closeWriteChannel();
        process.waitForFinished(testenv::programWait);
    }

    testenv::ChildProcess process;
    QByteArray said;
};

} // namespace

void TestWorkLock::initTestCase()
{
    sourceBytes = largeSource(300 * 1000);
    Home alone;
    QVERIFY(testenv::writeFile(alone.prints + "job.gcode", sourceBytes));
    QCOMPARE(runCli({alone.prints + "job.gcode"}).exitCode, 0);
    expected = testenv::withoutConversionTime(testenv::readFile(alone.prints + "ZV_job.gcode"));
    QVERIFY(!expected.isEmpty());
    QLockFile live(alone.workLock());
    QVERIFY(live.tryLock(0));
    liveLock = testenv::readFile(alone.workLock());
}

void TestWorkLock::init()
{
    home = new Home;
    QVERIFY(QDir().mkpath(home->config));
    QVERIFY(testenv::writeFile(source(), sourceBytes));
}

void TestWorkLock::cleanup()
{
    mythread.wait();
    converter.lockwait = 30;
    delete home;
}

QByteArray TestWorkLock::lockOf(const QByteArray &pid, const QByteArray &program, const QByteArray &computer) const
{
    QList<QByteArray> lines = liveLock.split('\n');
    lines[0] = pid;
    lines[1] = program;
    lines[2] = computer;
    return lines.join('\n');
}

QByteArray TestWorkLock::unjudgedLock(const QString &kind) const
{
    if (kind == "garbage")
        return QByteArray("\x7f" "ELF\x02\x01 not a lock\n", 16);
    // A live process id, of a computer whose processes cannot be checked from here: its name,
    // machine and boot ids are its own.
    QList<QByteArray> lines = lockOf(QByteArray::number(QCoreApplication::applicationPid()),
                                     "zelvatrin-cli", "printroom-pc").split('\n');
    lines[3] = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    lines[4] = "5b6f3c0e-1d2a-4e8b-9c7d-0a1b2c3d4e5f";
    return lines.join('\n');
}

QString TestWorkLock::unjudgedNotice() const
{
    return "I can't tell whether another conversion is running: the lock file " + home->workLock()
           + " is empty, damaged or from another computer. If no conversion is running, please "
             "delete that file.";
}

QString TestWorkLock::givenUpNotice() const
{
    return "Nothing was converted, because the lock file " + home->workLock()
           + " is still there. Delete it, then convert again.";
}

// Every instance, an older one too, reads the lock of another: it holds the same lines as one
// that QLockFile makes, and QLockFile can neither take it nor remove it while it is held.
void TestWorkLock::madeAsOlderInstancesMakeIt()
{
    {
        LockFile lock(home->workLock());
        QVERIFY(lock.make() == LockFile::Made::Held);
        QCOMPARE(testenv::readFile(home->workLock()), liveLock);
        QLockFile older(home->workLock());
        older.setStaleLockTime(0);
        QVERIFY(!older.tryLock(0));
        QVERIFY(!older.removeStaleLockFile());
    }
    QVERIFY(!QFileInfo::exists(home->workLock()));
}

void TestWorkLock::heldByLiveProcess_data()
{
    QTest::addColumn<QString>("holds");
    QTest::addColumn<bool>("caughtMidWrite");

    QTest::newRow("held") << "hold" << false;
    // Where the file system has no kernel locks, only what the lock says tells whether it is
    // held; read between its making and its writing, it says nothing at the first look.
    QTest::newRow("held where there are no kernel locks, first seen half written") << "hold" << true;
    QTest::newRow("held, and still empty") << "hold empty" << false;
}

// Waited for as long as it is held, then converted as if alone, without a word about the file.
void TestWorkLock::heldByLiveProcess()
{
    QFETCH(QString, holds);
    QFETCH(bool, caughtMidWrite);
#if defined(ZV_PORTABLE_FALLBACKS) || defined(Q_OS_WIN)
    if (holds == "hold empty")
        QSKIP("the fallback cannot ask the system whether a process holds a file");
#endif
    if (caughtMidWrite && QStringLiteral(ZV_SAVESHIM).isEmpty())
        QSKIP("no library is preloaded into programs on this system");

    LockHolder other(home->workLock(), holds.toLatin1().constData());
    QVERIFY(other.ready());
    testenv::ChildProcess cli;
    if (caughtMidWrite)
        cli.setProcessEnvironment(
            withSaveShim({{"ZV_NO_KERNEL_LOCKS", home->workLock()}, {"ZV_HALF_WRITTEN", home->workLock()}}));
    cli.start(ZV_CLI, {"--lock-wait", "0", source()});
    QByteArray said;
    QVERIFY(waitForError(cli, waiting, said));
    QVERIFY(cli.state() == QProcess::Running);
    QVERIFY(!QFileInfo::exists(output()));
    other.release();

    const Run run = finish(cli);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!(said + run.err).contains("lock file"), said + run.err);
    QCOMPARE(outputNow(), expected);
    QVERIFY(!QFileInfo::exists(home->workLock()));
}

void TestWorkLock::takenOver_data()
{
    QTest::addColumn<QString>("holder");

    QTest::newRow("its process has ended (crashed, or killed)") << "ended";
    // Its id belongs to a live process of the program the lock names, which holds no lock: an
    // id used again after a restart.
    QTest::newRow("no process of this computer holds it") << "idle";
    QTest::newRow("empty, as a process killed right after making it leaves it") << "none, empty";
}

// Nothing to wait for: the conversion takes the lock over at once, without a word about it.
void TestWorkLock::takenOver()
{
    QFETCH(QString, holder);
#if defined(ZV_PORTABLE_FALLBACKS) || defined(Q_OS_WIN)
    if (holder == "none, empty")
        QSKIP("the fallback cannot ask the system whether a process holds a file");
#endif

    LockHolder idle(home->workLock() + ".unused", "idle");
    QVERIFY(idle.ready());
    QByteArray pid = idle.pid();
    if (holder == "ended") {
        idle.release();
        QVERIFY(!QFileInfo::exists("/proc/" + pid));
    }
    const QByteArray lock = holder == "none, empty" ? QByteArray() : lockOf(pid, "zelvatrin-lockholder", LockFile::computerName());
    QVERIFY(testenv::writeFile(home->workLock(), lock));

    const Run run = runCli({"--lock-wait", "0", source()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.err.contains(waiting) && !run.err.contains("lock file"), run.err);
    QCOMPARE(outputNow(), expected);
    QVERIFY(!QFileInfo::exists(home->workLock()));
}

void TestWorkLock::unjudgedGivenUp_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("garbage") << "garbage";
    QTest::newRow("another computer's, of a synced folder") << "other computer";
}

// Said at once with the file to delete; after the wait nothing is written and the lock is left
// as it was: it may be a live conversion's on another computer.
void TestWorkLock::unjudgedGivenUp()
{
    QFETCH(QString, kind);

    const QByteArray lock = unjudgedLock(kind);
    QVERIFY(testenv::writeFile(home->workLock(), lock));
    QVERIFY(testenv::writeFile(output(), "an earlier output"));

    const Run run = runCli({"--quiet", "--lock-wait", "1", source()});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromLocal8Bit(run.err),
             unjudgedNotice() + "\n" + givenUpNotice() + "\n" + source() + ": not converted\n");
    QCOMPARE(testenv::readFile(home->workLock()), lock);
    QCOMPARE(testenv::readFile(output()), QByteArray("an earlier output"));
}

void TestWorkLock::notALockFileGivenUp_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("a named pipe, that no program writes") << "pipe";
    QTest::newRow("a link to a device that reads without end") << "endless";
    QTest::newRow("a link to a real lock") << "link";
    QTest::newRow("a file of a gigabyte") << "large";
    QTest::newRow("a folder") << "folder";
}

// What is no small regular file at the lock's name is never opened so that it blocks, never
// read past a few hundred bytes, and never removed: it counts as a damaged lock, with the same
// message and the same bounded wait. The bound on the run is only there to fail a hanging run.
void TestWorkLock::notALockFileGivenUp()
{
    QFETCH(QString, kind);
    const QByteArray lock = QFile::encodeName(home->workLock());
    const QString realLock = home->dir.path() + "/elsewhere.lock";
    QVERIFY(testenv::writeFile(realLock, liveLock));
    if (kind == "pipe") {
#ifdef Q_OS_WIN
        QSKIP("Windows has no named pipes among the files of a folder");
#else
        QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
#endif
    }
    else if (kind == "endless" || kind == "link") {
        ZV_SKIP_WITHOUT_SYMBOLIC_LINKS();
        QVERIFY(testenv::makeSymbolicLink(kind == "link" ? realLock : "/dev/zero", home->workLock()));
    }
    else if (kind == "large")
        QVERIFY(testenv::writeFile(home->workLock(), liveLock) && QFile::resize(home->workLock(), qint64(1) << 30));
    else
        QVERIFY(QDir().mkdir(home->workLock()));
    QVERIFY(testenv::writeFile(output(), "an earlier output"));

    testenv::ChildProcess cli;
    cli.start(ZV_CLI, {"--quiet", "--lock-wait", "1", source()});
    if (!cli.waitForFinished(testenv::programWait)) {
        cli.kill();
        cli.waitForFinished();
        QFAIL("the run did not end");
    }
    QCOMPARE(cli.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(cli.readAllStandardError()),
             unjudgedNotice() + "\n" + givenUpNotice() + "\n" + source() + ": not converted\n");
    QVERIFY(QFileInfo::exists(home->workLock()) || QFileInfo(home->workLock()).isSymLink());
    QCOMPARE(testenv::readFile(output()), QByteArray("an earlier output"));
    QCOMPARE(testenv::readFile(realLock), liveLock);
}

// The user deletes the file as told while the run waits: the file is converted.
void TestWorkLock::unjudgedDeletedMeanwhile()
{
    QVERIFY(testenv::writeFile(home->workLock(), unjudgedLock("other computer")));
    testenv::ChildProcess cli;
    cli.start(ZV_CLI, {source()});
    QByteArray said;
    QVERIFY(waitForError(cli, "please delete that file.", said));
    QVERIFY(QFile::remove(home->workLock()));

    const Run run = finish(cli);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(outputNow(), expected);
}

void TestWorkLock::windowSaysWhichFile_data()
{
    QTest::addColumn<bool>("deleteWhileWaiting");

    QTest::newRow("deleted while the window waits") << true;
    QTest::newRow("left there until it gives up") << false;
}

// The pane names the file; the conversion goes on once it is deleted, or stops and gives the
// buttons back, so the next Switch converts once the user has deleted it.
void TestWorkLock::windowSaysWhichFile()
{
    QFETCH(bool, deleteWhileWaiting);

    converter.lockwait = deleteWhileWaiting ? 600 : 1;
    QVERIFY(testenv::writeFile(home->workLock(), unjudgedLock("garbage")));
    Marvolund window;
    window.show();
    select(window, source());
    const int reportLines = paneOf(window).split('\n').size();
    QPushButton *convert = button(window, "Switch_Btn");
    convert->click();
    QTRY_VERIFY_WITH_TIMEOUT(paneOf(window).contains(unjudgedNotice()), 60000);
    if (deleteWhileWaiting) {
        QVERIFY(QFile::remove(home->workLock()));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(button(window, "Select_Btn")->isEnabled(), 60000);
        QCOMPARE(paneOf(window).split('\n').mid(reportLines),
                 QStringList({"Calculating ........ ", unjudgedNotice(), "Calculating ........ ", givenUpNotice()}));
        QVERIFY(convert->isEnabled());
        QVERIFY(!QFileInfo::exists(output()));
        QVERIFY(QFile::remove(home->workLock()));
        convert->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(testenv::withoutPrinterTime(paneOf(window)).endsWith("job.gcode   ===>  ZV_job.gcode"), 60000);
    mythread.wait();
    QCOMPARE(outputNow(), expected);
}

ZV_TEST_MAIN(TestWorkLock)
#include "tst_worklock.moc"
