#include "conversionsandbox.h"
#include "pipewait.h"
#include "core/job/progresscodes.h"

#include <QFileInfo>

#include <optional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// A whole job on the worker: the codes it sends, in order, and what it leaves on disk.
class TestConversionJob : public QObject
{
    Q_OBJECT

private slots:
    void emissionOrder_data();
    void emissionOrder();
    void progressIsThrottled_data();
    void progressIsThrottled();
    void sourceEndedEarly_data();
    void sourceEndedEarly();
    void outputNames_data();
    void outputNames();
    void longNamesConvertAgain_data();
    void longNamesConvertAgain();
    void leftoversBesideTheOutput_data();
    void leftoversBesideTheOutput();
    void sourceIsANamedPipe();
};

namespace {

enum Situation {
    Normal,
    CalledOnThisThread,
    EmptySource,
    NoConfigFolder,
    EmptyPath,
    MissingSource,
    SourceIsFolder,
    SourceFailsToRead,
    SourceIsWorkFile,
    WorkFileThroughLink,
    WorkFileThroughDotDot,
    WorkFileIsFolder,
    OutputIsFolder,
    OutputReplacedByFolderBeforeEnd,
    OutputReplacedByLinkBeforeEnd,
};

const QByteArray earlierOutput("earlier output\n");
const QByteArray earlierWork("earlier work\n");

// Runs `action` on the worker right after the first pass has ended.
void betweenPasses(QObject &context, std::function<void()> action)
{
    QObject::connect(
        &mythread, &Mythread::pleaseUpdateOutput, &context,
        [action](int code) {
            if (ProgressCode(code) == ProgressCode::SecondPass)
                action();
        },
        Qt::DirectConnection);
}

} // namespace

void TestConversionJob::emissionOrder_data()
{
    QTest::addColumn<int>("situation");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("workFileKept");

    const QByteArray converted = testenv::readFile(testenv::fixturePath("core/shortjob-converted.gcode"));
    const QByteArray endingOnly("G1 F1200 Z5.000\n; Ending model codes\nM84\n");

    QTest::newRow("normal job") << int(Normal) << "0 1 7 6 0 7 2" << converted << false;
    QTest::newRow("called on this thread") << int(CalledOnThisThread) << "0 1 7 6 0 7 2" << converted << false;
    QTest::newRow("empty readable source: ending only") << int(EmptySource) << "0 7 6 0 7 2" << endingOnly << false;
    QTest::newRow("no configuration folder: converted all the same") << int(NoConfigFolder) << "0 1 7 6 0 7 2"
                                                                    << converted << false;
    QTest::newRow("empty source path") << int(EmptyPath) << "4" << earlierOutput << true;
    QTest::newRow("source deleted") << int(MissingSource) << "4" << earlierOutput << true;
    QTest::newRow("source is a folder") << int(SourceIsFolder) << "4" << earlierOutput << true;
    QTest::newRow("source fails to read") << int(SourceFailsToRead) << "0 4" << earlierOutput << false;
    QTest::newRow("source is the work file") << int(SourceIsWorkFile) << "4" << earlierOutput << true;
    QTest::newRow("work file through a link") << int(WorkFileThroughLink) << "4" << earlierOutput << true;
    QTest::newRow("work file through ..") << int(WorkFileThroughDotDot) << "4" << earlierOutput << true;
    QTest::newRow("an old work file in the way is not needed")
        << int(WorkFileIsFolder) << "0 1 7 6 0 7 2" << converted << false;
    QTest::newRow("output cannot be created") << int(OutputIsFolder) << "3" << QByteArray() << false;
    QTest::newRow("output replaced by a folder before the end")
        << int(OutputReplacedByFolderBeforeEnd) << "0 1 7 6 0 3" << QByteArray() << false;
    // Read through the link: the file it leads to is not replaced.
    QTest::newRow("output replaced by a link before the end")
        << int(OutputReplacedByLinkBeforeEnd) << "0 1 7 6 0 3" << earlierOutput << false;
}

void TestConversionJob::emissionOrder()
{
    QFETCH(int, situation);
    QFETCH(QString, codes);
    QFETCH(QByteArray, output);
    QFETCH(bool, workFileKept);

    if (situation == WorkFileThroughLink || situation == OutputReplacedByLinkBeforeEnd)
        ZV_SKIP_WITHOUT_SYMBOLIC_LINKS();

    ConversionSandbox box;
    const QByteArray source = testenv::readFile(testenv::fixturePath("core/shortjob.gcode"));
    box.useSource(situation == EmptySource ? QByteArray() : source);
    converter.skiplines = 1;
    converter.outputfile = QStringLiteral("previous");
    QVERIFY(testenv::writeFile(box.olderWorkFile(), earlierWork));
    if (situation == OutputIsFolder)
        QVERIFY(QDir().mkpath(box.outputPath()));
    else
        QVERIFY(testenv::writeFile(box.outputPath(), earlierOutput));

    QObject hook;
    switch (Situation(situation)) {
    case NoConfigFolder:
        QVERIFY(QDir(box.configFolder()).removeRecursively());
        break;
    case EmptyPath:
        converter.inputfile.clear();
        break;
    case MissingSource:
        converter.inputfile = box.sourcePath(QStringLiteral("gone.gcode"));
        break;
    case SourceIsFolder:
        converter.inputfile = box.home.path() + QStringLiteral("/prints");
        break;
    case SourceFailsToRead:
        // Opens, but every read of it fails.
#ifdef Q_OS_WIN
        QSKIP("Windows has no file that opens and then fails every read");
#endif
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), box.sourcePath(QStringLiteral("mem.gcode"))));
        converter.inputfile = box.sourcePath(QStringLiteral("mem.gcode"));
        break;
    case SourceIsWorkFile:
        converter.inputfile = box.olderWorkFile();
        break;
    case WorkFileThroughLink:
        QVERIFY(testenv::makeSymbolicLink(box.olderWorkFile(), box.sourcePath(QStringLiteral("link.gcode"))));
        converter.inputfile = box.sourcePath(QStringLiteral("link.gcode"));
        break;
    case WorkFileThroughDotDot:
        converter.inputfile = box.configFolder() + QStringLiteral("../Zelvatrin/TEMP_GCODE");
        break;
    case WorkFileIsFolder:
        QVERIFY(QFile::remove(box.olderWorkFile()));
        QVERIFY(QDir().mkpath(box.olderWorkFile()));
        break;
    case OutputReplacedByFolderBeforeEnd:
        // A folder that is not empty cannot be replaced by the finished output.
        betweenPasses(hook, [&box] {
            QFile::remove(box.outputPath()) && QDir().mkpath(box.outputPath())
                && testenv::writeFile(box.outputPath() + QStringLiteral("/kept"), "kept\n");
        });
        break;
    case OutputReplacedByLinkBeforeEnd:
        betweenPasses(hook, [&box] {
            const QString kept = box.home.path() + QStringLiteral("/kept");
            testenv::writeFile(kept, earlierOutput) && QFile::remove(box.outputPath())
                && testenv::makeSymbolicLink(kept, box.outputPath());
        });
        break;
    default:
        break;
    }

    QCOMPARE(situation == CalledOnThisThread ? box.convertHere() : box.convertOnWorker(), codes);

    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(box.outputPath())), output);
    if (situation == OutputIsFolder || situation == OutputReplacedByFolderBeforeEnd)
        QVERIFY(QFileInfo(box.outputPath()).isDir());
    if (situation == OutputReplacedByLinkBeforeEnd)
        QVERIFY(QFileInfo(box.outputPath()).isSymLink());
    if (workFileKept)
        QCOMPARE(testenv::readFile(box.olderWorkFile()), earlierWork);
    if (codes == QLatin1String("4"))
        QCOMPARE(converter.outputfile, QStringLiteral("previous"));
    if (codes.endsWith(QLatin1String(" 2")))
        QCOMPARE(converter.outputfile, box.outputPath());
    QCOMPARE(testenv::readFile(box.sourcePath()), situation == EmptySource ? QByteArray() : source);
    // A failed job leaves no half-written file beside the source.
    QCOMPARE(QDir(box.home.path() + QStringLiteral("/prints")).entryList(QStringList() << "ZV_job.gcode.*"),
             QStringList());
}

// Code 1 comes at most once per tenth of a percent and stops before 98 percent; the
// position it carries is the end of a line, the size the source's.
void TestConversionJob::progressIsThrottled_data()
{
    QTest::addColumn<int>("lines"); // of "M104 S1"
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");

    QTest::newRow("many short lines") << 200000 << 900 << 980;
    // Each line a step: the 490th ends at 98 percent exactly.
    QTest::newRow("lines of a fifth of a percent") << 500 << 489 << 489;
}

void TestConversionJob::progressIsThrottled()
{
    QFETCH(int, lines);
    QFETCH(int, fewest);
    QFETCH(int, most);

    ConversionSandbox box;
    const QByteArray line("M104 S1\n");
    box.useSource(line.repeated(lines));

    QList<qint64> positions;
    QVector<qint64> sizes;
    QObject probe;
    QObject::connect(&mythread, &Mythread::pleaseUpdateOutput, &probe,
                     [&positions, &sizes](int code, qint64 position, qint64 size) {
                         if (ProgressCode(code) == ProgressCode::Position) {
                             positions << position;
                             sizes << size;
                         }
                     },
                     Qt::DirectConnection);
    box.convertOnWorker();

    const double size = double(line.size()) * lines;
    QCOMPARE(sizes, QVector<qint64>(sizes.size(), qint64(size)));
    QVERIFY2(positions.size() >= fewest && positions.size() <= most, qPrintable(QString::number(positions.size())));
    // Percentages are held as floats, so 0.1 percent (as float, a hair above) counts as a step;
    // each comes at the first line that makes it.
    float last = 0;
    for (qint64 position : positions) {
        const float percent = float(position * 100 / size);
        QVERIFY(percent > double(last) + 0.1 && percent < 98);
        QCOMPARE(position % line.size(), 0);
        const float lineBefore = float((position - line.size()) * 100 / size);
        QVERIFY(!(lineBefore > double(last) + 0.1));
        last = percent;
    }
}

void TestConversionJob::sourceEndedEarly_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("endedEarly");

    const QByteArray whole = testenv::readFile(testenv::fixturePath("core/shortjob.gcode"));
    QTest::newRow("with the print's end line") << whole << false;
    QTest::newRow("cut short before it") << whole.left(whole.indexOf("M73 P100")) << true;
    QTest::newRow("cut inside it") << whole.left(whole.indexOf("M73 P100") + 5) << true;
    QTest::newRow("ended by the prime's end") << QByteArray("M73 P0; Update\nG1 X1 Y1\n; End of prime\n") << false;
    QTest::newRow("empty source") << QByteArray() << true;
}

// Said for this conversion alone: an earlier cut-short one leaves nothing behind.
void TestConversionJob::sourceEndedEarly()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, endedEarly);

    ConversionSandbox box;
    box.useSource("M73 P0; Update\nG1 X1 Y1\n");
    QVERIFY(box.convertHere().endsWith(QLatin1String(" 7 2")));
    QVERIFY(converter.result.sourceEndedEarly);
    box.useSource(source);
    QVERIFY(box.convertOnWorker().endsWith(QLatin1String(" 7 2")));
    QCOMPARE(converter.result.sourceEndedEarly, endedEarly);
}

void TestConversionJob::outputNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");

    QTest::newRow("beside the source, extension kept") << "prints/vase.g" << "prints/ZV_vase.g";
    QTest::newRow("prefix added again") << "prints/ZV_vase.gcode" << "prints/ZV_ZV_vase.gcode";
    QTest::newRow("bare name: the current folder") << "vase.gcode" << "ZV_vase.gcode";
}

void TestConversionJob::outputNames()
{
    QFETCH(QString, source);
    QFETCH(QString, output);

    ConversionSandbox box;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(box.home.path()));
    QVERIFY(testenv::writeFile(source, "M73 P0\n"));
    converter.inputfile = source;
    const QString codes = box.convertHere();
    QDir::setCurrent(previous);
    QCOMPARE(codes, QStringLiteral("0 7 6 0 7 2"));
    QCOMPARE(converter.outputfile, output);
    QVERIFY(testenv::readFile(box.home.path() + '/' + output).startsWith("; Created by"));
}

void TestConversionJob::longNamesConvertAgain_data()
{
    QTest::addColumn<int>("length"); // of the source's name, in bytes
    QTest::addColumn<QString>("letter"); // what it is made of, before ".gcode"

    QTest::newRow("246 bytes") << 246 << "v";
    QTest::newRow("252 bytes") << 252 << "v";
    QTest::newRow("250 bytes of two-byte characters") << 250 << QString(QChar(0x00E9));
}

// The output's name and the save file's temporary beside it exceed a file name's 255 bytes from
// here on: the second conversion, over the first's output, must go through as the first did.
void TestConversionJob::longNamesConvertAgain()
{
    QFETCH(int, length);
    QFETCH(QString, letter);

#ifdef Q_OS_WIN
    if (letter.toUtf8().size() > 1)
        QSKIP("Windows counts a name's length in UTF-16 units, one for each of these letters, as in the other rows");
#endif
    ConversionSandbox box;
    const QString name = letter.repeated((length - 6) / QFile::encodeName(letter).size()) + QStringLiteral(".gcode");
    QCOMPARE(QFile::encodeName(name).size(), length);
    box.useSource(testenv::readFile(testenv::fixturePath("core/shortjob.gcode")), name);
    converter.skiplines = 1;

    QCOMPARE(box.convertHere(), QStringLiteral("0 1 7 6 0 7 2"));
    const QByteArray first = testenv::withoutConversionTime(testenv::readFile(box.outputPath(name)));
    QVERIFY(first.startsWith("; Created by"));
    QCOMPARE(box.convertHere(), QStringLiteral("0 1 7 6 0 7 2"));
    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(box.outputPath(name))), first);
    QStringList folder = QDir(box.home.path() + QStringLiteral("/prints")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    folder.sort();
    QStringList expected{name, QStringLiteral("ZV_") + name};
    expected.sort();
    QCOMPARE(folder, expected);
}

void TestConversionJob::leftoversBesideTheOutput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");

    // The save file ends its temporaries' names in six random letters.
    QTest::newRow("a partial file of an earlier conversion") << "ZV_job.gcode.zv-partial" << "file" << true;
    QTest::newRow("a save file's temporary of it") << "ZV_job.gcode.zv-partial.AbCdEf" << "file" << true;
    QTest::newRow("a temporary of another program") << "ZV_job.gcode.AbCdEf" << "file" << false;
    QTest::newRow("digits in the ending") << "ZV_job.gcode.zv-partial.AbCd12" << "file" << false;
    QTest::newRow("a longer ending") << "ZV_job.gcode.zv-partial.AbCdEfG" << "file" << false;
    QTest::newRow("another source's partial file") << "ZV_job2.gcode.zv-partial" << "file" << false;
    QTest::newRow("a link named like a temporary") << "ZV_job.gcode.zv-partial.AbCdEf" << "link" << false;
    QTest::newRow("a folder named like a temporary") << "ZV_job.gcode.zv-partial.AbCdEf" << "folder" << false;
    QTest::newRow("another user's temporary") << "ZV_job.gcode.zv-partial.AbCdEf" << "foreign" << false;
    // Without the lock another conversion of the source may be writing it right now. (Not the
    // partial file itself: where temporaries have names, this conversion saves under that name.)
    QTest::newRow("a temporary, no lock to hold") << "ZV_job.gcode.zv-partial.AbCdEf" << "unlocked" << false;
}

// What a killed conversion left beside the output goes with the next conversion of its source;
// nothing else does.
void TestConversionJob::leftoversBesideTheOutput()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);

    ConversionSandbox box;
    box.useSource(testenv::readFile(testenv::fixturePath("core/shortjob.gcode")));
    converter.skiplines = 1;
    const QString path = box.home.path() + QStringLiteral("/prints/") + name;
    const QString kept = box.home.path() + QStringLiteral("/kept");
    QVERIFY(testenv::writeFile(kept, earlierOutput));
    if (kind == QLatin1String("link")) {
        ZV_SKIP_WITHOUT_SYMBOLIC_LINKS();
        QVERIFY(testenv::makeSymbolicLink(kept, path));
    }
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(testenv::writeFile(path, earlierOutput));
    if (kind == QLatin1String("unlocked"))
        QVERIFY(QDir(box.configFolder()).removeRecursively());
    const std::optional<testenv::AnotherOwner> foreign =
        kind == QLatin1String("foreign") ? std::make_optional<testenv::AnotherOwner>(path) : std::nullopt;

    QCOMPARE(box.convertHere(), QStringLiteral("0 1 7 6 0 7 2"));
    QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
    QCOMPARE(testenv::readFile(kept), earlierOutput);
}

// A named pipe put at the source's name after Select has no writer, so opening it to read
// would wait for ever: the job says it cannot read the source, at once, and writes nothing. The
// wait is bounded only so that a stuck job fails the test: a writer then lets it go.
void TestConversionJob::sourceIsANamedPipe()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no named pipes among the files of a folder");
#else
    ConversionSandbox box;
    box.useSource(testenv::readFile(testenv::fixturePath("core/shortjob.gcode")));
    QVERIFY(testenv::writeFile(box.outputPath(), earlierOutput));
    const QByteArray pipe = QFile::encodeName(box.sourcePath());
    QVERIFY(QFile::remove(box.sourcePath()));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);

    QString codes;
    const bool waited = testenv::waitedForPipe(pipe, [&] { codes = box.convertHere(); });
    QVERIFY2(!waited, "the job waited for the pipe at the source's name");
    QCOMPARE(codes, QStringLiteral("4"));
    QCOMPARE(testenv::readFile(box.outputPath()), earlierOutput);
#endif
}

ZV_TEST_MAIN(TestConversionJob)
#include "tst_conversionjob.moc"
