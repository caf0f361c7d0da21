#include "core/reading/blocklinereader.h"
#include "core/reading/lineblock.h"
#include "testenvironment.h"

#include <QBuffer>

// Lines as the source's blocks split into them, joined with '|', a plain move marked with its X
// value; each line's end offset.
class TestLineBlock : public QObject
{
    Q_OBJECT

private slots:
    void linesAtEveryBlockSize_data();
    void linesAtEveryBlockSize();
    void lastLineWithoutFeedAtEveryOffset_data();
    void lastLineWithoutFeedAtEveryOffset();
};

namespace {

// Every line of `bytes` read in blocks of `blockSize`, each block split as it comes; false when
// the reader failed.
template <class Visit>
bool readAllLines(QByteArray bytes, qint64 blockSize, Visit visit)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    BlockLineReader reader(device, blockSize);
    LineBlock block;
    std::string_view run;
    for (bool atFileStart = true; reader.nextRun(block.bytes, run); atFileStart = false) {
        block.split(run, reader.runOffset(), atFileStart);
        for (size_t i = 0; i < block.lineCount(); ++i)
            visit(block.line(i));
    }
    return !reader.failed();
}

} // namespace

void TestLineBlock::linesAtEveryBlockSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("ends");

    QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("byte-order mark dropped at the file start only")
        << QByteArray("\xEF\xBB\xBFG1 X1\n\xEF\xBB\xBFG1 X2\n") << QByteArray("G1 X1 [1]|\xEF\xBB\xBFG1 X2|")
        << QByteArray("9 18 ");
    QTest::newRow("crlf, and a number that ends the file") << QByteArray("G1 X1\r\nG1 X12345678")
                                                           << QByteArray("G1 X1 [1]|G1 X12345678 [12345678]|")
                                                           << QByteArray("7 19 ");
    QTest::newRow("moves plain and not, and no moves")
        << QByteArray("G1 X1 X2\nG1 Y5; a\nG10 X1\nG1\tX1\n; G1 X1\n")
        << QByteArray("G1 X1 X2|G1 Y5; a [0]|G10 X1|G1\tX1|; G1 X1|") << QByteArray("9 18 25 31 39 ");
    QTest::newRow("long numbers") << QByteArray("G1 X-12345.6789012 A0.000000001\n")
                                  << QByteArray("G1 X-12345.6789012 A0.000000001 [-12345.6787]|") << QByteArray("32 ");
}

void TestLineBlock::linesAtEveryBlockSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, ends);

    for (qint64 blockSize : {qint64(1), qint64(2), qint64(3), qint64(7), BlockLineReader::defaultBlockSize}) {
        QByteArray seen;
        QByteArray seenEnds;
        QVERIFY(readAllLines(bytes, blockSize, [&](const LineBlock::Line &line) {
            seen += QByteArray(line.text.data(), int(line.text.size()));
            if (line.move)
                seen += " [" + QByteArray::number(line.move->value[PlainMove::X], 'g', 9) + ']';
            seen += '|';
            seenEnds += QByteArray::number(line.endOffset) + ' ';
        }));
        QCOMPARE(seen, lines);
        QCOMPARE(seenEnds, ends);
    }
}

// A last move without a line feed is read up to the file's end, never into what an earlier
// block left behind it, wherever the end falls around a block boundary. The earlier lines are
// the last one with "1 " more, which would make "G1 X7" a plain move of X71 that runs past
// its end.
void TestLineBlock::lastLineWithoutFeedAtEveryOffset_data()
{
    QTest::addColumn<QByteArray>("lastLine");
    QTest::addColumn<QByteArray>("move"); // X and Y as read

    QTest::newRow("one digit") << QByteArray("G1 X7") << QByteArray("7 0");
    QTest::newRow("decimals") << QByteArray("G1 X-7.25") << QByteArray("-7.25 0");
    QTest::newRow("Y last") << QByteArray("G1 X7 Y2") << QByteArray("7 2");
}

void TestLineBlock::lastLineWithoutFeedAtEveryOffset()
{
    QFETCH(QByteArray, lastLine);
    QFETCH(QByteArray, move);

    const qint64 blockSize = 64;
    const QByteArray earlier = (lastLine + "1 ; x\n").repeated(20);
    for (int filler = 0; filler <= 2 * blockSize; ++filler) {
        const QByteArray bytes = earlier + "; " + QByteArray(filler, 'x') + '\n' + lastLine;
        QByteArray last;
        QByteArray lastMove;
        QVERIFY(readAllLines(bytes, blockSize, [&](const LineBlock::Line &line) {
            last = QByteArray(line.text.data(), int(line.text.size()));
            lastMove = line.move ? QByteArray::number(line.move->value[PlainMove::X]) + ' '
                                       + QByteArray::number(line.move->value[PlainMove::Y])
                                 : "not plain";
        }));
        QCOMPARE(last, lastLine);
        QCOMPARE(lastMove, move);
    }
}

ZV_TEST_MAIN(TestLineBlock)
#include "tst_lineblock.moc"
