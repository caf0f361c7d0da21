#include "core/timing/commandreader.h"

#include <QtTest>

#include <string>

// The commands the printer reads from G-code text: what each line asks, with its words' numbers,
// the same whether the text comes in one piece or cut anywhere (where the numbers near a cut are
// read byte by byte instead of eight bytes at a time).
class TestCommandReader : public QObject
{
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void aLineLongerThanKept();
};

namespace {

// The commands as text, "offset/length letter code: letter value ..." one a line, each value as the
// shortest text that reads back to the same double: the number's own text when it was read to
// the nearest double.
class Listing : public CommandReader::Sink
{
public:
    void take(CommandReader::Batch &batch) override
    {
        for (const CommandReader::Command &command : batch.commands()) {
            text += QByteArray::number(command.offset) + '/' + QByteArray::number(command.length) + ' '
                    + command.letter + QByteArray::number(command.code) + ':';
            for (const CommandReader::Word &word : batch.wordsOf(command))
                text += ' ' + QByteArray(1, word.letter) + QByteArray::number(word.value, 'g', QLocale::FloatingPointShortest);
            text += '\n';
        }
        batch.clear();
        ++batches;
    }

    QByteArray text;
    int batches = 0;
};

// In pieces of `piece` bytes (the whole text when 0), in batches of `batchLines` commands.
QByteArray listed(const QByteArray &gcode, int piece, size_t batchLines = 3)
{
    Listing listing;
    CommandReader reader(listing, batchLines);
    const int step = piece > 0 ? piece : qMax(1, gcode.size());
    for (int at = 0; at < gcode.size(); at += step)
        reader.read(std::string_view(gcode.constData() + at, size_t(qMin(step, gcode.size() - at))));
    reader.finish();
    return listing.text;
}

} // namespace

void TestCommandReader::commands_data()
{
    QTest::addColumn<QByteArray>("gcode");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("a move as the converter writes it")
        << QByteArray("G1 X159.371 Y-64.354 Z0.270 F1200 E1235.74482; Inset \n")
        << QByteArray("0/53 G1: X159.371 Y-64.354 Z0.27 F1200 E1235.74482\n");
    QTest::newRow("signs, no decimals, a bare point")
        << QByteArray("G1 X-5 Y+7 Z.5 E-.25 F3000.\n")
        << QByteArray("0/27 G1: X-5 Y7 Z0.5 E-0.25 F3000\n");
    QTest::newRow("long numbers") << QByteArray("G1 X12345678.123456789 Y0.00000000000000000001\n")
                                  << QByteArray("0/46 G1: X12345678.12345679 Y1e-20\n");
    QTest::newRow("a comment right after a number") << QByteArray("G1 X10;E5\nG4 P200; G4 S9\n")
                                                    << QByteArray("0/9 G1: X10\n10/14 G4: P200\n");
    QTest::newRow("CR before LF") << QByteArray("G1 X10 F6000\r\nM104 S215\r\n")
                                  << QByteArray("0/13 G1: X10 F6000\n14/10 M104: S215\n");
    QTest::newRow("a last line without a line feed") << QByteArray("G1 X1\nT1") << QByteArray("0/5 G1: X1\n6/2 T1:\n");
    QTest::newRow("lines that ask nothing")
        << QByteArray("; G1 X5\n\n   \nX10 Y20\nG\n  \tG28 X0\nM2105 X1 Y2\n")
        << QByteArray("23/9 G28: X0\n33/11 M2105: X1 Y2\n");
    QTest::newRow("a letter without a number, letters apart")
        << QByteArray("G1X10 Y E5 x7\n") << QByteArray("0/13 G1: X10 Y0 E5\n");
}

void TestCommandReader::commands()
{
    QFETCH(QByteArray, gcode);
    QFETCH(QByteArray, expected);

    QCOMPARE(listed(gcode, 0), expected);
    for (int piece = 1; piece <= gcode.size(); ++piece)
        QCOMPARE(listed(gcode, piece), expected);
    // Any number of commands to a batch.
    QCOMPARE(listed(gcode, 0, 1), expected);
    QCOMPARE(listed(gcode, 0, 1000), expected);
}

// Only the first 4096 bytes of a line count; its offset and the next line's are those of the file.
void TestCommandReader::aLineLongerThanKept()
{
    const QByteArray words = "G1 X1" + QByteArray(4096 - 8, ' ') + "Y2345 Z6\n";
    const QByteArray gcode = words + "G1 X3 ; bytes to read the cut number's digits on\n";
    const QByteArray expected = "0/4096 G1: X1 Y23\n" + QByteArray::number(words.size()) + "/48 G1: X3\n";
    for (int piece : {0, 1, 7, 4095, 4096, 4097})
        QCOMPARE(listed(gcode, piece), expected);
}

QTEST_GUILESS_MAIN(TestCommandReader)
#include "tst_commandreader.moc"
