/*
 * Runs the input generator as a child process and checks what it writes, first by comparing whole
 * files and then by putting one through the program's own scan and conversion in this process. The
 * second test compares the model part of the source with the same part of the output, after both
 * have passed through the same filter: lines added by the conversion are dropped and values it
 * rewrites are blanked. What remains has to agree line by line, so a dropped, repeated or
 * reordered line fails the test. The steps on the shared converter run in a fixed order: profile,
 * reset, input path, scan, fan values, capture, convert.
 */
#include "analysis/sourcescan.h"
#include "core/record/converter.h"
#include "profiles/configstartup.h"
#include "testenvironment.h"

#include <QFileInfo>
#include <QProcess>

// The benchmark's input generator writes what the program accepts and converts whole, so the
// benchmark times a real conversion.
class TestBenchgen : public QObject
{
    Q_OBJECT

private slots:
    void sameSeedSameBytes();
    void scannedAndConvertedWhole();
};

namespace {

bool generate(const QString &path, const QString &megabytes, const QString &seed)
{
    testenv::ChildProcess process;
    process.start(QStringLiteral(ZV_BENCHGEN), {path, megabytes, seed});
    // The exit code means something only after a normal exit, so the time limit and the exit
    // status are tested first.
    return process.waitForFinished(testenv::programWait) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// Lines the conversion writes of its own: the note of a tool change, fan and acceleration lines.
bool isAddedLine(const QByteArray &line)
{
    static const QByteArray added[] = {"; The amount of extrusion : ", "; T0 : ", "; T1 : ",
                                       "G92 E0; reset extrusion volume", "M106 S",
                                       "M107; Fan off after bridging", "M2105; Zorpek ", "M2106; Zorpek "};
    for (const QByteArray &prefix : added) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

// A line with the values that the conversion rewrites taken out: the words X, Y and the
// extruder's (A or B in, E out) keep only their letter, and a tool change only its tool.
QByteArray withoutRewrittenValues(const QByteArray &line)
{
    if (line.startsWith("M135 "))
        return line.mid(5);
    if (!line.startsWith("G1 "))
        return line;
    const int commentStart = line.indexOf(';');
    QList<QByteArray> words = line.left(commentStart).split(' ');
    // A line such as "G1 X10.000 Y5.000 Z0.400 F600 A1.80000; Infill" becomes "G1 X Y Z0.400 F600
    // E; Infill", so height, feed rate and comment are still compared.
    for (QByteArray &word : words) {
        if (word.startsWith('X') || word.startsWith('Y'))
            word.truncate(1);
        else if (word.startsWith('A') || word.startsWith('B') || word.startsWith('E'))
            word = "E";
    }
    return words.join(' ') + line.mid(commentStart);
}

QList<QByteArray> linesBetween(const QList<QByteArray> &lines, int from, int to)
{
    QList<QByteArray> body;
    for (int i = from; i < to; ++i) {
        if (!isAddedLine(lines.at(i)))
            body << withoutRewrittenValues(lines.at(i));
    }
    return body;
}

int indexOfPrefix(const QList<QByteArray> &lines, const QByteArray &prefix)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

} // namespace

void TestBenchgen::sameSeedSameBytes()
{
    QTemporaryDir folder;
    QVERIFY(generate(folder.filePath("a"), "0.3", "7"));
    QVERIFY(generate(folder.filePath("b"), "0.3", "7"));
    QVERIFY(generate(folder.filePath("c"), "0.3", "8"));

    const QByteArray first = testenv::readFile(folder.filePath("a"));
    QCOMPARE(testenv::readFile(folder.filePath("b")), first);
    QVERIFY(testenv::readFile(folder.filePath("c")) != first);
}

void TestBenchgen::scannedAndConvertedWhole()
{
    QTemporaryDir home;
    testenv::freshDocuments(home);
    const QString source = home.filePath("bench.gcode");
    QVERIFY(generate(source, "2", "1"));
    QVERIFY(QFileInfo(source).size() >= 2000000);
    QVERIFY(QFileInfo(source).size() < 2200000); // the size asked for, give or take a layer

    QVERIFY(startConfigFolder(converter).outcome != ConfigStartup::Outcome::Failed);
    converter.reset();
    converter.inputfile = QFileInfo(source).canonicalFilePath();
    QCOMPARE(scanSourceFile(converter).verdict, ScanVerdict::MakerBot);
    QCOMPARE(converter.e0temp, QString("230"));
    QCOMPARE(converter.e1temp, QString("225"));
    QCOMPARE(converter.bedtemp, QString("110"));

    const QList<QByteArray> in = testenv::readFile(source).split('\n');
    const int modelStart = indexOfPrefix(in, "M73 P0; Update");
    // The index counts from 0, so it is also the number of lines before the model, which the scan
    // has to report.
    QCOMPARE(int(converter.skiplines), modelStart);
    const int printEnd = indexOfPrefix(in, "M73 P100");
    QVERIFY(printEnd > modelStart);
    // Starting at the model keeps the header from satisfying a check for one of these kinds of
    // line.
    const QByteArray body = testenv::readFile(source).mid(testenv::readFile(source).indexOf("M73 P0; Update"));
    for (const char *kind : {"M135 T0;", "M135 T1;", " A", " B", "; Travel Move", "; Restart", "; Inset",
                             "; Infill", "; Connection", "; Bridge", "; Retract", "M73 P50; Update Progress"})
        QVERIFY2(body.contains(kind), kind);

    converter.fanonheight = "0.6";
    converter.fanspeed = "50";
    converter.bridgefanspeed = "85";
    converter.captureJob();
    converter.convert();

    const QList<QByteArray> out = testenv::readFile(converter.outputfile).split('\n');
    // Adding 1 skips the marker line and also turns the -1 of a failed search into 0, which the
    // check below rejects.
    const int bodyStart = indexOfPrefix(out, "; Starting model codes") + 1;
    const int bodyEnd = indexOfPrefix(out, "G1 F1200 Z");
    QVERIFY(bodyStart > 0);
    QVERIFY(bodyEnd > bodyStart);
    // The upper bound is exclusive, so printEnd + 1 takes in the "M73 P100" line as well.
    QCOMPARE(linesBetween(out, bodyStart, bodyEnd), linesBetween(in, modelStart, printEnd + 1));
}

ZV_TEST_MAIN(TestBenchgen)
#include "tst_benchgen.moc"
