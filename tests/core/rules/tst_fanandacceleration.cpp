/*
 * Converts short sources whole and compares the body of the written file byte for byte, so a row
 * fixes both which fan or acceleration lines appear and which move they stand before.
 * bodyOfConversion carries a source through the sandbox to the output file and back. The settings
 * and the acceleration state sit in the shared converter object, so a test writes them after
 * building its ConversionSandbox and before converting. The acceleration tests also read the state
 * back, since some moves change it without adding a line.
 */
#include "conversionsandbox.h"

// The part-fan lines and the acceleration marks that moves bring into the body.
class TestFanAndAcceleration : public QObject
{
    Q_OBJECT

private slots:
    void fanValues_data();
    void fanValues();
    void fanLines_data();
    void fanLines();
    void acceleration_data();
    void acceleration();
    void secondJobStartsFromFirstJobsState();
};

namespace {

// The source has to be set before convertHere runs. The result is read from the default output
// path, so a job with an output name of its own, like the second one in
// secondJobStartsFromFirstJobsState, reads its file itself.
QByteArray bodyOfConversion(ConversionSandbox &box, const QByteArray &source)
{
    box.useSource(source);
    box.convertHere();
    return ConversionSandbox::bodyOf(testenv::readFile(box.outputPath()));
}

} // namespace

void TestFanAndAcceleration::fanValues_data()
{
    QTest::addColumn<QString>("percent");
    // A bare string literal streamed into a row is stored as QString, so cells of a QByteArray
    // column have to be wrapped; a cell of another type than its column fails at run time.
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("0") << "0" << QByteArray("0");
    QTest::newRow("50 truncates") << "50" << QByteArray("127");
    QTest::newRow("85") << "85" << QByteArray("216");
    QTest::newRow("100") << "100" << QByteArray("255");
    QTest::newRow("120 is not clamped") << "120" << QByteArray("306");
    QTest::newRow("not a whole number") << "50.5" << QByteArray("0");
    // In 32 bits -1 is 4294967295; times 255 it wraps to 4294967041, and the whole division by 100
    // leaves 42949670. The same sum gives 12750 / 100 = 127 for 50.
    QTest::newRow("negative wraps as unsigned") << "-1" << QByteArray("42949670");
}

// Both fans take their S value the same way: the height fan from fanspeed, the bridge fan
// from bridgefanspeed.
void TestFanAndAcceleration::fanValues()
{
    QFETCH(QString, percent);
    QFETCH(QByteArray, value);

    ConversionSandbox box;
    converter.fanspeed = converter.bridgefanspeed = percent;
    // Z1 lies above the fan-on height and the move is labelled Bridge, so a single move switches
    // both fans on, the height fan's line first.
    QCOMPARE(bodyOfConversion(box, "G1 Z1; Bridge\n"),
             "M106 S" + value + "; Fan on at this height\nM106 S" + value + "; Fan on while bridging\nG1 Z1; Bridge\n");
}

void TestFanAndAcceleration::fanLines_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expected");

    // fanonheight 0.6, thickness 0.2, fan speeds 50 and 85.
    QTest::newRow("height fan once, from the fan-on height")
        << QByteArray("G1 Z0.27; a\nG1 Z0.6; b\nG1 Z0.8; c\n")
        << QByteArray("G1 Z0.27; a\nM106 S127; Fan on at this height\nG1 Z0.6; b\nG1 Z0.8; c\n");
    QTest::newRow("bridge fan while the height fan runs")
        << QByteArray("G1 Z1; a\nG1 Z1.2; Bridge\nG1 Z1.2; Bridge\n")
        << QByteArray("M106 S127; Fan on at this height\nG1 Z1; a\n"
                      "M106 S216; Fan on while bridging\nG1 Z1.2; Bridge\nG1 Z1.2; Bridge\n");
    // The bridge starts at Z0.2 and holds for two layers, up to 0.2 + 2 x 0.2 = 0.6. The second
    // move reaches the fan-on height but is still within the bridge, so it gets no line.
    QTest::newRow("no height fan while bridging") << QByteArray("G1 Z0.2; Bridge\nG1 Z0.6; a\n")
                                                  << QByteArray("M106 S216; Fan on while bridging\nG1 Z0.2; Bridge\nG1 Z0.6; a\n");
    // Bridging from Z3.0 lasts up to 3.4, so 3.6 is the first height past it. M107 ends the height
    // fan as well, so its line has to come again, and it comes at the next move, 3.8, not at the
    // move that got the M107.
    QTest::newRow("bridge fan off above two layers, not at them, then height fan again")
        << QByteArray("G1 Z3.0; Bridge\nG1 Z3.4; a\nG1 Z3.6; b\nG1 Z3.8; c\n")
        << QByteArray("M106 S127; Fan on at this height\nM106 S216; Fan on while bridging\nG1 Z3.0; Bridge\n"
                      "G1 Z3.4; a\nM107; Fan off after bridging\nG1 Z3.6; b\n"
                      "M106 S127; Fan on at this height\nG1 Z3.8; c\n");
    // The second Bridge move leaves the bridge's Z at 3.0; taken from 3.6, the limit would be 4.0
    // and no M107 would follow. The last move has no Z and counts as 3.6, which is past 3.4.
    QTest::newRow("bridge Z from the first bridge move; a move without Z uses the current Z")
        << QByteArray("G1 Z3.0; Bridge\nG1 Z3.6; Bridge\nG1 X0; a\n")
        << QByteArray("M106 S127; Fan on at this height\nM106 S216; Fan on while bridging\nG1 Z3.0; Bridge\n"
                      "G1 Z3.6; Bridge\nM107; Fan off after bridging\nG1 X100.000; a\n");
    QTest::newRow("labels outside moves are ignored") << QByteArray("M117 Bridge\n; Bridge\n")
                                                      << QByteArray("M117 Bridge\n; Bridge\n");
}

void TestFanAndAcceleration::fanLines()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);

    ConversionSandbox box;
    QCOMPARE(bodyOfConversion(box, source), expected);
}

void TestFanAndAcceleration::acceleration_data()
{
    // The states as the rows show them: 1 after a restart, 2 after a reset at a retract, 4 once a
    // move after a restart has settled the acceleration, and 0 at rest, where an inset changes
    // nothing.
    QTest::addColumn<uint>("from");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<uint>("to");

    const QByteArray resetAtRetract("M2106; Zorpek reset acceleration \n");
    const QByteArray newForInset("M2105; Zorpek set new acceleration \n");
    const QByteArray resetForInfill("M2106; Zorpek reset new acceleration \n");

    QTest::newRow("restart from any state") << 4u << QByteArray("G1 F1; Restart\n") << QByteArray("G1 F1; Restart\n") << 1u;
    QTest::newRow("restart and retract only restart") << 4u << QByteArray("G1 F1; Restart Retract\n")
                                                      << QByteArray("G1 F1; Restart Retract\n") << 1u;
    QTest::newRow("retract after the decision resets") << 4u << QByteArray("G1 F1; Retract\n")
                                                       << resetAtRetract + "G1 F1; Retract\n" << 2u;
    QTest::newRow("inset after a restart") << 1u << QByteArray("G1 F1; Inset\n") << newForInset + "G1 F1; Inset\n" << 4u;
    QTest::newRow("infill after a restart") << 1u << QByteArray("G1 F1; Infill\n") << resetForInfill + "G1 F1; Infill\n"
                                            << 4u;
    // Inset wins over Infill wherever the two stand in the comment: here Infill comes first in the
    // text and the line is still the inset's.
    QTest::newRow("inset before infill") << 1u << QByteArray("G1 F1; Infill Inset\n")
                                         << newForInset + "G1 F1; Infill Inset\n" << 4u;
    // The Travel move uses up the decision, taking the state from 1 to 4 without a line, so the
    // Inset after it finds nothing left to decide.
    QTest::newRow("other move after a restart decides quietly")
        << 1u << QByteArray("G1 F1; Travel\nG1 F1; Inset\n") << QByteArray("G1 F1; Travel\nG1 F1; Inset\n") << 4u;
    // In state 1 a retract counts as any other move: it goes quietly to 4, not to 2, and writes no
    // reset.
    QTest::newRow("retract before any decision") << 1u << QByteArray("G1 F1; Retract\n") << QByteArray("G1 F1; Retract\n")
                                                 << 4u;
    QTest::newRow("retract after a reset stays") << 2u << QByteArray("G1 F1; Retract\n") << QByteArray("G1 F1; Retract\n")
                                                 << 2u;
    QTest::newRow("inset at rest stays") << 0u << QByteArray("G1 F1; Inset\n") << QByteArray("G1 F1; Inset\n") << 0u;
    // A move without a semicolon is written with its whole text repeated as the comment, hence the
    // doubled line.
    QTest::newRow("label in the command counts") << 1u << QByteArray("G1 F1 Inset\n")
                                                 << newForInset + "G1 F1 Inset;G1 F1 Inset\n" << 4u;
    QTest::newRow("label glued to a second Z counts")
        << 1u << QByteArray("G1 Z1 Z2Inset; c\n")
        << "M106 S127; Fan on at this height\n" + newForInset + "G1 Z1 Z2Inset; c\n" << 4u;
    QTest::newRow("label in a dropped middle comment does not count")
        << 1u << QByteArray("G1 F1; Inset; c\n") << QByteArray("G1 F1; c\n") << 4u;
    // X1Inset comes out as X100.000, just as X0 does in fanLines_data, so the label is gone from
    // the line. The move still settles the decision, from 1 to 4.
    QTest::newRow("label inside a rewritten value does not count")
        << 1u << QByteArray("G1 X1Inset; c\n") << QByteArray("G1 X100.000; c\n") << 4u;
    QTest::newRow("non-move lines do not count") << 1u << QByteArray("M117 Inset\n") << QByteArray("M117 Inset\n") << 1u;
}

void TestFanAndAcceleration::acceleration()
{
    QFETCH(uint, from);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);
    QFETCH(uint, to);

    ConversionSandbox box;
    converter.accelstate = quint8(from);
    QCOMPARE(bodyOfConversion(box, source), expected);
    QCOMPARE(uint(converter.accelstate), to);
}

void TestFanAndAcceleration::secondJobStartsFromFirstJobsState()
{
    ConversionSandbox box;
    QCOMPARE(bodyOfConversion(box, "G1 F1; Restart\nG1 F1; Inset\n"),
             QByteArray("G1 F1; Restart\nM2105; Zorpek set new acceleration \nG1 F1; Inset\n"));
    QCOMPARE(uint(converter.accelstate), 4u);

    // Nothing resets accelstate between the jobs. The M2106 line shows that the second one starts
    // at the 4 left by the Inset: from 1 or 2 a Retract adds no line. Running it on the worker
    // shows that the state carries over between the two ways of converting.
    box.useSource("G1 F1; Retract\n", QStringLiteral("second.gcode"));
    box.convertOnWorker();
    QCOMPARE(ConversionSandbox::bodyOf(testenv::readFile(box.outputPath(QStringLiteral("second.gcode")))),
             QByteArray("M2106; Zorpek reset acceleration \nG1 F1; Retract\n"));
    QCOMPARE(uint(converter.accelstate), 2u);
}

ZV_TEST_MAIN(TestFanAndAcceleration)
#include "tst_fanandacceleration.moc"
