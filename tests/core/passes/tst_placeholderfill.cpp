/*
 * Runs small G-code programs through the filling copy and compares the bytes that come out with a
 * copy written by hand. Three tables of rows feed one shared loop: programs copied as they are,
 * with lines put in, and with whole lines replaced. The loop repeats the copy for each pairing of
 * read block size and line limit, with new buffers, reader and writer each time, and expects the
 * same bytes from all of them. A result that depends on where a read happens to cut a line
 * therefore fails.
 */
#include "core/reading/blocklinereader.h"
#include "core/output/gcodewriter.h"
#include "core/rules/modelextent.h"
#include "core/passes/placeholderfill.h"
#include "testenvironment.h"

#include <QBuffer>

#include <limits>

// The filling copy of a program: its two extent placeholders filled, every other line as it
// stands, whatever the read blocks make of the lines (a placeholder at a run's very start
// included).
class TestPlaceholderFill : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void copyAtEveryBlockSize_data();
    void copyAtEveryBlockSize();
    void insertionsAtEveryBlockSize_data();
    void insertionsAtEveryBlockSize();
    void replacementsAtEveryBlockSize_data();
    void replacementsAtEveryBlockSize();
};

namespace {

// All six bounds differ, so a swapped axis or a minimum taken for a maximum shows in the filled
// lines. The Z minimum of 0.2 appears in no expected line: the M2006 line carries X and Y only.
ModelExtent smallExtent()
{
    ModelExtent extent;
    extent.x = {1, 3};
    extent.y = {2, 4};
    extent.z = {0.2f, 5};
    return extent;
}

// Every block size, and line limits that give the longer lines in pieces.
void compareAtEveryBlockSize(QByteArray program, const LineInsertions &insertions, const QByteArray &copy)
{
    // A failed check returns from this function only, not from the test that called it; the tests
    // call it as their last step, so nothing runs on after a failure.
    const ModelExtent extent = smallExtent();
    for (qint64 lineLimit : {qint64(6), qint64(7), qint64(16), BlockLineReader::noLineLimit}) {
        // From one byte a read to one more than the program holds, so the last round can take the
        // whole program in one block.
        for (qint64 blockSize = 1; blockSize <= program.size() + 1; ++blockSize) {
            QBuffer in(&program);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes;
            QBuffer outBuffer(&bytes);
            QVERIFY(outBuffer.open(QIODevice::WriteOnly));
            {
                // The writer is flushed and gone before the bytes are compared.
                GcodeWriter out(outBuffer);
                BlockLineReader reader(in, blockSize, lineLimit);
                QVERIFY(PlaceholderFill(extent).copy(reader, out, insertions));
                QVERIFY(out.flush());
            }
            QCOMPARE(bytes, copy);
        }
    }
}

} // namespace

void TestPlaceholderFill::copyAtEveryBlockSize_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("copy");

    const QByteArray minimum = "M2006 X1.000 Y2.000; for Zorpekn\n";
    const QByteArray maximum = "M2007 X3.000 Y4.000 Z5.000; for Zorpek\n";
    QTest::newRow("placeholders first") << QByteArray("M2006\nM2007\nG1 X1\n") << minimum + maximum + "G1 X1\n";
    // Whatever follows the placeholder on its line goes too: "M2006 X0 Y0; old" becomes the filled
    // line, with nothing of the old text left.
    QTest::newRow("placeholders after other lines")
        << QByteArray("; a\nG1 X10 Y10\nM2006 X0 Y0; old\n; b\nM2007\n; c\n")
        << "; a\nG1 X10 Y10\n" + minimum + "; b\n" + maximum + "; c\n";
    QTest::newRow("placeholder as the last line, without a feed") << QByteArray("; a\nM2007") << "; a\n" + maximum;
    // "M200" and "M2005" share their start with a placeholder, so a match on the first four
    // characters is not enough.
    QTest::newRow("only at a line start")
        << QByteArray("; M2006\nG1 M2007\nM200\nM2005\n") << QByteArray("; M2006\nG1 M2007\nM200\nM2005\n");
    QTest::newRow("carriage returns dropped") << QByteArray("; a\r\nM2006\r\n; b\r\n") << "; a\n" + minimum + "; b\n";
    QTest::newRow("last line without a feed gets one") << QByteArray("; a\n; b") << QByteArray("; a\n; b\n");
    // Only the carriage return next to the feed is dropped: "\r\r\n" leaves "\r\n".
    QTest::newRow("long lines") << QByteArray("M2006 X0 Y0 Z0; old one\r\n; a long line\r\r\nM2005 not a placeholder\nM2007")
                                << minimum + "; a long line\r\nM2005 not a placeholder\n" + maximum;
}

void TestPlaceholderFill::copyAtEveryBlockSize()
{
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, copy);
    compareAtEveryBlockSize(program, LineInsertions(), copy);
}

// Lines put before the line at an offset of the program, as the time model's lines go in.
void TestPlaceholderFill::insertionsAtEveryBlockSize_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QList<qint64>>("offsets");
    QTest::addColumn<QByteArray>("copy");

    // The lines start at bytes 0, 6, 12 and 18, and the program ends at 24. Offsets count bytes of
    // the program, not of the copy, where the filled line is longer.
    const QByteArray program = "G1 X1\nG1 X2\nM2006\nG1 X3\n";
    const QByteArray minimum = "M2006 X1.000 Y2.000; for Zorpekn\n";
    // Insertion i is the line "; i".
    QTest::newRow("before the first line") << program << QList<qint64>{0} << "; 0\nG1 X1\nG1 X2\n" + minimum + "G1 X3\n";
    QTest::newRow("before a line inside") << program << QList<qint64>{6} << "G1 X1\n; 0\nG1 X2\n" + minimum + "G1 X3\n";
    QTest::newRow("before a placeholder, which is filled")
        << program << QList<qint64>{12} << "G1 X1\nG1 X2\n; 0\n" + minimum + "G1 X3\n";
    // Insertion 0 goes to 18, insertions 1 and 2 to 6: sorted by offset, and by order of insertion
    // where offsets are equal.
    QTest::newRow("two at one line keep their order, others sorted")
        << program << QList<qint64>{18, 6, 6} << "G1 X1\n; 1\n; 2\nG1 X2\n" + minimum + "; 0\nG1 X3\n";
    QTest::newRow("at and past the end") << program << QList<qint64>{999, 24}
                                         << "G1 X1\nG1 X2\n" + minimum + "G1 X3\n; 1\n; 0\n";
    // Adding anything to this offset would overflow, yet the line must still come out after the
    // last one.
    QTest::newRow("at the farthest offset") << program << QList<qint64>{std::numeric_limits<qint64>::max()}
                                            << "G1 X1\nG1 X2\n" + minimum + "G1 X3\n; 0\n";
    // Offset 11 is the program's end. The missing feed is written first, so the insertion gets a
    // line of its own.
    QTest::newRow("after a last line without a feed")
        << QByteArray("G1 X1\nG1 X2") << QList<qint64>{6, 11} << QByteArray("G1 X1\n; 0\nG1 X2\n; 1\n");
    QTest::newRow("around a long line")
        << QByteArray("G1 X1\n; a long comment line\nG1 X2\n") << QList<qint64>{6, 28}
        << QByteArray("G1 X1\n; 0\n; a long comment line\n; 1\nG1 X2\n");
}

void TestPlaceholderFill::insertionsAtEveryBlockSize()
{
    QFETCH(QByteArray, program);
    QFETCH(QList<qint64>, offsets);
    QFETCH(QByteArray, copy);

    LineInsertions insertions;
    // The number in the line is the order of the call, which lets the expected copy show how
    // insertions were sorted.
    for (int i = 0; i < offsets.size(); ++i)
        insertions.insertBefore(offsets[i], "; " + QByteArray::number(i) + '\n');
    compareAtEveryBlockSize(program, insertions, copy);
}

// Lines that take the place of whole lines of the program, as a job's start does when the
// temperature plan leaves a nozzle unheated.
void TestPlaceholderFill::replacementsAtEveryBlockSize_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QByteArray>("copy");

    // The lines start at bytes 0, 13, 26, 48 and 54; a length counts the feeds of the lines it
    // covers.
    const QByteArray program = "M104 T1 S215\nM109 T0 S230\n; a long comment line\nG1 X1\nM2006\n";
    const QByteArray minimum = "M2006 X1.000 Y2.000; for Zorpekn\n";
    QTest::newRow("the first line") << program << qint64(0) << qint64(13)
                                    << "; new\n; end\nM109 T0 S230\n; a long comment line\nG1 X1\n" + minimum;
    QTest::newRow("lines up to a long one") << program << qint64(0) << qint64(26)
                                            << "; new\n; end\n; a long comment line\nG1 X1\n" + minimum;
    // 28 bytes are the comment line's 22 and the 6 of "G1 X1", so the range ends at 54, right
    // where the placeholder starts, and that is still filled.
    QTest::newRow("a long line and the one after it")
        << program << qint64(26) << qint64(28) << "M104 T1 S215\nM109 T0 S230\n; new\n; end\n" + minimum;
    QTest::newRow("nothing left out is an insertion") << program << qint64(13) << qint64(0)
                                                      << "M104 T1 S215\n; new\n; end\nM109 T0 S230\n; a long comment line\nG1 X1\n" + minimum;
}

void TestPlaceholderFill::replacementsAtEveryBlockSize()
{
    QFETCH(QByteArray, program);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QFETCH(QByteArray, copy);

    LineInsertions insertions;
    insertions.replace(offset, length, "; new\n");
    // This lands on the first byte behind the range, which is no longer part of it, so the line
    // must survive the replacement. With a length of 0 both calls name the same offset, and ";
    // new" stays ahead of "; end".
    insertions.insertBefore(offset + length, "; end\n");
    compareAtEveryBlockSize(program, insertions, copy);
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output is included below, after the
// definition it needs.
ZV_TEST_MAIN(TestPlaceholderFill)
#include "tst_placeholderfill.moc"
