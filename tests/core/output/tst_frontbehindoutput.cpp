#include "conversionsandbox.h"
#include "linkracer.h"
#include "pipewait.h"
#include "core/reading/blocklinereader.h"
#include "core/output/gcodewriter.h"
#include "core/output/frontbehindoutput.h"
#include "core/passes/placeholderfill.h"
#include "referencepass.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// The output is written in one pass, straight into its place with the extent lines put in
// front last; it must hold exactly what the two-pass way gives: the whole program first, then
// a copy with the placeholders filled. Where the front's room turns out wrong or a body line
// would change in the copy, the job falls back to copying, so those inputs are here too.
class TestFrontBehindOutput : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTwoPasses_data();
    void sameAsTwoPasses();
    void frontFillsItsRoom_data();
    void frontFillsItsRoom();
    void placeholderSplitAcrossWrites_data();
    void placeholderSplitAcrossWrites();
    void pipeAtTheNameIsReplacedWithoutWaiting();
    void linkRacedAtTheName_data();
    void linkRacedAtTheName();
};

namespace {

QByteArray generated(const QString &path, int megabytes, int seed)
{
    testenv::ChildProcess process;
    process.start(QStringLiteral(ZV_BENCHGEN), {path, QString::number(megabytes), QString::number(seed)});
    if (!process.waitForFinished(testenv::programWait) || process.exitCode() != 0)
        return QByteArray();
    return testenv::readFile(path);
}

// The two-pass way: the whole program from the plain loop over the rules, then the filling copy.
QByteArray twoPasses(const ConversionInputs &job, quint8 accelstate, const QByteArray &source)
{
    const ReferencePass pass(job, accelstate, source);
    QByteArray work = pass.front + pass.body;
    QBuffer workBuffer(&work);
    workBuffer.open(QIODevice::ReadOnly);
    QByteArray output;
    QBuffer outputBuffer(&output);
    outputBuffer.open(QIODevice::WriteOnly);
    GcodeWriter out(outputBuffer);
    BlockLineReader reader(workBuffer);
    PlaceholderFill(pass.extent).copy(reader, out);
    out.flush();
    return output;
}

const QByteArray front = "; head\nM2006\nM2007\n; start\n";
const QByteArray filledFront =
    "; head\nM2006 X1.000 Y2.000; for Zorpekn\nM2007 X3.000 Y4.000 Z5.000; for Zorpek\n; start\n";

ModelExtent smallExtent()
{
    ModelExtent extent;
    extent.x = {1, 3};
    extent.y = {2, 4};
    extent.z = {0, 5};
    return extent;
}

// The output of one pass over `pieces`, each handed to it in one write, behind room for the
// front that is `misjudged` bytes longer than the filled front.
QByteArray writtenInOnePass(const QString &path, const QList<QByteArray> &pieces, qint64 misjudged)
{
    FrontBehindOutput output(path, path + QStringLiteral(".source"));
    if (!output.create())
        return "<not created>";
    output.sizeFrontWith([misjudged] { return filledFront.size() + misjudged; });
    for (const QByteArray &piece : pieces) {
        if (output.write(piece) != piece.size())
            return "<not written>";
    }
    if (!output.finish(std::string_view(front.constData(), size_t(front.size())), smallExtent(), LineInsertions()))
        return "<not finished>";
    return testenv::readFile(path);
}

} // namespace

void TestFrontBehindOutput::frontFillsItsRoom_data()
{
    QTest::addColumn<qint64>("misjudged");

    QTest::newRow("room as long as the front") << qint64(0);
    QTest::newRow("room a byte too long") << qint64(1);
    QTest::newRow("room much too long") << qint64(40);
    QTest::newRow("room a byte too short") << qint64(-1);
    QTest::newRow("room much too short") << qint64(-40);
}

// Whatever room was left, the front ends where the body begins: no gap, nothing overwritten.
void TestFrontBehindOutput::frontFillsItsRoom()
{
    QFETCH(qint64, misjudged);
    ConversionSandbox box;

    const QByteArray output = writtenInOnePass(box.outputPath(), {"G1 X1 Y2\n", "G1 X3 Y4\n"}, misjudged);

    QCOMPARE(output, filledFront + "G1 X1 Y2\nG1 X3 Y4\n");
}

void TestFrontBehindOutput::placeholderSplitAcrossWrites_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QByteArray>("body");

    const QByteArray minimum = "M2006 X1.000 Y2.000; for Zorpekn\n";
    const QByteArray maximum = "M2007 X3.000 Y4.000 Z5.000; for Zorpek\n";
    for (int cut = 1; cut < 5; ++cut) {
        QTest::addRow("M2007 cut after %d", cut)
            << QList<QByteArray>{"G1 X1\n" + QByteArray("M2007").left(cut), QByteArray("M2007").mid(cut) + "\nG1 X2\n"}
            << "G1 X1\n" + maximum + "G1 X2\n";
    }
    QTest::newRow("M2006 cut after its stem")
        << QList<QByteArray>{"G1 X1\nM200", "6\n"} << "G1 X1\n" + minimum;
    QTest::newRow("a piece that is all of the placeholder")
        << QList<QByteArray>{"G1 X1\n", "M2007", "\n"} << "G1 X1\n" + maximum;
    QTest::newRow("the stem's start ends a piece, no placeholder follows")
        << QList<QByteArray>{"G1 X1\nM2", "00 S1\n"} << QByteArray("G1 X1\nM200 S1\n");
}

// A body line that turns out to be a placeholder only with the next write is filled all the same.
void TestFrontBehindOutput::placeholderSplitAcrossWrites()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, body);
    ConversionSandbox box;

    QCOMPARE(writtenInOnePass(box.outputPath(), pieces, 0), filledFront + body);
}

// The output being replaced is looked at on the side; a named pipe at its name has no writer,
// so opening it to read would wait for ever. The wait is bounded only so that a stuck output
// fails the test: a writer then lets it go.
void TestFrontBehindOutput::pipeAtTheNameIsReplacedWithoutWaiting()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no named pipes among the files of a folder");
#else
    ConversionSandbox box;
    const QByteArray pipe = QFile::encodeName(box.outputPath());
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    QByteArray output;
    const bool waited = testenv::waitedForPipe(
        pipe, [&] { output = writtenInOnePass(box.outputPath(), {"G1 X1 Y2\n"}, 0); });
    QVERIFY2(!waited, "the output waited for the pipe at its name");
    QCOMPARE(output, filledFront + "G1 X1 Y2\n");
#endif
}

void TestFrontBehindOutput::sameAsTwoPasses_data()
{
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<int>("seed");
    QTest::addColumn<QByteArray>("lateLine"); // put in at three quarters of the source
    QTest::addColumn<bool>("carriageReturns");

    QTest::newRow("1 MB") << 1 << 11 << QByteArray() << false;
    QTest::newRow("3 MB") << 3 << 12 << QByteArray() << false;
    QTest::newRow("a late move far out: the front outgrows its room")
        << 3 << 13 << QByteArray("G1 X-1234.5 Y-1234.5 Z0.3 F9000; Travel move") << false;
    QTest::newRow("a late move to the plate's centre")
        << 3 << 14 << QByteArray("G1 X0 Y0 Z0.3 F9000; Travel move") << false;
    QTest::newRow("a placeholder line in the body") << 3 << 15 << QByteArray("M2007 copied") << false;
    QTest::newRow("a bare placeholder line in the body") << 3 << 16 << QByteArray("M2006") << false;
    QTest::newRow("line ends with carriage returns") << 3 << 17 << QByteArray() << true;
    // Longer than the job holds a line: read and translated in pieces.
    QTest::newRow("a long comment line") << 1 << 18 << "; " + QByteArray(3 << 20, 'x') << true;
    QTest::newRow("a long line copied behind the front")
        << 1 << 20 << "G1 X-1234.5 Y-1234.5 Z0.3 F9000; Travel move\n; " + QByteArray(3 << 20, 'x') << false;
    QTest::newRow("a long move line")
        << 1 << 19 << "G1 X1 Y2 Z0.3 A" + QByteArray(3 << 20, '7') + "; Inset;Bridge" << false;
}

void TestFrontBehindOutput::sameAsTwoPasses()
{
    QFETCH(int, megabytes);
    QFETCH(int, seed);
    QFETCH(QByteArray, lateLine);
    QFETCH(bool, carriageReturns);

    ConversionSandbox box;
    QByteArray source = generated(box.sourcePath(QStringLiteral("generated.gcode")), megabytes, seed);
    QVERIFY(!source.isEmpty());
    if (!lateLine.isEmpty()) {
        const int at = source.indexOf('\n', source.size() * 3 / 4) + 1;
        source.insert(at, lateLine + '\n');
    }
    if (carriageReturns)
        source.replace("\n", "\r\n");
    box.useSource(source);
    converter.skiplines = 40;

    converter.captureJob();
    const quint8 accelstate = converter.accelstate;
    const QByteArray expected = twoPasses(converter.job, accelstate, source);
    QVERIFY(expected.size() > megabytes * 900000);
    QCOMPARE(box.convertHere(), QStringLiteral("0 1 7 6 0 7 2"));
    const QByteArray output = testenv::readFile(box.outputPath());
    QCOMPARE(output.size(), expected.size());
    QVERIFY(testenv::withoutConversionTime(output) == testenv::withoutConversionTime(expected));
}

void TestFrontBehindOutput::linkRacedAtTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QByteArray>>("pieces");

    QTest::newRow("the body written in one pass") << "job.gcode" << QList<QByteArray>{"G1 X1 Y2\n"};
    QTest::newRow("the body copied behind the front") << "job.gcode" << QList<QByteArray>{"M2007\n"};
    // No room for an ending after it: the draft is named with a short name of its own.
    QTest::newRow("a name as long as a folder takes")
        << QString(250 - 3, QLatin1Char('j')) << QList<QByteArray>{"G1 X1 Y2\n"};
}

// A neighbour who keeps putting a link at the output's name while outputs are saved there:
// whatever each save does, the file the link leads to is never written, and nothing of the
// saves is left beside the output.
void TestFrontBehindOutput::linkRacedAtTheName()
{
    ZV_SKIP_WITHOUT_SYMBOLIC_LINKS();
    QFETCH(QString, name);
    QFETCH(QList<QByteArray>, pieces);
    ConversionSandbox box;
    const QString victim = box.sourcePath(QStringLiteral("../victim.gcode"));
    const QByteArray victimBytes = "; another user's print, never to be replaced\n";
    QVERIFY(testenv::writeFile(victim, victimBytes));

    int saved = 0;
    {
        LinkRacer neighbour(box.outputPath(name), victim);
        for (int round = 0; round < 1000; ++round) {
            // What was saved may be gone again before it is read.
            if (!writtenInOnePass(box.outputPath(name), pieces, 0).startsWith("<not"))
                ++saved;
        }
        QVERIFY(neighbour.rounds() > 0);
    }
    QCOMPARE(testenv::readFile(victim), victimBytes);
    QVERIFY(saved > 0);
    const QFileInfo output(box.outputPath(name));
    const QStringList left = output.dir().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left.isEmpty() || left == QStringList{output.fileName()}, qPrintable(left.join(' ')));
}

ZV_TEST_MAIN(TestFrontBehindOutput)
#include "tst_frontbehindoutput.moc"
