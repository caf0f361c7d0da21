#include "core/blocklinereader.h"
#include "core/readahead.h"
#include "testenvironment.h"

#include <QBuffer>

// Lines as the read-ahead hands them out, joined with '|', a plain move marked with its X
// value; each line's end offset.
class TestReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void linesAtEveryBlockSize_data();
    void linesAtEveryBlockSize();
    void lastLineWithoutFeedAtEveryOffset_data();
    void lastLineWithoutFeedAtEveryOffset();
    void stopsWithoutReadingOn();
    void readErrorEndsTheLines();
};

namespace {

// Every line the read-ahead hands out for `bytes` read in blocks of `blockSize`; false when
// the reader failed.
template <class Visit>
bool readAllLines(QByteArray bytes, qint64 blockSize, Visit visit)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    BlockLineReader reader(device, blockSize);
    {
        ReadAhead ahead(reader);
        ReadAhead::Line line;
        while (ahead.next(line))
            visit(line);
    }
    return !reader.failed();
}

// Gives `good` bytes of a long source of moves, then fails.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 good)
        : good(good)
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
            data[i] = line[(pos() + i) % (sizeof line - 1)];
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const qint64 good;
    static constexpr char line[] = "G1 X1 Y2\n";
};

} // namespace

void TestReadAhead::linesAtEveryBlockSize_data()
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

void TestReadAhead::linesAtEveryBlockSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, ends);

    for (qint64 blockSize : {qint64(1), qint64(2), qint64(3), qint64(7), BlockLineReader::defaultBlockSize}) {
        QByteArray seen;
        QByteArray seenEnds;
        QVERIFY(readAllLines(bytes, blockSize, [&](const ReadAhead::Line &line) {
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
void TestReadAhead::lastLineWithoutFeedAtEveryOffset_data()
{
    QTest::addColumn<QByteArray>("lastLine");
    QTest::addColumn<QByteArray>("move"); // X and Y as read

    QTest::newRow("one digit") << QByteArray("G1 X7") << QByteArray("7 0");
    QTest::newRow("decimals") << QByteArray("G1 X-7.25") << QByteArray("-7.25 0");
    QTest::newRow("Y last") << QByteArray("G1 X7 Y2") << QByteArray("7 2");
}

void TestReadAhead::lastLineWithoutFeedAtEveryOffset()
{
    QFETCH(QByteArray, lastLine);
    QFETCH(QByteArray, move);

    const qint64 blockSize = 64;
    const QByteArray earlier = (lastLine + "1 ; x\n").repeated(20);
    for (int filler = 0; filler <= 2 * blockSize; ++filler) {
        const QByteArray bytes = earlier + "; " + QByteArray(filler, 'x') + '\n' + lastLine;
        QByteArray last;
        QByteArray lastMove;
        QVERIFY(readAllLines(bytes, blockSize, [&](const ReadAhead::Line &line) {
            last = QByteArray(line.text.data(), int(line.text.size()));
            lastMove = line.move ? QByteArray::number(line.move->value[PlainMove::X]) + ' '
                                       + QByteArray::number(line.move->value[PlainMove::Y])
                                 : "not plain";
        }));
        QCOMPARE(last, lastLine);
        QCOMPARE(lastMove, move);
    }
}

// A caller that stops early ends the thread, which has read no more than a few blocks ahead.
void TestReadAhead::stopsWithoutReadingOn()
{
    QByteArray bytes = QByteArray("G1 X1 Y2 Z0.3 A0.5; Inset\n").repeated(400000);
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const qint64 blockSize = 4096;
    BlockLineReader reader(device, blockSize);
    {
        ReadAhead ahead(reader);
        ReadAhead::Line line;
        QVERIFY(ahead.next(line));
        QCOMPARE(QByteArray(line.text.data(), int(line.text.size())), QByteArray("G1 X1 Y2 Z0.3 A0.5; Inset"));
    }
    QVERIFY(device.pos() <= 8 * blockSize);
}

void TestReadAhead::readErrorEndsTheLines()
{
    FailingDevice device(100000);
    BlockLineReader reader(device, 4096);
    {
        ReadAhead ahead(reader);
        ReadAhead::Line line;
        int count = 0;
        while (ahead.next(line))
            ++count;
        QVERIFY(count > 0);
        QVERIFY(!ahead.next(line));
    }
    QVERIFY(reader.failed());
}

ZV_TEST_MAIN(TestReadAhead)
#include "tst_readahead.moc"
