/*
 * Feeds small byte strings to BlockLineReader from memory and rebuilds its lines and offsets as
 * text to compare. Reading takes two nested loops: nextRun hands out a run of bytes, and takeLine
 * takes one line at a time off its front until the run is empty. Each row is repeated with five
 * block sizes, and the result must be the same for all of them.
 */
#include "core/blocklinereader.h"
#include "testenvironment.h"

#include <QBuffer>

// Lines as the reader hands them out, joined with '|', each with the offset just past it.
class TestBlockLineReader : public QObject
{
    Q_OBJECT

private slots:
    void linesAtEveryBlockSize_data();
    void linesAtEveryBlockSize();
};

void TestBlockLineReader::linesAtEveryBlockSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("ends");

    QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("line feeds") << QByteArray("G1 X1\nM73 P0\n") << QByteArray("G1 X1|M73 P0|") << QByteArray("6 13 ");
    QTest::newRow("last line without feed") << QByteArray("a\nbc") << QByteArray("a|bc|") << QByteArray("2 4 ");
    // The carriage return is missing from the text but counts in the offset: "ab" ends at 4, not
    // 3.
    QTest::newRow("crlf") << QByteArray("ab\r\ncd\r\n") << QByteArray("ab|cd|") << QByteArray("4 8 ");
    QTest::newRow("cr at the end of the file") << QByteArray("ab\ncd\r") << QByteArray("ab|cd|") << QByteArray("3 6 ");
    // One empty line, where an empty file gives none.
    QTest::newRow("only a cr") << QByteArray("\r") << QByteArray("|") << QByteArray("1 ");
    QTest::newRow("lone cr inside a line stays") << QByteArray("a\rb\n") << QByteArray("a\rb|") << QByteArray("4 ");
    QTest::newRow("one of two crs dropped") << QByteArray("a\r\r\nb\r\r") << QByteArray("a\r|b\r|") << QByteArray("4 7 ");
    QTest::newRow("empty lines") << QByteArray("\n\na\n") << QByteArray("||a|") << QByteArray("1 2 4 ");
    // The length is given because a plain C string would end at the zero byte.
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
            // Kept because takeLine moves the front of the run forward.
            const char *runStart = run.data();
            while (!run.empty()) {
                const std::string_view line = BlockLineReader::takeLine(run);
                seen += QByteArray(line.data(), int(line.size())) + '|';
                // The run's place in the file plus the bytes taken so far: after "G1 X1" and its
                // feed at the file start, 0 + 6. This needs takeLine to leave the data pointer
                // just past the line even when the run is then empty.
                seenEnds += QByteArray::number(reader.runOffset() + (run.data() - runStart)) + ' ';
            }
        }
        // The loop also has to have ended at the end of the data, not at a read error.
        QVERIFY(!reader.failed());
        QCOMPARE(seen, lines);
        QCOMPARE(seenEnds, ends);
    }
}

ZV_TEST_MAIN(TestBlockLineReader)
#include "tst_blocklinereader.moc"
