/*
 * Compares StretchLines, which hands out the lines of a byte range of a file one at a time, with a
 * deliberately simple split of the same bytes held in memory. Each row of linesOfARange_data()
 * supplies file content and a range; linesOfARange() writes the content to a temporary file, reads
 * it to the end and compares offsets, texts and the progress counter with what plainSplit()
 * returns. The long rows are sized from BlockLineReader::heldLineLimit, so they follow that limit
 * if it changes. lineStartFrom() separately checks how an arbitrary offset is moved to a line
 * start.
 */
#include "testenvironment.h"

#include "preview/stretchlines.h"

// The lines of a stretch of a file, as a plain split of the whole file gives them.
class TestStretchLines : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row, so the two names have to change together.
    void linesOfARange_data();
    void linesOfARange();
    void lineStartFrom_data();
    void lineStartFrom();
};

namespace {

struct Line
{
    // Counted from the start of the file, not from the start of the range.
    qint64 offset;
    QByteArray text;
    bool operator==(const Line &other) const { return offset == other.offset && text == other.text; }
};

QByteArray numberedLines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "G1 X" + QByteArray::number(i) + " Y" + QByteArray(i % 97, '7') + " E1\n";
    return bytes;
}

// The lines that start in [begin, end), without their line ends, each cut to what the reader
// holds of a line.
QVector<Line> plainSplit(const QByteArray &bytes, qint64 begin, qint64 end)
{
    QVector<Line> lines;
    // Taken as a line start without a check, so a row's begin has to be one.
    qint64 start = begin;
    // Only the start of a line counts against end: a line that begins before it is taken whole,
    // even where it runs past it. The size bound lets a row give an end beyond the file.
    while (start < std::min<qint64>(end, bytes.size())) {
        qint64 feed = bytes.indexOf('\n', int(start));
        const qint64 stop = feed < 0 ? bytes.size() : feed;
        // The cut comes before the carriage return is dropped, so a return that happens to be the
        // last held byte goes too, although the line continues after it.
        QByteArray text = bytes.mid(int(start), int(std::min(stop - start, BlockLineReader::heldLineLimit)));
        if (text.endsWith('\r'))
            text.chop(1);
        lines.append({start, text});
        // Steps over the line feed. After a final line feed this equals the size, so no empty line
        // is added at the end.
        start = stop + 1;
    }
    return lines;
}

} // namespace

void TestStretchLines::linesOfARange_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");

    const QByteArray many = numberedLines(20000); // several blocks
    QTest::newRow("whole file over several blocks") << many << qint64(0) << qint64(many.size());
    // One past a line feed, hence a line start, as plainSplit() needs.
    const qint64 middle = many.indexOf('\n', many.size() / 2) + 1;
    QTest::newRow("from a middle line to inside a line") << many << middle << qint64(many.size() * 3 / 4);
    QTest::newRow("carriage returns") << QByteArray(numberedLines(9000)).replace("\n", "\r\n") << qint64(0)
                                      << qint64(400000);
    QTest::newRow("last line without a line feed") << numberedLines(5) + "G1 X1 E2" << qint64(0) << qint64(1000);
    const QByteArray longLine = numberedLines(3000) + "G1 X5 ;" + QByteArray(700000, 'x') + "\n" + numberedLines(3000);
    QTest::newRow("a line longer than a block") << longLine << qint64(0) << qint64(longLine.size());
    QTest::newRow("a long last line") << numberedLines(10) + QByteArray(300000, 'y') << qint64(0) << qint64(400000);

    // Longer than the reader holds: the line's start, and the next line where it is.
    const int held = int(BlockLineReader::heldLineLimit);
    const QByteArray tooLong = numberedLines(3000) + "G1 X5 ;" + QByteArray(3 * held, 'x') + "\n" + numberedLines(3000);
    QTest::newRow("a line longer than the reader holds") << tooLong << qint64(0) << qint64(tooLong.size());
    const qint64 longStart = tooLong.indexOf("G1 X5 ;");
    QTest::newRow("from the long line on") << tooLong << longStart << qint64(tooLong.size());
    // The long line starts before the range ends, so it is still expected, with its full held text
    // rather than just the half inside the range.
    QTest::newRow("a range that ends inside the long line") << tooLong << qint64(0) << longStart + held / 2;
    QTest::newRow("a range that ends past the held start") << tooLong << qint64(0) << longStart + 2 * held;
    QByteArray lines = numberedLines(5);
    // The lengths leave out the line feed: one below the limit, exactly on it, one above and far
    // above.
    for (int length : {held - 1, held, held + 1, 2 * held})
        lines += QByteArray(length, 'z') + "\n" + numberedLines(5);
    QTest::newRow("lines about as long as the reader holds") << lines << qint64(0) << qint64(lines.size());
    // The semicolon, held - 2 letters and the first carriage return make exactly held bytes, so
    // the expected text is held - 1 bytes long.
    QByteArray returnAtCut = numberedLines(5) + ";" + QByteArray(held - 2, 'r') + "\r" + QByteArray(held, 'r') + "\r\n";
    returnAtCut += numberedLines(5).replace("\n", "\r\n");
    QTest::newRow("a carriage return where the line is cut") << returnAtCut << qint64(0) << qint64(returnAtCut.size());
    const QByteArray twoInARow = numberedLines(5) + QByteArray(2 * held, 'a') + "\n" + QByteArray(3 * held, 'b') + "\n"
                                 + numberedLines(5);
    QTest::newRow("two long lines in a row") << twoInARow << qint64(0) << qint64(twoInARow.size());
    QTest::newRow("a long last line without a line feed")
        << numberedLines(10) + QByteArray(2 * held, 'y') << qint64(0) << qint64(3 * held);
    QTest::newRow("empty range") << many << middle << middle;
}

void TestStretchLines::linesOfARange()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    QTemporaryDir folder;
    const QString path = folder.path() + "/lines.gcode";
    QVERIFY(testenv::writeFile(path, bytes));

    std::atomic<qint64> progress{0};
    StretchLines reader(path, begin, end, &progress);
    QVector<Line> lines;
    std::string_view line;
    qint64 offset;
    // A string_view owns no bytes, so each line is copied into a QByteArray that can be kept for
    // the comparison.
    while (reader.next(line, offset))
        lines.append({offset, QByteArray(line.data(), int(line.size()))});

    QVERIFY(!reader.failed());
    const QVector<Line> expected = plainSplit(bytes, begin, end);
    QCOMPARE(lines.size(), expected.size());
    QVERIFY(lines == expected);
    // A lower bound only, because the last line may run past the end of the range.
    QVERIFY(progress >= std::min<qint64>(end, bytes.size()) - begin);
    // To the end of the file, each byte counted once.
    if (end >= bytes.size())
        QCOMPARE(progress.load(), bytes.size() - begin);
}

void TestStretchLines::lineStartFrom_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("start");

    // "G1 X0 E1\n" is 9 bytes long.
    QTest::newRow("start of the file") << qint64(0) << qint64(0);
    QTest::newRow("a line start stays") << qint64(9) << qint64(9);
    QTest::newRow("inside a line moves on") << qint64(10) << qint64(18);
    QTest::newRow("on its line feed moves on") << qint64(17) << qint64(18);
    // Three lines of 9 bytes put the last one at 27; it has 8 bytes and no line feed, so the end
    // is 35.
    QTest::newRow("inside the last line: the end") << qint64(30) << qint64(35);
}

void TestStretchLines::lineStartFrom()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, start);
    QTemporaryDir folder;
    const QString path = folder.path() + "/lines.gcode";
    QVERIFY(testenv::writeFile(path, "G1 X0 E1\nG1 X1 E1\nG1 X2 E1\nG1 X3 E1"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));

    QCOMPARE(StretchLines::lineStartFrom(file, offset), start);
}

// The class with Q_OBJECT is declared in this source file, so moc's output is included below;
// without it the meta-object would be undefined.
ZV_TEST_MAIN(TestStretchLines)
#include "tst_stretchlines.moc"
