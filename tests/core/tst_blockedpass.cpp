/*
 * Runs each generated program through two passes over the same captured job and compares what they
 * leave behind. The test generates a source, may cut it off at two thirds, and calls runPass
 * twice: with 0 for the plain FirstPass and with the row's thread count for BlockedFirstPass.
 * runPass gathers everything to compare in one PassResult. Settings go through the shared
 * converter object and must be in place before captureJob, since both runs read converter.job.
 */
#include "conversionsandbox.h"
#include "core/blockedfirstpass.h"
#include "core/blocklinereader.h"
#include "core/conversionprogress.h"
#include "core/firstpass.h"
#include "core/gcodewriter.h"
#include "core/progressstep.h"

#include <QBuffer>
#include <QProcess>

// The first pass in blocks on several threads writes what the pass on one thread writes, byte
// for byte, and ends in the same state with the same progress, whatever the number of threads.
class TestBlockedPass : public QObject
{
    Q_OBJECT

private slots:
    void sameAsOneThread_data();
    void sameAsOneThread();
};

namespace {

// The positions of code 1, in order.
class Positions : public ConversionProgress
{
public:
    void passStarted(qint64) override {}
    // The append takes no lock, so a pass may call this from one thread at a time only.
    void reachedPosition(qint64 offset) override { offsets << offset; }
    void passDone() override {}
    void finished(const ConversionResult &) override {}
    void cannotWrite(const QString &, const QString &) override {}
    void writingTo(const QString &) override {}
    void report(int) override {}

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
};

// One thread's pass when `threads` is 0, the blocked pass on that many threads otherwise.
PassResult runPass(const ConversionInputs &job, quint8 accelstate, int threads)
{
    // Declared before the buffers, which write through pointers into its front and body and so
    // must go first.
    PassResult result;
    QFile source(job.inputfile);
    source.open(QIODevice::ReadOnly);
    QBuffer frontBuffer(&result.front);
    QBuffer bodyBuffer(&result.body);
    frontBuffer.open(QIODevice::WriteOnly);
    bodyBuffer.open(QIODevice::WriteOnly);
    Positions progress;
    {
        GcodeWriter front(frontBuffer);
        GcodeWriter out(bodyBuffer);
        ProgressStep step(progress, source.size());
        BlockLineReader reader(source);
        if (threads == 0) {
            FirstPass pass(job, accelstate, front, out, step);
            result.outcome = pass.run(reader);
            result.extent = pass.extent();
            result.endedEarly = pass.sourceEndedEarly();
        } else {
            BlockedFirstPass pass(job, accelstate, front, out, step, threads);
            result.outcome = pass.run(reader);
            result.extent = pass.extent();
            result.endedEarly = pass.sourceEndedEarly();
        }
        // Flushed before the result is returned, so that the comparison sees the last bytes too.
        front.flush();
        out.flush();
    }
    // This is runPass's own copy of the argument, so one run cannot change the state that the next
    // one starts from.
    result.accelstate = accelstate;
    result.positions = progress.offsets;
    return result;
}

// Nine significant digits tell any two different floats apart, and as text a mismatch shows all
// six limits at once.
QByteArray extentText(const ModelExtent &e)
{
    return QByteArray::number(e.x.minimum, 'g', 9) + ' ' + QByteArray::number(e.x.maximum, 'g', 9) + ' '
           + QByteArray::number(e.y.minimum, 'g', 9) + ' ' + QByteArray::number(e.y.maximum, 'g', 9) + ' '
           + QByteArray::number(e.z.minimum, 'g', 9) + ' ' + QByteArray::number(e.z.maximum, 'g', 9);
}

} // namespace

void TestBlockedPass::sameAsOneThread_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QByteArray>("cut"); // put in at two thirds of the source, and the source ends there

    // A count of 1 is still the blocked pass; only 0 means the plain one. Each row has a seed of
    // its own: 3 threads use 23, 33, 43 and 53.
    for (int threads : {1, 2, 3, 6}) {
        const QByteArray name = QByteArray::number(threads) + " thread(s)";
        QTest::newRow(name + ", whole source") << 20 + threads << threads << QByteArray();
        QTest::newRow(name + ", the end marker early") << 30 + threads << threads << QByteArray("M73 P100\n");
        QTest::newRow(name + ", the prime's end early") << 40 + threads << threads << QByteArray("; End of prime\n");
        // Unlike the other two cuts, this one ends inside a move, with no number after Z and no
        // line feed.
        QTest::newRow(name + ", cut short") << 50 + threads << threads << QByteArray("G1 X1 Y1 Z");
    }
}

void TestBlockedPass::sameAsOneThread()
{
    QFETCH(int, seed);
    QFETCH(int, threads);
    QFETCH(QByteArray, cut);

    ConversionSandbox box;
    const QString path = box.sourcePath(QStringLiteral("generated.gcode"));
    QProcess generator;
    generator.start(QStringLiteral(ZV_BENCHGEN), {path, QStringLiteral("3"), QString::number(seed)});
    QVERIFY(generator.waitForFinished(60000) && generator.exitCode() == 0);
    QByteArray source = testenv::readFile(path);
    // The cut goes in at a line start: if the first line feed from two thirds on is at 2000010,
    // the first 2000011 bytes stay.
    if (!cut.isEmpty())
        source = source.left(source.indexOf('\n', source.size() * 2 / 3) + 1) + cut;
    box.useSource(source, QStringLiteral("generated.gcode"));
    converter.skiplines = 40;
    converter.e1temp = QStringLiteral("225"); // tool changes keep the source's tool
    converter.captureJob();

    const PassResult one = runPass(converter.job, 1, 0);
    const PassResult blocked = runPass(converter.job, 1, threads);
    // Keeps two empty or very short outputs from passing as equal.
    QVERIFY(one.body.size() > 2000000);
    QCOMPARE(blocked.outcome, one.outcome);
    QCOMPARE(ConversionSandbox::withTimeMasked(blocked.front), ConversionSandbox::withTimeMasked(one.front));
    // Sizes come first because a mismatch there prints two numbers, while the check of the bytes
    // only says true or false.
    QCOMPARE(blocked.body.size(), one.body.size());
    QVERIFY(blocked.body == one.body);
    QCOMPARE(extentText(blocked.extent), extentText(one.extent));
    QCOMPARE(blocked.endedEarly, one.endedEarly);
    QCOMPARE(blocked.accelstate, one.accelstate);
    QVERIFY(one.positions.size() > 900);
    QCOMPARE(blocked.positions, one.positions);
}

ZV_TEST_MAIN(TestBlockedPass)
#include "tst_blockedpass.moc"
