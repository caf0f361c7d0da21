#include "linkracer.h"
#include "reliabilitykit.h"

#include "core/record/converter.h"
#include "core/job/mythread.h"
#include "profiles/settings.h"

#include <QApplication>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace reliability;

// What goes wrong on the disk between Select and the end of a conversion: each time the user is
// told in the pane (or on the terminal), and no earlier file is lost or left half written.
class TestFileFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void outputDiskFull_data();
    void outputDiskFull();
    void outputNameIsALink_data();
    void outputNameIsALink();
    void killedWhereTemporariesHaveNames_data();
    void killedWhereTemporariesHaveNames();
    void longNamesWhereTemporariesHaveNames_data();
    void longNamesWhereTemporariesHaveNames();
    void killedWhileThePictureIsSaved_data();
    void killedWhileThePictureIsSaved();
    void partialNameTaken_data();
    void partialNameTaken();
    void linkRacedAtTheName_data();
    void linkRacedAtTheName();
    void sourceFolderRefusesNewFiles();
    void configFolderGone();
    void sourceGoneOrReplaced_data();
    void sourceGoneOrReplaced();

private:
    void startWindow();
    void switchAndWaitForNotice(const QString &notice);
    // The sources' folder holds the source and the earlier output, both as they were.
    void verifyNothingLost();
    void putPlaceholdersInBody();

    Home *home = nullptr;
    Marvolund *window = nullptr;
    QString source;
    QString earlierOutput;
    QByteArray sourceBytes;
};

namespace {

const QByteArray earlierBytes = "; an earlier conversion the user keeps\n";
const QString cannotCreate = QStringLiteral(
    "I can't create a file, I don't know what's going on. Please check your computer or restart it.");

// The program with a limit on the size of every file it writes, as a full disk sets one; the
// signal for a write beyond it is ignored, so the write fails as one on a full disk does.
class SizeLimitedProcess : public testenv::ChildProcess
{
public:
    explicit SizeLimitedProcess(rlim_t limit)
        : limit(limit)
    {
    }

protected:
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    void setupChildProcess() override
    {
        testenv::ChildProcess::setupChildProcess();
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
    }
    QT_WARNING_POP

private:
    rlim_t limit;
};

// The programs run as where the system gives no unnamed temporary files (FAT and exFAT cards).
QProcessEnvironment withoutUnnamedFiles()
{
    return withSaveShim({{"ZV_NO_TMPFILE", "1"}});
}

} // namespace

void TestFileFaults::init()
{
    home = new Home;
    source = home->prints + "twotone.gcode";
    earlierOutput = home->prints + "ZV_twotone.gcode";
    sourceBytes = testenv::readFile(testenv::fixturePath("ui/twotone.gcode"));
    QVERIFY(testenv::writeFile(source, sourceBytes));
    QVERIFY(testenv::writeFile(earlierOutput, earlierBytes));
}

void TestFileFaults::cleanup()
{
    mythread.wait();
    delete window;
    window = nullptr;
    delete home;
}

void TestFileFaults::startWindow()
{
    window = new Marvolund;
    window->show();
    select(*window, source);
    QVERIFY(button(*window, "Switch_Btn")->isVisible());
}

void TestFileFaults::switchAndWaitForNotice(const QString &notice)
{
    button(*window, "Switch_Btn")->click();
    mythread.wait();
    QCoreApplication::processEvents(); // the codes the run sent
    QVERIFY2(testenv::withoutPrinterTime(paneOf(*window)).endsWith(notice), qPrintable(paneOf(*window)));
}

void TestFileFaults::verifyNothingLost()
{
    QCOMPARE(testenv::readFile(earlierOutput), earlierBytes);
    QCOMPARE(testenv::readFile(source), sourceBytes);
    QCOMPARE(QDir(home->prints).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList({"twotone.gcode", "ZV_twotone.gcode"}));
}

// The filled lines make the output larger than the body first written behind the front, so
// the body is copied behind the front.
void TestFileFaults::putPlaceholdersInBody()
{
    const int body = sourceBytes.indexOf("; Chunk 2");
    QVERIFY(body > 0);
    sourceBytes.insert(body, QByteArray("M2006\n").repeated(100));
    QVERIFY(testenv::writeFile(source, sourceBytes));
}

void TestFileFaults::outputDiskFull_data()
{
    QTest::addColumn<qint64>("missing");
    QTest::addColumn<bool>("placeholdersInBody");

    QTest::newRow("no room at all") << qint64(-1) << false;
    QTest::newRow("room for all but the last byte") << qint64(1) << false;
    // The filled lines make the output larger than the body first written behind the front.
    QTest::newRow("the body copied behind the front, all but its last byte") << qint64(1) << true;
}

void TestFileFaults::outputDiskFull()
{
    QFETCH(qint64, missing);
    QFETCH(bool, placeholdersInBody);
    if (placeholdersInBody)
        putPlaceholdersInBody();

    // A first run in another folder tells the output's size.
    const QString trial = home->dir.path() + "/trial/";
    QVERIFY(QDir().mkpath(trial));
    QVERIFY(QFile::copy(source, trial + "twotone.gcode"));
    QCOMPARE(runCli({trial + "twotone.gcode"}).exitCode, 0);
    const qint64 outputSize = QFileInfo(trial + "ZV_twotone.gcode").size();
    QVERIFY(outputSize > 0);

    SizeLimitedProcess cli{rlim_t(missing < 0 ? 0 : outputSize - missing)};
    cli.start(ZV_CLI, {source});
    const Run run = finish(cli);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(cannotCreate.toUtf8() + "\n" + QFile::encodeName(earlierOutput) + ": File too large\n"
                              + QFile::encodeName(source) + ": not converted"),
             run.err);
    verifyNothingLost();
}

void TestFileFaults::outputNameIsALink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("reason");

    const QString isLink = "it is a symbolic link, and I don't write through links (the file it leads to would be "
                           "replaced). Remove the link and try again.";
    QTest::newRow("a symbolic link to the source") << "source" << isLink;
    QTest::newRow("a symbolic link to another file") << "other" << isLink;
    QTest::newRow("a symbolic link to nothing yet") << "nothing" << isLink;
    QTest::newRow("a hard link to the source")
        << "hard" << "it is the file to convert under another name (a hard link), and I don't replace the file I "
                     "read. Remove this name and try again.";
}

// Refused in the window and on the command line, and nothing is written anywhere: neither the
// file the link leads to, nor the link, nor anything beside them.
void TestFileFaults::outputNameIsALink()
{
    QFETCH(QString, link);
    QFETCH(QString, reason);

    const QString other = home->dir.path() + "/other.txt";
    QVERIFY(testenv::writeFile(other, earlierBytes));
    QVERIFY(QFile::remove(earlierOutput));
    if (link == "hard")
        QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(earlierOutput).constData()), 0);
    else
        QVERIFY(QFile::link(link == "source" ? source : link == "other" ? other : home->dir.path() + "/nothing", earlierOutput));
    const QString target = QFileInfo(earlierOutput).symLinkTarget();
    const QStringList folder = QDir(home->prints).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    const QStringList homeFolder = QDir(home->dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

    startWindow();
    switchAndWaitForNotice(cannotCreate + "\n" + earlierOutput + ": " + reason);
    const Run run = runCli({source});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.endsWith(cannotCreate.toUtf8() + "\n" + QFile::encodeName(earlierOutput) + ": " + reason.toUtf8() + "\n"
                              + QFile::encodeName(source) + ": not converted\n"),
             run.err);

    QCOMPARE(testenv::readFile(source), sourceBytes);
    QCOMPARE(testenv::readFile(other), earlierBytes);
    QCOMPARE(QFileInfo(earlierOutput).symLinkTarget(), target);
    QCOMPARE(QDir(home->prints).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), folder);
    QCOMPARE(QDir(home->dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), homeFolder);
}

void TestFileFaults::killedWhereTemporariesHaveNames_data()
{
    QTest::addColumn<QString>("killedAt");

    QTest::newRow("killed as the complete file takes the output's name") << "ZV_KILL_RENAMING_INTO";
    // Where the save makes no file it removes again, nothing is killed here.
    QTest::newRow("killed as a file beside the output is removed") << "ZV_KILL_REMOVING_IN";
}

// Without unnamed temporary files a killed conversion leaves one of its own beside the output;
// the next conversion of the source removes it, and the earlier output stands until then.
void TestFileFaults::killedWhereTemporariesHaveNames()
{
    QFETCH(QString, killedAt);

    const QProcessEnvironment noUnnamedFiles = withoutUnnamedFiles();
    QProcessEnvironment killed = noUnnamedFiles;
    killed.insert(killedAt, home->prints);

    testenv::ChildProcess first;
    first.setProcessEnvironment(killed);
    first.start(ZV_CLI, {source});
    if (finish(first).exitCode == -1) {
        QCOMPARE(testenv::readFile(earlierOutput), earlierBytes);
        const QStringList left = QDir(home->prints).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QVERIFY2(left.size() == 3, qPrintable(left.join(' ')));
    }

    testenv::ChildProcess next;
    next.setProcessEnvironment(noUnnamedFiles);
    next.start(ZV_CLI, {source});
    QCOMPARE(finish(next).exitCode, 0);
    QVERIFY(testenv::readFile(earlierOutput).startsWith("; Created by Zelvatrin"));
    QCOMPARE(QDir(home->prints).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({"twotone.gcode", "ZV_twotone.gcode"}));
}

void TestFileFaults::longNamesWhereTemporariesHaveNames_data()
{
    QTest::addColumn<int>("outputName"); // bytes, of the 255 a folder takes

    QTest::newRow("a fresh name beside the partial name just fits") << 237;
    QTest::newRow("a fresh name beside the partial name one byte too long") << 238;
    QTest::newRow("the output's name and the partial ending just fit") << 244;
    QTest::newRow("the longest name") << 255;
}

// However long its name, the output is saved where temporaries have names, even when a folder
// stands at the name of its partial file: the name the draft takes, and a fresh one beside it,
// fit in the folder. Nothing else is left.
void TestFileFaults::longNamesWhereTemporariesHaveNames()
{
    QFETCH(int, outputName);

    const QString name = QString(outputName - 3 - 6, QLatin1Char('p')) + ".gcode";
    QVERIFY(QFile::rename(source, home->prints + name));
    QVERIFY(QFile::remove(earlierOutput));
    QStringList expected{name, "ZV_" + name};
    const QString partial = "ZV_" + name + ".zv-partial";
    if (QFile::encodeName(partial).size() <= 255) {
        QVERIFY(QDir(home->prints).mkdir(partial));
        expected << partial;
    }

    testenv::ChildProcess cli;
    cli.setProcessEnvironment(withoutUnnamedFiles());
    cli.start(ZV_CLI, {home->prints + name});
    const Run run = finish(cli);
    QVERIFY2(run.exitCode == 0, run.err);
    QVERIFY(testenv::readFile(home->prints + "ZV_" + name).startsWith("; Created by Zelvatrin"));
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(QDir(home->prints).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), expected);
}

void TestFileFaults::killedWhileThePictureIsSaved_data()
{
    QTest::addColumn<bool>("namedFiles");

    QTest::newRow("where files can be made without a name") << false;
    QTest::newRow("where they cannot") << true;
}

// A picture of --preview killed as it takes its name: the earlier picture stands, and the next
// picture of that name removes what the killed one left.
void TestFileFaults::killedWhileThePictureIsSaved()
{
    QFETCH(bool, namedFiles);
    const QString shots = home->dir.path() + "/shots/";
    QVERIFY(QDir().mkpath(shots));
    QVERIFY(testenv::writeFile(shots + "shot.png", "an earlier picture"));
    const QProcessEnvironment environment = namedFiles ? withoutUnnamedFiles() : withSaveShim({});
    QProcessEnvironment killed = environment;
    killed.insert("ZV_KILL_RENAMING_INTO", shots);
    const QStringList arguments{"--preview", shots + "shot.png", source};

    testenv::ChildProcess first;
    first.setProcessEnvironment(killed);
    first.start(ZV_CLI, arguments);
    QCOMPARE(finish(first).exitCode, -1);
    QCOMPARE(testenv::readFile(shots + "shot.png"), QByteArray("an earlier picture"));

    testenv::ChildProcess next;
    next.setProcessEnvironment(environment);
    next.start(ZV_CLI, arguments);
    QCOMPARE(finish(next).exitCode, 0);
    QVERIFY(testenv::readFile(shots + "shot.png").startsWith("\x89PNG"));
    QCOMPARE(QDir(shots).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"shot.png"});
}

void TestFileFaults::partialNameTaken_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("a named pipe") << "pipe";
    QTest::newRow("another user's file, that anybody may write") << "foreign";
    QTest::newRow("a folder") << "folder";
}

// What stands at the partial name and is not the program's own is spared by the clean-up and
// by the save: the output is saved under another name of the program's own, and takes nothing
// of what stands there, not even its permissions.
void TestFileFaults::partialNameTaken()
{
    QFETCH(QString, kind);
    const QString partial = earlierOutput + ".zv-partial";
    const QByteArray foreignBytes = "another user's file\n";
    if (kind == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(partial).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(partial));
    } else {
        QVERIFY(testenv::writeFile(partial, foreignBytes));
        QCOMPARE(::chmod(QFile::encodeName(partial).constData(), 0666), 0);
        if (::chown(QFile::encodeName(partial).constData(), ::geteuid() + 1, gid_t(-1)) != 0)
            QSKIP("this user cannot give a file to another");
    }
    const QFile::Permissions permissions = QFile::permissions(earlierOutput);

    testenv::ChildProcess cli;
    cli.setProcessEnvironment(withoutUnnamedFiles());
    cli.start(ZV_CLI, {source});
    const Run run = finish(cli);

    QCOMPARE(run.exitCode, 0);
    QVERIFY(testenv::readFile(earlierOutput).startsWith("; Created by Zelvatrin"));
    QCOMPARE(QFile::permissions(earlierOutput), permissions);
    struct stat spared;
    QCOMPARE(::lstat(QFile::encodeName(partial).constData(), &spared), 0);
    QVERIFY(kind == "pipe" ? S_ISFIFO(spared.st_mode) : kind == "folder" ? S_ISDIR(spared.st_mode) : S_ISREG(spared.st_mode));
    if (kind == "foreign")
        QCOMPARE(testenv::readFile(partial), foreignBytes);
    QCOMPARE(QDir(home->prints).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"twotone.gcode", "ZV_twotone.gcode", "ZV_twotone.gcode.zv-partial"}));
}

void TestFileFaults::linkRacedAtTheName_data()
{
    QTest::addColumn<bool>("namedFiles");
    QTest::addColumn<bool>("copiedBehindFront");
    QTest::addColumn<bool>("atThePicture");

    QTest::newRow("the output, in one pass") << false << false << false;
    QTest::newRow("the output, its body copied behind the front") << false << true << false;
    QTest::newRow("the output, under a partial name") << true << false << false;
    QTest::newRow("the output, under a partial name and copied behind the front") << true << true << false;
    QTest::newRow("the picture of --preview") << false << false << true;
    QTest::newRow("the picture of --preview, under a partial name") << true << false << true;
}

// Real conversions while a neighbour keeps putting a link at the name they save to: each run
// ends as it should, refused or converted, and the file the link leads to is never written.
void TestFileFaults::linkRacedAtTheName()
{
    ZV_SKIP_WITHOUT_SYMBOLIC_LINKS();
    QFETCH(bool, namedFiles);
    QFETCH(bool, copiedBehindFront);
    QFETCH(bool, atThePicture);
    if (copiedBehindFront)
        putPlaceholdersInBody();
    const QString victim = home->dir.path() + "/victim.gcode";
    const QByteArray victimBytes = "; another user's print, never to be replaced\n";
    QVERIFY(testenv::writeFile(victim, victimBytes));
    const QString shots = home->dir.path() + "/shots/";
    QVERIFY(QDir().mkpath(shots));
    testenv::ChildProcess cli;
    if (namedFiles)
        cli.setProcessEnvironment(withoutUnnamedFiles());

    {
        LinkRacer neighbour(atThePicture ? shots + "shot.png" : earlierOutput, victim);
        for (int round = 0; round < 25; ++round) {
            cli.start(ZV_CLI, QStringList{"--quiet", source} + (atThePicture ? QStringList{"--preview", shots + "shot.png"} : QStringList()));
            const Run run = finish(cli);
            QVERIFY2(run.exitCode == 0 || run.exitCode == 1, run.err);
        }
        QVERIFY(neighbour.rounds() > 0);
    }
    QCOMPARE(testenv::readFile(victim), victimBytes);
    QCOMPARE(testenv::readFile(source), sourceBytes);
    const QStringList left = QDir(home->prints).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left == QStringList{"twotone.gcode"} || left == QStringList({"twotone.gcode", "ZV_twotone.gcode"}), qPrintable(left.join(' ')));
    const QStringList pictures = QDir(shots).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(pictures.isEmpty() || pictures == QStringList{"shot.png"}, qPrintable(pictures.join(' ')));
}

void TestFileFaults::sourceFolderRefusesNewFiles()
{
    // The same file reached through /proc/self/fd, a folder that takes no new file, not even
    // from root.
    QFile held(source);
    QVERIFY(held.open(QIODevice::ReadOnly));
    const QString throughRefusingFolder = "/proc/self/fd/" + QString::number(held.handle());
    if (testenv::readFile(throughRefusingFolder) != sourceBytes)
        QSKIP("no /proc/self/fd on this system");

    startWindow();
    converter.inputfile = throughRefusingFolder;
    switchAndWaitForNotice(cannotCreate + "\n" + QFileInfo(throughRefusingFolder).path() + "/ZV_"
                           + QFileInfo(throughRefusingFolder).fileName() + ": No such file or directory");
    // Told before any work is done.
    QVERIFY(!paneOf(*window).contains("Creating"));
    verifyNothingLost();
}

void TestFileFaults::configFolderGone()
{
    // The conversion keeps nothing there: it goes through, and the folder is not made again.
    startWindow();
    QVERIFY(QDir(home->config).removeRecursively());
    switchAndWaitForNotice("twotone.gcode   ===>  ZV_twotone.gcode");
    QVERIFY(testenv::readFile(earlierOutput).startsWith("; Created by Zelvatrin"));
    QCOMPARE(testenv::readFile(source), sourceBytes);
    QVERIFY(!QFileInfo::exists(home->config));

    // Settings still opens, on whatever profile the record holds, and closes again.
    button(*window, "settings")->click();
    Settings *settings = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<Settings *>(top))
            settings = candidate;
    }
    QVERIFY(settings);
    QVERIFY(settings->isVisible());
    settings->close();
}

void TestFileFaults::sourceGoneOrReplaced_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("notice");

    QTest::newRow("deleted") << "delete" << "I can't read the file twotone.gcode.";
    QTest::newRow("replaced by another print")
        << "replace" << "The file twotone.gcode has changed since you selected it, please select it again.";
    QTest::newRow("replaced by a folder")
        << "folder" << "The file twotone.gcode has changed since you selected it, please select it again.";
}

void TestFileFaults::sourceGoneOrReplaced()
{
    QFETCH(QString, change);
    QFETCH(QString, notice);

    startWindow();
    QVERIFY(QFile::remove(source));
    if (change == "replace") {
        sourceBytes = testenv::readFile(testenv::fixturePath("analysis/onenozzle-plate.gcode"));
        QVERIFY(testenv::writeFile(source, sourceBytes));
    } else if (change == "folder") {
        QVERIFY(QDir().mkdir(source));
    }
    button(*window, "Switch_Btn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(testenv::withoutPrinterTime(paneOf(*window)).endsWith(notice), 60000);
    mythread.wait();

    // Nothing was converted or written, and the next file can be chosen.
    QCOMPARE(testenv::readFile(earlierOutput), earlierBytes);
    if (change == "replace")
        QCOMPARE(testenv::readFile(source), sourceBytes);
    QVERIFY(!QFileInfo::exists(home->olderWorkFile()));
    QVERIFY(button(*window, "Select_Btn")->isEnabled());
    QVERIFY(!button(*window, "Switch_Btn")->isVisible());
}

ZV_TEST_MAIN(TestFileFaults)
#include "tst_filefaults.moc"
