/*
 * Checks what a conversion writes around the model's moves, by running whole jobs and comparing
 * either the complete output or one section of it. The sections are cut out by between, using
 * fixed comment lines of the output as markers, so a change to such a line breaks the tests that
 * cut there. Settings go into the shared converter after the sandbox is built and before the
 * conversion. Where the moves don't matter, the source is a lone progress line, which leaves the
 * frame by itself.
 */
#include "conversionsandbox.h"

#include <QDateTime>
#include <QRegularExpression>

// The frame around the body: header, Start block, priming, ending and the filled extent lines.
class TestOutputFrame : public QObject
{
    Q_OBJECT

private slots:
    void shortJobByteForByte();
    void priming_data();
    void priming();
    void temperatureLines_data();
    void temperatureLines();
    void blocksAsHeld();
    void extentWithoutMoves();
};

namespace {

// Returns the text between the first from and the first to after it, without the markers. The
// search for to starts behind from, so an earlier copy of to can't end the section.
QByteArray between(const QByteArray &text, const QByteArray &from, const QByteArray &to)
{
    const int start = text.indexOf(from);
    const int end = text.indexOf(to, start + from.size());
    // A missing marker gives a text of its own, not an empty result: the row that primes nothing
    // expects empty bytes and would otherwise pass without its markers.
    if (start < 0 || end < 0)
        return QByteArray("<not found>");
    return text.mid(start + from.size(), end - start - from.size());
}

const QByteArray primingEnd("; Starting model codes\n");
const QByteArray startBlockEnd("; ................................\n");

} // namespace

void TestOutputFrame::shortJobByteForByte()
{
    ConversionSandbox box;
    box.useSource(testenv::readFile(testenv::fixturePath("core/shortjob.gcode")));
    converter.skiplines = 1;
    // The file holds whole seconds, so a job started at 12:00:05.600 may be stamped 12:00:05,
    // before its own start. Going back one second allows for that; cutting the fraction can't make
    // the stamp later than the time taken afterwards.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    QCOMPARE(box.convertOnWorker(), QStringLiteral("0 1 7 6 0 7 2"));
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(converter.outputfile, box.outputPath());

    // The conversion time is the one line that differs from run to run: check it, then mask it.
    QByteArray output = testenv::readFile(box.outputPath());
    // MultilineOption lets ^ and $ match at each line; without it they would tie the pattern to
    // the ends of the whole file.
    const QRegularExpression timeLine(QStringLiteral("^; Conversion time: (\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d)$"),
                                      QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = timeLine.match(QString::fromLatin1(output));
    QVERIFY(match.hasMatch());
    const QDateTime written = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    QVERIFY(written >= before && written <= after);
    output.replace(match.captured(1).toLatin1(), "<time>");

    QCOMPARE(output, testenv::readFile(testenv::fixturePath("core/shortjob-converted.gcode")));
}

void TestOutputFrame::priming_data()
{
    QTest::addColumn<QString>("e0temp");
    QTest::addColumn<QString>("e1temp");
    QTest::addColumn<int>("lasttool");
    QTest::addColumn<QString>("xwidth");
    QTest::addColumn<QString>("thickness");
    QTest::addColumn<QByteArray>("expected");

    // The line runs from a fifth to four fifths of the plate width, 80 to 320 at 400, and E is a
    // tenth of its length: 240 mm gives 24. T0 goes left to right, 4 mm below the model's lowest
    // Y; T1 comes back right to left, 7 mm below it.
    const QByteArray t0("G92 E0; reset extrusion volume\n"
                        "T0; Change to different tool\n"
                        "G1 X80.000 Y116.500 Z0.200 F1800; move to the position\n"
                        "G1 X320.000 E24.000 F1800; prime\n"
                        "G92 E0; reset extrusion volume\n");
    const QByteArray t1("G92 E0; reset extrusion volume\n"
                        "T1; Change to different tool\n"
                        "G1 X320.000 Y113.500 Z0.200 F1800; move to the position\n"
                        "G1 X80.000 E24.000 F1800; prime\n"
                        "G92 E0; reset extrusion volume\n");
    const QByteArray selectT0("T0; Change to different tool\n");
    const QByteArray selectT1("T1; Change to different tool\n");
    // One NUL character, so not an empty text; as a thickness it gives height 0.
    const QString nul(QChar(0));

    QTest::newRow("both nozzles, back to T0") << "220" << "210" << 0 << "400" << "0.2" << t0 + t1 + selectT0;
    // A nozzle at 70 is not primed; it has to be hotter. A closing tool change follows T1's
    // priming only, and with E1 above 150 it picks lasttool if that is 0 or 1.
    QTest::newRow("only T1 primed selects the last tool") << "70" << "210" << 1 << "400" << "0.2" << t1 + selectT1;
    QTest::newRow("only T0 primed keeps T0") << "220" << "70" << 1 << "400" << "0.2" << t0;
    QTest::newRow("last tool neither 0 nor 1 selects none") << "0" << "151" << 2 << "400" << "0.2" << t1;
    // Every tool change selects T0 then, so the model starts with T0 too.
    QTest::newRow("left only with E1 at 140 ends on T0") << "0" << "140" << 1 << "400" << "0.2" << t1 + selectT0;
    // 150 still belongs to the range where T0 is chosen regardless of lasttool; the row with 151
    // lies just past it.
    QTest::newRow("E1 at 150 ends on T0 whatever the last tool") << "220" << "150" << 2 << "400" << "0.2"
                                                                  << t0 + t1 + selectT0;
    QTest::newRow("temperatures that are not whole numbers prime nothing")
        << "220.5" << "hot" << 0 << "400" << "0.2" << QByteArray();
    // replace edits in place, so these rows change a copy and leave t0 as it is for the others.
    QTest::newRow("no thickness primes at Z0") << "220" << "0" << 0 << "400" << nul
                                               << QByteArray(t0).replace("Z0.200", "Z0.000");
    // A fifth of 400.5 is 80.1 and four fifths are 320.4; the 240.3 mm between them give E24.030.
    QTest::newRow("decimal plate width used as it is")
        << "220" << "0" << 0 << "400.5" << "0.2"
        << QByteArray(t0).replace("X80.000", "X80.100").replace("X320.000", "X320.400").replace("E24.000", "E24.030");
}

void TestOutputFrame::priming()
{
    QFETCH(QString, e0temp);
    QFETCH(QString, e1temp);
    QFETCH(int, lasttool);
    QFETCH(QString, xwidth);
    QFETCH(QString, thickness);
    QFETCH(QByteArray, expected);

    ConversionSandbox box;
    box.useSource("M73 P0\n");
    converter.e0temp = e0temp;
    converter.e1temp = e1temp;
    converter.lasttool = lasttool;
    converter.xwidth = xwidth;
    converter.thickness = thickness;
    // 120.5 less 4 and less 7 gives the Y116.500 and Y113.500 of the expected lines.
    converter.minmodely = 120.5f;
    QCOMPARE(box.convertHere(), QStringLiteral("0 7 6 0 7 2"));
    QCOMPARE(between(testenv::readFile(box.outputPath()), startBlockEnd, primingEnd), expected);
}

void TestOutputFrame::temperatureLines_data()
{
    QTest::addColumn<QString>("e1temp");
    QTest::addColumn<QByteArray>("expected");

    // T1 gets its target either way; only the M109 that waits for it depends on being above 70,
    // the same limit as for priming.
    QTest::newRow("T1 at 70 does not wait") << "70"
                                            << QByteArray("M190 S60 ; wait for bed reach target temperature\n"
                                                          "M104 T1 S70 ; set extruder target temperature\n"
                                                          "M109 T0 S220 ; wait for extruder reach target temperature\n");
    QTest::newRow("T1 at 71 waits") << "71"
                                    << QByteArray("M190 S60 ; wait for bed reach target temperature\n"
                                                  "M104 T1 S71 ; set extruder target temperature\n"
                                                  "M109 T0 S220 ; wait for extruder reach target temperature\n"
                                                  "M109 T1 S71 ; wait for extruder reach target temperature\n");
    // The space goes into the file with the text, yet the value still reads as 90 for the choice
    // to wait.
    QTest::newRow("texts copied as typed") << " 90"
                                           << QByteArray("M190 S60 ; wait for bed reach target temperature\n"
                                                         "M104 T1 S 90 ; set extruder target temperature\n"
                                                         "M109 T0 S220 ; wait for extruder reach target temperature\n"
                                                         "M109 T1 S 90 ; wait for extruder reach target temperature\n");
}

void TestOutputFrame::temperatureLines()
{
    QFETCH(QString, e1temp);
    QFETCH(QByteArray, expected);

    ConversionSandbox box;
    box.useSource("M73 P0\n");
    converter.e1temp = e1temp;
    box.convertHere();
    // The M2006 line ends in a different text, so the first match is the end of the M2007 line,
    // right before the heating starts.
    QCOMPARE(between(testenv::readFile(box.outputPath()), "; for Zorpek\n", "; Start.gcode\n"), expected);
}

// Start and End blocks go out as held: without a final line feed the row of dots continues the
// Start block's last line, and the End block's last line is ended in the output.
void TestOutputFrame::blocksAsHeld()
{
    ConversionSandbox box;
    box.useSource("G1 Z10.4; c\nM73 P100\n");
    converter.startgcode = QString::fromUtf8("G28\r\nM117 Grüße");
    converter.endgcode = QStringLiteral("M84");
    // With both nozzles at 0 no priming is written, so the Start block runs straight up to
    // primingEnd.
    converter.e0temp = converter.e1temp = QStringLiteral("0");
    QCOMPARE(box.convertHere(), QStringLiteral("0 1 7 6 0 7 2"));

    const QByteArray output = testenv::readFile(box.outputPath());
    // The held CR LF is expected as a plain line feed, and the umlaut text as UTF-8. The literal
    // is split before the e because \x9F would otherwise take it as another hex digit.
    QCOMPARE(between(output, "; Start.gcode\n", primingEnd),
             QByteArray("G28\nM117 Gr\xC3\xBC\xC3\x9F" "e; ................................\n"));
    // The closing lift goes 5 mm above the move at Z10.4, which gives 15.400.
    QVERIFY(output.endsWith("M73 P100\nG1 F1200 Z15.400\n; Ending model codes\nM84\n"));
}

void TestOutputFrame::extentWithoutMoves()
{
    ConversionSandbox box;
    box.useSource("M73 P0\nM73 P100\n");
    box.convertHere();
    // With nothing measured both lines are still written, filled with zeros.
    QCOMPARE(between(testenv::readFile(box.outputPath()), "; none\n; none\n", "M190"),
             QByteArray("M2006 X0.000 Y0.000; for Zorpekn\nM2007 X0.000 Y0.000 Z0.000; for Zorpek\n"));
}

ZV_TEST_MAIN(TestOutputFrame)
#include "tst_outputframe.moc"
