#include "conversionsandbox.h"
#include "core/blocklinereader.h"
#include "core/gcodewriter.h"
#include "core/secondpass.h"
#include "referencepass.h"

#include <QBuffer>
#include <QProcess>

// The output is written in one pass, straight into its place with the extent lines put in
// front last; it must hold exactly what the two-pass way gives: the whole program first, then
// a copy with the placeholders filled. Where the front's room turns out wrong or a body line
// would change in the copy, the job falls back to copying, so those inputs are here too.
class TestOnePass : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTwoPasses_data();
    void sameAsTwoPasses();
};

namespace {

QByteArray generated(const QString &path, int megabytes, int seed)
{
    QProcess process;
    process.start(QStringLiteral(ZV_BENCHGEN), {path, QString::number(megabytes), QString::number(seed)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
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
    SecondPass(pass.extent).copy(reader, out);
    out.flush();
    return output;
}

} // namespace

void TestOnePass::sameAsTwoPasses_data()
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
}

void TestOnePass::sameAsTwoPasses()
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
    QVERIFY(ConversionSandbox::withTimeMasked(output) == ConversionSandbox::withTimeMasked(expected));
}

ZV_TEST_MAIN(TestOnePass)
#include "tst_onepass.moc"
