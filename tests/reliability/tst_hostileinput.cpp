#include "reliabilitykit.h"

#include "conversionsandbox.h"

#include <QRegularExpression>

using namespace reliability;

// Input no slicer writes: lines of tens of megabytes, NUL bytes, numbers out of every range,
// tens of thousands of tool changes. No crash and no hang, memory bounded by the longest line,
// and the output as the rules make it. Every input is made here, at run time.
class TestHostileInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void numbersOutOfRange_data();
    void numbersOutOfRange();
    void manyToolChanges();
    void hugeInputs_data();
    void hugeInputs();

private:
    qint64 basePeakKilobytes = 0;
};

namespace {

constexpr int fiftyMegabytes = 50 * 1000 * 1000;

// Peak memory is only meaningful without a sanitizer, which keeps freed memory on purpose.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool memoryMeasurable = false;
#else
constexpr bool memoryMeasurable = true;
#endif

// The window program converting `path` to its end, as a user would; its peak memory in kB.
qint64 convertInWindowProgram(const QString &path)
{
    testenv::ChildProcess program;
    program.start(ZV_WINDOWDRIVER, {path, "finish"});
    const Run run = finish(program);
    if (run.exitCode != 0 || !run.out.startsWith("closed ")) {
        qWarning("window program: exit %d, said %s %s", run.exitCode, run.out.constData(), run.err.constData());
        return -1;
    }
    const QRegularExpressionMatch peak = QRegularExpression("peak memory kB: (\\d+)").match(QString(run.out));
    return peak.hasMatch() ? peak.captured(1).toLongLong() : -1;
}

} // namespace

void TestHostileInput::initTestCase()
{
    // What a small print costs, the measure for the bounds below.
    Home home;
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), home.prints + "small.gcode"));
    basePeakKilobytes = convertInWindowProgram(home.prints + "small.gcode");
    QVERIFY(basePeakKilobytes > 0);
}

void TestHostileInput::numbersOutOfRange_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("body");    // what the move becomes, with the fan line it brings
    QTest::addColumn<QByteArray>("maximum"); // the filled M2007 line
    QTest::addColumn<QByteArray>("lift");    // the Z lift of the ending

    // X and Y: the float of the whole word, moved by half the plate (100 here) and written in
    // full. Z: kept as written; above the fan-on height it switches the fan on. A and B: only
    // the number run of the word counts, so "1e30" reads as 1 and "nan" as no number at all.
    const QByteArray huge = "1000000015047466219876688855040.000";
    QTest::newRow("1e30") << QByteArray("1e30")
                          << "M106 S127; Fan on at this height\nG1 X" + huge + " Y" + huge
                                 + " Z1e30 F1500 E1.00000e30 E1.00000e30; Infill\n"
                          << "M2007 X" + huge + " Y" + huge + " Z" + huge + "; for Zorpek"
                          << "G1 F1200 Z" + huge;
    QTest::newRow("-1e30") << QByteArray("-1e30")
                           << "G1 X-" + huge + " Y-" + huge + " Z-1e30 F1500 E-1.00000e30 E-1.00000e30; Infill\n"
                           << "M2007 X-" + huge + " Y-" + huge + " Z-" + huge + "; for Zorpek"
                           << "G1 F1200 Z-" + huge;
    QTest::newRow("nan") << QByteArray("nan") << QByteArray("G1 Xnan Ynan Znan F1500 Anan Bnan; Infill\n")
                         << QByteArray("M2007 Xnan Ynan Znan; for Zorpek") << QByteArray("G1 F1200 Znan");
    QTest::newRow("inf") << QByteArray("inf")
                         << QByteArray("M106 S127; Fan on at this height\n"
                                       "G1 Xinf Yinf Zinf F1500 Ainf Binf; Infill\n")
                         << QByteArray("M2007 Xinf Yinf Zinf; for Zorpek") << QByteArray("G1 F1200 Zinf");
    QTest::newRow("-inf") << QByteArray("-inf")
                          << QByteArray("G1 X-inf Y-inf Z-inf F1500 A-inf B-inf; Infill\n")
                          << QByteArray("M2007 X-inf Y-inf Z-inf; for Zorpek") << QByteArray("G1 F1200 Z-inf");
    // 99999999999 is 99999997952 as a float; half the plate added is lost to its precision.
    QTest::newRow("99999999999")
        << QByteArray("99999999999")
        << QByteArray("M106 S127; Fan on at this height\nG1 X99999997952.000 Y99999997952.000 Z99999999999 "
                      "F1500 E99999997952.00000 E99999997952.00000; Infill\n")
        << QByteArray("M2007 X99999997952.000 Y99999997952.000 Z99999997952.000; for Zorpek")
        << QByteArray("G1 F1200 Z99999997952.000");
}

void TestHostileInput::numbersOutOfRange()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, maximum);
    QFETCH(QByteArray, lift);

    ConversionSandbox box;
    box.useSource("G1 X" + value + " Y" + value + " Z" + value + " F1500 A" + value + " B" + value + "; Infill\n");
    QCOMPARE(box.convertHere(), QString("0 7 6 0 7 2"));
    const QByteArray output = testenv::readFile(box.outputPath());
    QCOMPARE(ConversionSandbox::bodyOf(output), body);
    QVERIFY2(output.contains("\n" + maximum + "\n"), output.left(400));
    QVERIFY2(output.contains("\n" + lift + "\n"), output.right(400));
}

void TestHostileInput::manyToolChanges()
{
    // 50,000 changes, each followed by a move of the new tool one millimetre of filament on.
    constexpr int pairs = 25000;
    QByteArray source;
    for (int i = 0; i < pairs; ++i) {
        source += "M135 T0\nG1 X1 Y1 Z0.3 F1500 A" + QByteArray::number(i) + ".5; Infill\n";
        source += "M135 T1\nG1 X1 Y1 Z0.3 F1500 B" + QByteArray::number(i) + ".5; Infill\n";
    }
    ConversionSandbox box;
    box.useSource(source);
    QCOMPARE(box.convertHere(), QString("0 1 7 6 0 7 2"));
    const QByteArray body = ConversionSandbox::bodyOf(testenv::readFile(box.outputPath()));

    QCOMPARE(body.count("G92 E0; reset extrusion volume\nT0\n"), pairs);
    QCOMPARE(body.count("G92 E0; reset extrusion volume\nT1\n"), pairs);
    // Each change moves the reference to where its tool stands, so no error piles up.
    QCOMPARE(body.count("E1.00000; Infill\n"), 2 * pairs - 2);
    QVERIFY(body.endsWith("; T0 : 24999.50000\n; T1 : 24998.50000\nG92 E0; reset extrusion volume\nT1\n"
                          "G1 X101.000 Y101.000 Z0.3 F1500 E1.00000; Infill\n"));
}

void TestHostileInput::hugeInputs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("longestLine"); // read or written

    QTest::newRow("50 MB of short lines") << "short lines" << qint64(80);
    QTest::newRow("50 MB comment line") << "comment" << qint64(fiftyMegabytes);
    QTest::newRow("50 MB move word") << "move" << qint64(fiftyMegabytes);
    QTest::newRow("50 MB move of words rewritten") << "words" << qint64(fiftyMegabytes);
    QTest::newRow("50 MB of NUL bytes") << "nul" << qint64(fiftyMegabytes);
}

void TestHostileInput::hugeInputs()
{
    QFETCH(QString, kind);
    QFETCH(qint64, longestLine);

    // The body, and a run of the output that the rules make of it.
    QByteArray body, expected;
    if (kind == "short lines") {
        body = QByteArray("G1 X1.5 Y2.5 Z0.3 F1500 A1.25; Infill\n").repeated(fiftyMegabytes / 38);
        expected = "\nG1 X201.500 Y202.500 Z0.3 F1500 E1.25000; Infill\n";
    } else if (kind == "comment") {
        body = "; " + QByteArray(fiftyMegabytes, 'c') + "\n";
        expected = "\n" + body;
    } else if (kind == "move") {
        const QByteArray digits(fiftyMegabytes, '7');
        body = "G1 X" + digits + " Y2; Infill\n";
        // Longer than any number text: damaged, and copied as it stands.
        expected = "\nG1 X" + digits + " Y202.000; Infill\n";
    } else if (kind == "words") {
        // Every copy of every word rewritten: the line comes out three times as long.
        body = "G1 " + QByteArray("X1 Y1 A1 ").repeated(fiftyMegabytes / 9) + "; Infill\n";
        expected = "\nG1 " + QByteArray("X201.000 Y201.000 E1.00000 ").repeated(3) + "X201.000";
    } else {
        body = QByteArray(fiftyMegabytes, '\0');
        expected = "\n" + body + "\n";
    }

    Home home;
    QVERIFY(testenv::writeFile(home.prints + "huge.gcode", makerBotHead() + body));
    body.clear();
    const qint64 peak = convertInWindowProgram(home.prints + "huge.gcode");
    QVERIFY(peak > 0);
    QVERIFY(testenv::readFile(home.prints + "ZV_huge.gcode").contains(expected));

    if (!memoryMeasurable)
        return;
    // Nothing grows with the file, and a line costs at most its own length besides a bounded
    // amount: the reader's pieces and the rewrites of a move's words, which never hold the line.
    const qint64 boundKilobytes = basePeakKilobytes + 16 * 1024 + longestLine / 1024;
    QVERIFY2(peak <= boundKilobytes, qPrintable(QString("peak %1 kB, bound %2 kB").arg(peak).arg(boundKilobytes)));
}

ZV_TEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
