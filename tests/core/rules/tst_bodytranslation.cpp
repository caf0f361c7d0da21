/*
 * Converts whole source files in a ConversionSandbox and compares the body of the output with the
 * expected bytes. body() takes its cases from a table written with row(), while
 * movesMatchTheTextRules() makes up random moves and lets plainMoveRule() say what each should
 * become. Both put their settings into the same converter object, after the sandbox is set up and
 * before convertHere() runs.
 */
#include "conversionsandbox.h"
#include "plainmoverule.h"

#include <QRandomGenerator>

// Source lines and what the body of the output makes of them.
class TestBodyTranslation : public QObject
{
    Q_OBJECT

private slots:
    void body_data();
    void body();
    void movesMatchTheTextRules();
};

namespace {

// Fills the columns in the order body_data() adds them. The defaults let a row name only what it
// changes: a plate 400 wide, an e1temp of 210 and no skipped lines.
void row(const char *name, const QByteArray &source, const QByteArray &expected, const QString &xwidth = "400",
         const QString &e1temp = "210", uint skiplines = 0)
{
    QTest::newRow(name) << source << expected << xwidth << e1temp << skiplines;
}

// What the output carries ahead of a tool change when nothing has been fed. QByteArray::replace()
// changes the array itself, so rows that expect other totals replace in a copy.
const QByteArray toolChangeTotals("; The amount of extrusion : \n"
                                  "; T0 : 0.00000\n"
                                  "; T1 : 0.00000\n"
                                  "G92 E0; reset extrusion volume\n");

} // namespace

void TestBodyTranslation::body_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("xwidth");
    QTest::addColumn<QString>("e1temp");
    QTest::addColumn<uint>("skiplines");

    // Moves; the plate is 400 x 300 unless a row says otherwise.
    row("move to the plate corner, A to E", "G1 X-9.366 Y-2.616 Z0.270 F1500 A0.02406; Infill\n",
        "G1 X190.634 Y147.384 Z0.270 F1500 E0.02406; Infill\n");
    // The offset is half the plate, 200 in X and 150 in Y, so X0 Y0 comes out as the centre.
    row("move without ';' gets itself as comment", "G1 X0 Y0\n", "G1 X200.000 Y150.000;G1 X0 Y0\n");
    row("two ';' keep only the last comment", "G1 X1; a; b\n", "G1 X201.000; b\n");
    row("letter twice: first value read, every copy replaced", "G1 X1 X1 X2\n",
        "G1 X201.000 X201.000 X2;G1 X1 X1 X2\n");
    // An axis without a number counts as 0 and is still replaced, unlike an extruder word without
    // digits, which stays text.
    row("X without a number goes to the centre", "G1 X Y5; c\n", "G1 X200.000 Y155.000; c\n");
    // Only X loses its offset; Y still gets 150 from the plate's other side.
    row("plate width not a whole number gives no offset", "G1 X1 Y1; c\n", "G1 X1.000 Y151.000; c\n", "400.5");
    row("extruder value is its number run", "G1 X0 A1.5x2; c\n", "G1 X200.000 E1.50000x2; c\n");
    // The 1.5 shows up in the T0 total although the move's own text stays unchanged.
    row("extruder run apart from its letter is read, not replaced", "G1 A 1.5; c\nM135 T0\n",
        "G1 A 1.5; c\n" + QByteArray(toolChangeTotals).replace("T0 : 0.00000", "T0 : 1.50000") + "T0\n");
    // Y's value text reaches to the next space and takes in the glued X. That is no number, so it
    // counts as 0, and the whole of it becomes 150.000.
    row("a word inside another's value is read as that one left it", "G1 Y5X3 Z0.2; c\n", "G1 Y150.000 Z0.2; c\n");
    // The 2.5 fed before the change becomes the reference, so A3 comes out as 3 - 2.5 = 0.5.
    row("E counts from the last tool change", "G1 A2.5; c\nM135 T0\nG1 A3; c\n",
        "G1 E2.50000; c\n" + QByteArray(toolChangeTotals).replace("T0 : 0.00000", "T0 : 2.50000")
            + "T0\nG1 E0.50000; c\n");
    // An extruder word without digits stays as it is, and its nozzle keeps its count: read as
    // 0 it would be a retract of all the filament fed so far.
    const QByteArray totalsA = QByteArray(toolChangeTotals).replace("T0 : 0.00000", "T0 : 2.50000");
    // Added as an array of its own because "\05" in a literal would be read as one octal escape.
    const QByteArray zero(1, '\0');
    row("extruder word cut off by a zero byte stays text", "G1 A2.5; c\nM135 T0\nG1 X1 A" + zero + "5; c\nM135 T0\n",
        "G1 E2.50000; c\n" + totalsA + "T0\nG1 X201.000 A" + zero + "5; c\n" + totalsA + "T0\n");
    row("extruder words of sign and point alone stay text", "G1 A2.5; c\nG1 X1 B-. A.; c\nM135 T0\n",
        "G1 E2.50000; c\nG1 X201.000 B-. A.; c\n" + totalsA + "T0\n");
    row("extruder letter ending the command stays text", "G1 X1 A; c\nG1 B\n", "G1 X201.000 A; c\nG1 B;G1 B\n");
    // A value text longer than any number is damaged text: its word stays as it is, and its
    // value counts nowhere (here the extent's X, had it been read as the infinity it is).
    const QByteArray longestNumber = "0" + QByteArray(4094, '1') + "5";
    // 1 + 4094 + 1 = 4096 characters is the longest value text that is read. Its value is beyond
    // what floating point holds, hence "inf" in the output.
    row("value text as long as a number text is read", "G1 X1 Y" + longestNumber + "; c\n",
        "G1 X201.000 Yinf; c\n");
    // With one digit more, 4097 characters, the word is left alone, while Y on the same line still
    // moves from 2 to 152.
    row("value text longer than a number text stays text", "G1 X" + longestNumber + "1 Y2; c\n",
        "G1 X" + longestNumber + "1 Y152.000; c\n");
    row("extruder run longer than a number text stays text", "G1 X1 A" + longestNumber + "1; c\nM135 T0\n",
        "G1 X201.000 A" + longestNumber + "1; c\n" + toolChangeTotals + "T0\n");
    // Each axis alone, and A and B after a tool change that leaves them different references.
    row("X alone", "G1 X-5.5; c\n", "G1 X194.500; c\n");
    row("Y alone", "G1 Y-5.5; c\n", "G1 Y144.500; c\n");
    row("Z alone", "G1 Z0.4; c\n", "G1 Z0.4; c\n");
    // After the change A counts from 2.5 and B from 1: A3 gives 0.5, B4 gives 3, and in the last
    // move A3.5 gives 1 and B4.5 gives 3.5.
    row("A and B each from their own reference", "G1 A2.5 B1; c\nM135 T0\nG1 A3; c\nG1 B4; c\nG1 X1 A3.5 B4.5; c\n",
        "G1 E2.50000 E1.00000; c\n"
            + QByteArray(toolChangeTotals).replace("T0 : 0.00000", "T0 : 2.50000").replace("T1 : 0.00000", "T1 : 1.00000")
            + "T0\nG1 E0.50000; c\nG1 E3.00000; c\nG1 X201.000 E1.00000 E3.50000; c\n");
    row("G92 resets the references", "G1 B2.5; c\nG92 E0\nG1 B3; c\n",
        "G1 E2.50000; c\n; reset after prime\nG92 E0\nG1 E3.00000; c\n");

    // Tool changes.
    row("tool change keeps T1 when T1 prints", "M135 T1\n", toolChangeTotals + "T1\n", "400", "151");
    // Together with the row before it this pins the bound: an e1temp of 151 keeps T1, 150 already
    // counts as cold.
    row("tool change selects T0 when T1 is cold", "M135 T1\n", toolChangeTotals + "T0; set toolhead\n", "400", "150");

    // Lines that pass unchanged.
    row("comment", "; Chunk 2\n", "; Chunk 2\n");
    row("comment without a space is no move", ";G1 X5 Bridge\n", ";G1 X5 Bridge\n");
    row("line without ';'", "M104 S230 T0\n", "M104 S230 T0\n");
    // Only "G1" followed by a space starts a move; this row and the next try the near misses.
    row("G10 is no move", "G10 X5 A1\n", "G10 X5 A1\n");
    row("G1 and a tab is no move", "G1\tX5 A1; c\n", "G1\tX5 A1; c\n");
    row("lower-case axes are not recognised", "G1 x5 y5 a1; c\n", "G1 x5 y5 a1; c\n");
    row("crlf line ends", "M104 S230 T0\r\n; Chunk 1\r\n", "M104 S230 T0\n; Chunk 1\n");
    row("non-UTF-8 bytes in comments", "; caf\xE9 \xFF\xFE\nG1 X0; \xC0\xAF\n", "; caf\xE9 \xFF\xFE\nG1 X200.000; \xC0\xAF\n");
    // The sizes are given so that the arrays go on past the zero byte: the line has 9 bytes with
    // its line feed.
    row("zero byte", QByteArray("M117 a\0b\n", 9), QByteArray("M117 a\0b\n", 9));
    row("byte-order mark at the start dropped", "\xEF\xBB\xBF; Chunk 1\n", "; Chunk 1\n");
    row("byte-order mark later kept", "; a\n\xEF\xBB\xBF; b\n", "; a\n\xEF\xBB\xBF; b\n");
    row("cr at the very end dropped", "; a\n; b\r", "; a\n; b\n");
    row("last line without a feed", "M104 S1", "M104 S1\n");
    const QByteArray longLine = "; " + QByteArray(3 << 20, 'x') + '\n';
    row("line longer than a read block", "; a\n" + longLine + "; b\n", "; a\n" + longLine + "; b\n");

    // Where the body starts and ends.
    row("start block skipped", "M103\nM104\nM105\n", "M105\n", "400", "210", 2);
    // Skipping more lines than the source has leaves an empty body.
    row("every line skipped", "M103\nM104\n", "", "400", "210", 5);
    row("end of prime ends the pass unwritten", "M104\n; End of prime\nM105\n", "M104\n");
    row("end of prime counts among skipped lines", "M104\n; End of prime\nM105\n", "", "400", "210", 3);
    // Unlike the end-of-prime comment, the line that ends this pass is itself written.
    row("pass ends after M73 P100", "M104\nM73 P100\nM105\n", "M104\nM73 P100\n");
    row("source line M2006 is filled in the output", "M2006 X1\n", "M2006 X0.000 Y0.000; for Zorpekn\n");
}

void TestBodyTranslation::body()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);
    QFETCH(QString, xwidth);
    QFETCH(QString, e1temp);
    QFETCH(uint, skiplines);

    ConversionSandbox box;
    box.useSource(source);
    converter.xwidth = xwidth;
    // Not a column, so Y moves by 150 in all rows.
    converter.ywidth = QStringLiteral("300");
    converter.e1temp = e1temp;
    converter.skiplines = skiplines;
    box.convertHere();
    QCOMPARE(ConversionSandbox::bodyOf(testenv::readFile(box.outputPath())), expected);
}

// Random moves, odd ones among them (words twice, glued, empty, apart from their number, axes
// inside values), come out as the plain text rules make them.
void TestBodyTranslation::movesMatchTheTextRules()
{
    // Words such as "Y3X4" and "ZA1" put one letter inside another's value, where the order in
    // which words are read and replaced shows.
    const QStringList words = {"X-9.366", "X12", "X", "Y-2.616", "Y0.5", "Z0.270", "Z", "A0.02406", "A-1.5",
                               "A", "A 2", "B3.25", "B1-2", "F1500", "E7", "X1.5Y2", "Y3X4", "ZA1", "X0.0625",
                               "Y-0.0005", "A1e2", "X1.5.5", "BX2", "AY", "Z1X2", "A-", "B.5", "B-."};
    const QStringList comments = {"", "; Infill", ";", "; a; b", "; X5 A1"};
    // The fixed seed gives the same 3000 lines in every run, so a failure can be repeated.
    QRandomGenerator random(2006);
    QByteArray source;
    QByteArray expected;
    // No made-up line changes the tool or resets the extruder, so the references stay put and each
    // expected line follows from its own source line alone.
    for (int i = 0; i < 3000; ++i) {
        QString line = QStringLiteral("G1");
        const int count = 1 + random.bounded(5);
        for (int w = 0; w < count; ++w)
            line += (random.bounded(6) == 0 ? "" : " ") + words[random.bounded(words.size())];
        line += comments[random.bounded(comments.size())];
        // When the first word came without its space, "G1X12" would be no move at all; inserting
        // at index 2 turns it into "G1 X12". Later words stay glued.
        if (!line.startsWith(QLatin1String("G1 ")))
            line.insert(2, QLatin1Char(' '));
        source += line.toLatin1() + '\n';
        expected += plainMoveRule(line).toLatin1() + '\n';
    }

    ConversionSandbox box;
    box.useSource(source);
    converter.xwidth = QStringLiteral("400");
    converter.ywidth = QStringLiteral("300");
    converter.fanonheight = QStringLiteral("1e30"); // no fan lines
    box.convertHere();
    QCOMPARE(ConversionSandbox::bodyOf(testenv::readFile(box.outputPath())), expected);
}

ZV_TEST_MAIN(TestBodyTranslation)
#include "tst_bodytranslation.moc"
