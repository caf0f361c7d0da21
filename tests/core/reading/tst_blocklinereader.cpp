/*
 * Reads the same bytes through BlockLineReader at several block sizes and demands the same lines
 * and end offsets each time. Without a line limit, nextRun() hands out runs that appendLines()
 * cuts up with takeLine(). With a limit, a run may break off inside a line; the test then calls
 * nextPiece() until the last piece before it asks for another run. After the loop failed() is
 * checked, because nextRun() returning false does not by itself tell the end of the file from a
 * read error.
 */
#include "core/reading/blocklinereader.h"
#include "testenvironment.h"

#include <QBuffer>

// Lines as the reader hands them out, joined with '|', each with the offset just past it.
class TestBlockLineReader : public QObject
{
    Q_OBJECT

private slots:
    void linesAtEveryBlockSize_data();
    void linesAtEveryBlockSize();
    void longLinesInPieces_data();
    void longLinesInPieces();
};

namespace {

// The lines of a run, each with '|', and the offset just past each, with ' '.
void appendLines(std::string_view run, const BlockLineReader &reader, QByteArray &seen, QByteArray &seenEnds)
{
    // takeLine() moves the start of the view forward, so the original start is kept to measure
    // from. In "G1 X1\nM73 P0\n" read as one run from offset 0 the distances are 6 and 13. The
    // view must point just past the line even when it has become empty, or the last offset would
    // be wrong.
    const char *runStart = run.data();
    while (!run.empty()) {
        const std::string_view line = BlockLineReader::takeLine(run);
        seen += QByteArray(line.data(), int(line.size())) + '|';
        seenEnds += QByteArray::number(reader.runOffset() + (run.data() - runStart)) + ' ';
    }
}

} // namespace

void TestBlockLineReader::linesAtEveryBlockSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("ends");

    QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("line feeds") << QByteArray("G1 X1\nM73 P0\n") << QByteArray("G1 X1|M73 P0|") << QByteArray("6 13 ");
    QTest::newRow("last line without feed") << QByteArray("a\nbc") << QByteArray("a|bc|") << QByteArray("2 4 ");
    // End offsets count the source's bytes, dropped CR and LF included: "ab\r\n" ends at 4
    // although only two characters are handed out.
    QTest::newRow("crlf") << QByteArray("ab\r\ncd\r\n") << QByteArray("ab|cd|") << QByteArray("4 8 ");
    QTest::newRow("cr at the end of the file") << QByteArray("ab\ncd\r") << QByteArray("ab|cd|") << QByteArray("3 6 ");
    QTest::newRow("only a cr") << QByteArray("\r") << QByteArray("|") << QByteArray("1 ");
    QTest::newRow("lone cr inside a line stays") << QByteArray("a\rb\n") << QByteArray("a\rb|") << QByteArray("4 ");
    // Only the one CR right before the line feed or the file's end is dropped; those before it
    // belong to the line.
    QTest::newRow("one of two crs dropped") << QByteArray("a\r\r\nb\r\r") << QByteArray("a\r|b\r|") << QByteArray("4 7 ");
    QTest::newRow("empty lines") << QByteArray("\n\na\n") << QByteArray("||a|") << QByteArray("1 2 4 ");
    // The length is given because a QByteArray made from a plain literal would stop at the zero
    // byte.
    QTest::newRow("zero and high bytes") << QByteArray("a\0\xff\n", 4) << QByteArray("a\0\xff|", 4) << QByteArray("4 ");
}

void TestBlockLineReader::linesAtEveryBlockSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, ends);

    // Small blocks put every line end, and every CR LF pair, across a block boundary somewhere.
    for (qint64 blockSize : {qint64(1), qint64(2), qint64(3), qint64(5), BlockLineReader::defaultBlockSize}) {
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        BlockLineReader reader(device, blockSize);
        QByteArray seen;
        QByteArray seenEnds;
        std::string_view run;
        while (reader.nextRun(run)) {
            appendLines(run, reader, seen, seenEnds);
        }
        QVERIFY(!reader.failed());
        QCOMPARE(seen, lines);
        QCOMPARE(seenEnds, ends);
    }
}

// With a line limit, a longer line comes as its start and then in pieces, none of them larger
// than a block or the limit, and the lines and their ends are the same.
void TestBlockLineReader::longLinesInPieces_data()
{
    // Must come first, as it adds the columns that the rows below fill.
    linesAtEveryBlockSize_data();
    // 54 bytes, more than any block size or limit tried below. The first row's ends follow from
    // it: 2, 2 + 54 + 1 = 57, 59, and 59 + 54 + 2 = 115.
    const QByteArray longLine = QByteArray("G1 X1 ").repeated(9);
    QTest::newRow("long lines between short ones")
        << QByteArray("a\n" + longLine + "\nb\n" + longLine + "\r\n") << QByteArray("a|" + longLine + "|b|" + longLine + "|")
        << QByteArray("2 57 59 115 ");
    QTest::newRow("a long line with crs, then the end of the file")
        << QByteArray(longLine + "\r\r\r\n" + longLine + "\r\r") << QByteArray(longLine + "\r\r|" + longLine + "\r|")
        << QByteArray("58 114 ");
}

void TestBlockLineReader::longLinesInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, ends);

    for (qint64 blockSize : {qint64(1), qint64(2), qint64(3), qint64(8)}) {
        for (qint64 lineLimit : {qint64(2), qint64(3), qint64(5), qint64(16)}) {
            QBuffer device(&bytes);
            QVERIFY(device.open(QIODevice::ReadOnly));
            BlockLineReader reader(device, blockSize, lineLimit);
            const size_t largest = size_t(std::max(blockSize, lineLimit));
            QByteArray seen;
            QByteArray seenEnds;
            std::vector<char> block;
            std::string_view run;
            while (reader.nextRun(block, run)) {
                QVERIFY(run.size() <= largest);
                if (reader.runEndsInsideLine()) {
                    // A CR at the break may be half of a line end, which only the next byte tells.
                    // The reader may hold it back, leaving the run one byte short.
                    QVERIFY(run.size() + 1 >= size_t(std::min(blockSize, lineLimit))); // a CR may wait
                    // The run is taken whole, without splitting, so a run that breaks off must
                    // hold only the start of the long line. A finished line before it would bring
                    // its line feed into the result and fail the comparison.
                    seen += QByteArray(run.data(), int(run.size()));
                    // Asks for at least one piece, since only nextPiece() can say that the line is
                    // over.
                    for (bool last = false; !last;) {
                        std::string_view piece;
                        QVERIFY(reader.nextPiece(piece, last));
                        QVERIFY(piece.size() <= largest);
                        seen += QByteArray(piece.data(), int(piece.size()));
                    }
                    seen += '|';
                    // Read only after the last piece, when the reader has passed the line's end.
                    seenEnds += QByteArray::number(reader.offsetAfter()) + ' ';
                    continue;
                }
                appendLines(run, reader, seen, seenEnds);
            }
            QVERIFY(!reader.failed());
            QCOMPARE(seen, lines);
            QCOMPARE(seenEnds, ends);
        }
    }
}

ZV_TEST_MAIN(TestBlockLineReader)
#include "tst_blocklinereader.moc"
