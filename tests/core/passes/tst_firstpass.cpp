#include "conversionsandbox.h"
#include "core/reading/blocklinereader.h"
#include "core/job/conversionprogress.h"
#include "core/passes/firstpass.h"
#include "core/output/gcodewriter.h"
#include "core/job/progressstep.h"
#include "referencepass.h"

#include <QBuffer>
#include <QProcess>
#include <QThread>

#include <functional>

// The first pass writes what the plain loop over the rules writes, byte for byte, and ends in
// the same state with the same progress, sent from the job's thread, whatever the number of
// threads and the size of the blocks it reads.
class TestFirstPass : public QObject
{
    Q_OBJECT

private slots:
    void sameAsReference_data();
    void sameAsReference();
    void longLinesInPieces_data();
    void longLinesInPieces();
    void wrongQuickLookRepaired_data();
    void wrongQuickLookRepaired();
    void stopsReadingAtTheEnd_data();
    void stopsReadingAtTheEnd();
    void readErrorFails_data();
    void readErrorFails();
};

// Changes a quick look's finding.
using Spoil = std::function<void(FirstPassRules::State &)>;
Q_DECLARE_METATYPE(Spoil)

namespace {

// The positions of code 1, in order; one sent from another thread than the one that made the
// collector shows as -1.
class Positions : public ConversionProgress
{
public:
    void passStarted(qint64) override {}
    void reachedPosition(qint64 offset) override
    {
        offsets << (QThread::currentThread() == owner ? offset : -1);
    }
    void passDone() override {}
    void finished(const ConversionResult &) override {}
    void cannotWrite(const QString &, const QString &) override {}
    void writingTo(const QString &) override {}
    void report(ProgressCode) override {}

    QThread *const owner = QThread::currentThread();
    QList<qint64> offsets;
};

struct PassResult
{
    QByteArray front;
    QByteArray body;
    FirstPass::Outcome outcome;
    ModelExtent extent;
    bool endedEarly;
    quint8 accelstate;
    QList<qint64> positions;
    int translatedAgain;
};

PassResult runPass(const ConversionInputs &job, QIODevice &source, int threads, qint64 blockSize,
                   const Spoil &spoil = Spoil(), qint64 lineLimit = BlockLineReader::noLineLimit)
{
    PassResult result;
    quint8 accelstate = 1;
    QBuffer frontBuffer(&result.front);
    QBuffer bodyBuffer(&result.body);
    frontBuffer.open(QIODevice::WriteOnly);
    bodyBuffer.open(QIODevice::WriteOnly);
    Positions progress;
    {
        GcodeWriter front(frontBuffer);
        GcodeWriter out(bodyBuffer);
        ProgressStep step(progress, source.size());
        BlockLineReader reader(source, blockSize, lineLimit);
        FirstPass pass(job, accelstate, front, out, step, threads);
        pass.spoilQuickLooks(spoil);
        result.outcome = pass.run(reader);
        result.extent = pass.extent();
        result.endedEarly = pass.sourceEndedEarly();
        result.translatedAgain = pass.blocksTranslatedAgain();
        front.flush();
        out.flush();
    }
    result.accelstate = accelstate;
    result.positions = progress.offsets;
    return result;
}

PassResult runPass(const ConversionInputs &job, QByteArray source, int threads, qint64 blockSize,
                   const Spoil &spoil = Spoil(), qint64 lineLimit = BlockLineReader::noLineLimit)
{
    QBuffer device(&source);
    device.open(QIODevice::ReadOnly);
    return runPass(job, device, threads, blockSize, spoil, lineLimit);
}

QByteArray extentText(const ModelExtent &e)
{
    return QByteArray::number(e.x.minimum, 'g', 9) + ' ' + QByteArray::number(e.x.maximum, 'g', 9) + ' '
           + QByteArray::number(e.y.minimum, 'g', 9) + ' ' + QByteArray::number(e.y.maximum, 'g', 9) + ' '
           + QByteArray::number(e.z.minimum, 'g', 9) + ' ' + QByteArray::number(e.z.maximum, 'g', 9);
}

// The pass against the plain loop over the same source.
void compareWithReference(const PassResult &pass, const ConversionInputs &job, const QByteArray &source)
{
    Positions progress;
    ProgressStep step(progress, source.size());
    const ReferencePass reference(job, 1, source, &step);
    QCOMPARE(pass.outcome, FirstPass::Outcome::Complete);
    QCOMPARE(testenv::withoutConversionTime(pass.front), testenv::withoutConversionTime(reference.front));
    QCOMPARE(pass.body.size(), reference.body.size());
    QVERIFY(pass.body == reference.body);
    QCOMPARE(extentText(pass.extent), extentText(reference.extent));
    QCOMPARE(pass.endedEarly, reference.endedEarly);
    QCOMPARE(pass.accelstate, reference.accelstate);
    QCOMPARE(pass.positions, progress.offsets);
}

QByteArray generated(const QString &path, int seed)
{
    testenv::ChildProcess generator;
    generator.start(QStringLiteral(ZV_BENCHGEN), {path, QStringLiteral("3"), QString::number(seed)});
    if (!generator.waitForFinished(testenv::programWait) || generator.exitCode() != 0)
        return QByteArray();
    return testenv::readFile(path);
}

// Gives `good` bytes of a long source of the same line, then fails.
class FailingDevice : public QIODevice
{
public:
    FailingDevice(qint64 good, const QByteArray &line)
        : good(good)
        , line(line)
    {
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 n = qMin(size, good - pos());
        if (n <= 0)
            return -1;
        for (qint64 i = 0; i < n; ++i)
            data[i] = line[int((pos() + i) % line.size())];
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const qint64 good;
    const QByteArray line;
};

} // namespace

void TestFirstPass::sameAsReference_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("threads");
    QTest::addColumn<qint64>("blockSize");
    QTest::addColumn<QByteArray>("cut"); // put in at two thirds of the source, and the source ends there
    QTest::addColumn<bool>("carriageReturns");

    const qint64 usual = BlockLineReader::defaultBlockSize;
    for (int threads : {1, 2, 3, 6}) {
        const QByteArray name = QByteArray::number(threads) + " thread(s)";
        QTest::newRow(name + ", whole source") << 20 + threads << threads << usual << QByteArray() << false;
        QTest::newRow(name + ", the end marker early")
            << 30 + threads << threads << usual << QByteArray("M73 P100\n") << false;
        QTest::newRow(name + ", the prime's end early")
            << 40 + threads << threads << usual << QByteArray("; End of prime\n") << false;
        QTest::newRow(name + ", cut short") << 50 + threads << threads << usual << QByteArray("G1 X1 Y1 Z") << false;
        QTest::newRow(name + ", blocks of 4 kB, carriage returns")
            << 60 + threads << threads << qint64(4096) << QByteArray() << true;
        QTest::newRow(name + ", blocks of 100 kB and a little")
            << 70 + threads << threads << qint64(100003) << QByteArray() << false;
        QTest::newRow(name + ", blocks of 300 bytes, cut short")
            << 80 + threads << threads << qint64(300) << QByteArray("G1 X1 Y1 A") << false;
    }
}

void TestFirstPass::sameAsReference()
{
    QFETCH(int, seed);
    QFETCH(int, threads);
    QFETCH(qint64, blockSize);
    QFETCH(QByteArray, cut);
    QFETCH(bool, carriageReturns);

    ConversionSandbox box;
    QByteArray source = generated(box.sourcePath(QStringLiteral("generated.gcode")), seed);
    QVERIFY(source.size() > 2000000);
    if (!cut.isEmpty())
        source = source.left(source.indexOf('\n', source.size() * 2 / 3) + 1) + cut;
    if (carriageReturns)
        source.replace("\n", "\r\n");
    box.useSource(source, QStringLiteral("generated.gcode"));
    converter.skiplines = 40;
    converter.e1temp = QStringLiteral("225"); // tool changes keep the source's tool
    converter.captureJob();

    const PassResult pass = runPass(converter.job, source, threads, blockSize);
    QVERIFY(pass.body.size() > 1000000);
    QVERIFY(pass.positions.size() > 900);
    compareWithReference(pass, converter.job, source);
}

// Lines longer than the reader's limit come in pieces, each rule applied across them; the
// output is that of the whole lines. The long line grows by a byte at a time near its end, so
// that its line end, a CR, each "M135 " and each ';' fall on every place of a piece.
void TestFirstPass::longLinesInPieces_data()
{
    QTest::addColumn<QByteArray>("longLine");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<bool>("keepsTool");

    const QByteArray filler = QByteArray("G1 X7 Y8 Z0.4 A1.25 B0.5 ").repeated(12);
    const QByteArray crlf("\r\n");
    QTest::newRow("comment") << "; " + filler << QByteArray("\n") << false;
    QTest::newRow("other command, crlf") << "M104 S" + filler << crlf << false;
    QTest::newRow("cr before the cr lf") << "M104 S" + filler + '\r' << crlf << false;
    QTest::newRow("tool change, tool kept") << "M135 T1 " + filler + "M135 M135 T0" << QByteArray("\n") << true;
    QTest::newRow("tool change, tool kept, crlf") << "M135 T1 M135" + filler + "M135 " << crlf << true;
    QTest::newRow("tool change, the default tool") << "M135 T1 " + filler << QByteArray("\n") << false;
    QTest::newRow("extruder reset") << "G92 A0 B0 " + filler << QByteArray("\n") << false;
    QTest::newRow("move with comments") << filler + "; Bridge ; x; Inset" << QByteArray("\n") << false;
    QTest::newRow("move with comments far apart")
        << "G1 X1 A1 " + filler + "; Bridge" + filler + ";x" + filler + "; Inset" << QByteArray("\n") << false;
    QTest::newRow("move with one comment, crlf") << "G1 X1 Y1 A2 " + filler + ";Retract " + filler << crlf << false;
    QTest::newRow("move, labels of the comment only")
        << "G1 X1 Y1 A2 " + filler + ";Bridge ;x" + filler + "; Inset Bridge" << QByteArray("\n") << false;
    QTest::newRow("move, labels of the command") << "G1 X1 Y1 Inset Bridge " + filler + "; x" << QByteArray("\n") << false;
    QTest::newRow("move, a label that ends the comment")
        << "G1 X1 Y1 A2 " + filler + "; x Restart" << QByteArray("\n") << false;
    QTest::newRow("move without comment") << "G1 X1 Y1 Z9 " + filler + "Restart" << QByteArray("\n") << false;
    QTest::newRow("the print's end") << "M73 P100 " + filler << QByteArray("\n") << false;
    QTest::newRow("the prime's end") << "; End of prime " + filler << QByteArray("\n") << false;
}

void TestFirstPass::longLinesInPieces()
{
    QFETCH(QByteArray, longLine);
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, keepsTool);

    ConversionSandbox box;
    converter.skiplines = 2;
    converter.e1temp = keepsTool ? QStringLiteral("225") : QStringLiteral("0");
    box.useSource(QByteArray());
    converter.captureJob();
    // They leave the bridge fan off and the acceleration to be decided by the next move.
    const QByteArray shortLines = "G1 X1 Y2 Z0.3 A0.5; Inset" + lineEnd + "M135 T0" + lineEnd + "G1 X2 Y3 A1 B2; Bridge"
                                  + lineEnd + "G1 X3 Y3 Z0.9" + lineEnd + "G1 X0 Y0; Restart" + lineEnd;
    const qint64 limit = 64;
    for (int grown = 0; grown < 70; ++grown) {
        const QByteArray line = QByteArray(longLine).insert(longLine.size() - 20, QByteArray(grown, 'x'));
        // Skipped first, then between short lines, and last without a line end.
        const QByteArray source = line + lineEnd + shortLines + line + lineEnd + shortLines.repeated(3) + line;
        for (int threads : {1, 4}) {
            const PassResult pass = runPass(converter.job, source, threads, limit, Spoil(), limit);
            compareWithReference(pass, converter.job, source);
            if (QTest::currentTestFailed()) {
                qWarning("grown by %d on %d thread(s)", grown, threads);
                return;
            }
        }
    }
}

// Each block starts from what the quick look found in the one before, changed on purpose in one
// field of the state at a time: each block is checked before it is written and translated
// again, so the output stays exact. Each block is one stretch of lines whose first lines read
// that field before anything sets it, so a start that differs in it shows.
void TestFirstPass::wrongQuickLookRepaired_data()
{
    QTest::addColumn<QByteArray>("stretch");
    QTest::addColumn<Spoil>("spoil");

    // A tool change reads the totals of both nozzles first; the height fan is on from before.
    const QByteArray toolFirst("M135 T0\nG1 X1 Y1 Z1.0 A1 B1; Travel move\n");
    // A retract reads the references of E and, from before, the acceleration decided, the
    // bridge fan on and the height of the bridge and of the nozzle.
    const QByteArray moveFirst("G1 X1 Y1 A1 B1; Retract\nG1 X2 Y2 Z0.2; Travel move\nG1 X3 Y3 A2 B2; Restart\n"
                               "G1 X4 Y4; Inset Bridge\nG1 X5 Y5 Z1.0; Bridge\n");
    using State = FirstPassRules::State;
    QTest::newRow("started") << toolFirst << Spoil([](State &s) { s.started = false; });
    QTest::newRow("skipped") << toolFirst << Spoil([](State &s) { s.skipped = 0; });
    QTest::newRow("x minimum") << toolFirst << Spoil([](State &s) { s.body.position.extent.x.minimum = -1e6f; });
    QTest::newRow("x maximum") << toolFirst << Spoil([](State &s) { s.body.position.extent.x.maximum = 1e6f; });
    QTest::newRow("y minimum") << toolFirst << Spoil([](State &s) { s.body.position.extent.y.minimum = -1e6f; });
    QTest::newRow("y maximum") << toolFirst << Spoil([](State &s) { s.body.position.extent.y.maximum = 1e6f; });
    QTest::newRow("z minimum") << toolFirst << Spoil([](State &s) { s.body.position.extent.z.minimum = -1e6f; });
    QTest::newRow("z maximum") << toolFirst << Spoil([](State &s) { s.body.position.extent.z.maximum = 1e6f; });
    QTest::newRow("total of A") << toolFirst << Spoil([](State &s) { s.body.position.currentA += 7; });
    QTest::newRow("total of B") << toolFirst << Spoil([](State &s) { s.body.position.currentB += 7; });
    QTest::newRow("height fan") << toolFirst << Spoil([](State &s) { s.body.fans.heightFanOn = false; });
    QTest::newRow("reference of A") << moveFirst << Spoil([](State &s) { s.body.position.referenceA += 0.5f; });
    QTest::newRow("reference of B") << moveFirst << Spoil([](State &s) { s.body.position.referenceB += 0.5f; });
    QTest::newRow("nozzle height") << moveFirst << Spoil([](State &s) { s.body.position.currentZ = 0; });
    QTest::newRow("bridge fan") << moveFirst << Spoil([](State &s) { s.body.fans.bridgeFanOn = false; });
    QTest::newRow("bridge height") << moveFirst << Spoil([](State &s) { s.body.fans.bridgeZ = 100; });
    QTest::newRow("acceleration") << moveFirst << Spoil([](State &s) { s.body.accelstate = 0; });
}

void TestFirstPass::wrongQuickLookRepaired()
{
    QFETCH(QByteArray, stretch);
    QFETCH(Spoil, spoil);

    ConversionSandbox box;
    // Blocks of exactly sixteen stretches each: long enough that a quick look is often done
    // before the translation of the same block.
    const QByteArray block = stretch.repeated(16);
    const QByteArray source = block.repeated(100);
    box.useSource(source);
    converter.skiplines = 1;
    converter.e1temp = QStringLiteral("225");
    converter.captureJob();

    // Which blocks start from a quick look depends on the threads' timing: the pass runs until
    // some did, each time exact.
    int translatedAgain = 0;
    for (int attempt = 0; attempt < 200 && translatedAgain == 0; ++attempt) {
        const PassResult pass = runPass(converter.job, source, 4, block.size(), spoil);
        compareWithReference(pass, converter.job, source);
        if (QTest::currentTestFailed())
            return;
        translatedAgain = pass.translatedAgain;
    }
    QVERIFY(translatedAgain > 0);
}

// A pass that ends early reads no further than the blocks in flight; alone, it translates
// each block before it reads the next.
void TestFirstPass::stopsReadingAtTheEnd_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("blocksRead"); // at most
    QTest::newRow("1 thread") << 1 << 1;
    QTest::newRow("2 threads") << 2 << 16;
    QTest::newRow("6 threads") << 6 << 16;
}

void TestFirstPass::stopsReadingAtTheEnd()
{
    QFETCH(int, threads);
    QFETCH(int, blocksRead);

    ConversionSandbox box;
    QByteArray bytes = "G1 X1 Y2 Z0.3 A0.5; Inset\nM73 P100\n" + QByteArray("G1 X1 Y2 Z0.3 A0.5; Inset\n").repeated(400000);
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    converter.captureJob();
    const qint64 blockSize = 4096;
    const PassResult pass = runPass(converter.job, device, threads, blockSize);
    QCOMPARE(pass.outcome, FirstPass::Outcome::Complete);
    QVERIFY(!pass.endedEarly);
    QVERIFY(pass.body.contains("M73 P100\n"));
    QVERIFY(!pass.body.contains("Inset\nG1"));
    QVERIFY2(device.pos() <= blocksRead * blockSize, QByteArray::number(device.pos()));
}

void TestFirstPass::readErrorFails_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("lineLimit");
    const QByteArray longLine = "; " + QByteArray(997, 'x') + '\n';
    for (int threads : {1, 2, 6}) {
        const QByteArray name = QByteArray::number(threads) + " thread(s)";
        QTest::newRow(name) << threads << QByteArray("G1 X1 Y2\n") << BlockLineReader::noLineLimit;
        // The error comes in the middle of a line read in pieces.
        QTest::newRow(name + ", inside a long line") << threads << longLine << qint64(64);
    }
}

void TestFirstPass::readErrorFails()
{
    QFETCH(int, threads);
    QFETCH(QByteArray, line);
    QFETCH(qint64, lineLimit);

    ConversionSandbox box;
    converter.captureJob();
    FailingDevice device(100500, line);
    const PassResult pass = runPass(converter.job, device, threads, 64, Spoil(), lineLimit);
    QCOMPARE(pass.outcome, FirstPass::Outcome::ReadFailed);
    QVERIFY(pass.body.size() > 50000);
}

ZV_TEST_MAIN(TestFirstPass)
#include "tst_firstpass.moc"
