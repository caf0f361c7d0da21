#include "conversionsandbox.h"
#include "core/timing/timemodel.h"

#include <QRegularExpression>

// The time model as a conversion runs it: on the output as it is written, and the lines of the
// remaining time put into it afterwards.
class TestTimedConversion : public QObject
{
    Q_OBJECT

private slots:
    void timesTheWrittenOutput();
    void remainingTimeOnTheDisplay();
};

namespace {

TimeModel modelOf(const QByteArray &gcode)
{
    TimeModel model;
    model.read(std::string_view(gcode.constData(), size_t(gcode.size())));
    model.finish();
    return model;
}

// The output of the two-tone print, with or without the remaining time's lines.
QByteArray converted(ConversionSandbox &sandbox, bool remainingTime)
{
    sandbox.useSource(testenv::readFile(testenv::fixturePath("ui/twotone.gcode")));
    converter.remainingtime = remainingTime;
    if (sandbox.convertOnWorker() != "0 1 7 6 0 7 2")
        return "<not converted>";
    return testenv::withoutConversionTime(testenv::readFile(sandbox.outputPath()));
}

} // namespace

// The model reads every byte of the body in order, whichever thread it runs on: the file as
// written gives the same time (the front's lines take none).
void TestTimedConversion::timesTheWrittenOutput()
{
    ConversionSandbox sandbox;
    const QByteArray output = converted(sandbox, false);
    const TimeModel again = modelOf(output);
    const PrintTime &time = converter.result.printtime;
    QVERIFY(time.printSeconds > 60);
    QCOMPARE(time.printSeconds, again.printSeconds());
    // The header's M190 S60, then M109 T0 S220, each from 25 °C; T1, heated on the way by the
    // M104 T1 S210 before, is there by its M109.
    QCOMPARE(time.heatingSeconds, (59 - 25) / 0.5 + (219 - 25) / 2.0);
    QCOMPARE(time.layers.size(), again.layers().size());
    QVERIFY(time.layers.size() > 1);
    QCOMPARE(time.layers.back().start, again.layers().back().start);
}

// With the option the output is the one without it, M73 lines put in and the slicer's own
// percentages of the model left out (a profile's own line stays): the percentage rising by one
// at a time from 0 to 100 (a wait may stand for a few), the minutes left falling to 0.
void TestTimedConversion::remainingTimeOnTheDisplay()
{
    ConversionSandbox sandbox;
    converter.startgcode = "G28\nM73 P0\n";
    const QByteArray plain = converted(sandbox, false);
    const double total = converter.result.printtime.printSeconds;
    const QByteArray withTime = converted(sandbox, true);
    converter.remainingtime = false;

    const QRegularExpression display("^M73 P(\\d+) R(\\d+)$");
    QList<QByteArray> kept;
    QList<int> percents;
    QList<int> minutes;
    for (const QByteArray &line : withTime.split('\n')) {
        const QRegularExpressionMatch match = display.match(QString::fromLatin1(line));
        if (match.hasMatch()) {
            percents << match.captured(1).toInt();
            minutes << match.captured(2).toInt();
        } else {
            kept << line;
        }
    }
    const int model = plain.indexOf("; Starting model codes");
    QList<QByteArray> plainKept;
    for (const QByteArray &line : plain.mid(model).split('\n')) {
        if (!line.startsWith("M73 "))
            plainKept << line;
    }
    QVERIFY(plain.left(model).contains("\nM73 P0\n"));
    QVERIFY(plainKept.size() < plain.mid(model).count('\n'));
    QCOMPARE(kept.join('\n'), plain.left(model) + plainKept.join('\n'));
    QVERIFY2(percents.size() > 5, qPrintable(QString::number(percents.size())));
    QCOMPARE(percents.first(), 0);
    QCOMPARE(minutes.first(), int(std::ceil(total / 60)));
    QCOMPARE(percents.last(), 100);
    QCOMPARE(minutes.last(), 0);
    QVERIFY(withTime.endsWith("M73 P100 R0\n"));
    for (int i = 1; i < percents.size(); ++i) {
        QVERIFY(percents[i] > percents[i - 1]);
        QVERIFY(minutes[i] <= minutes[i - 1]);
    }
    // P0 before the header's heaters; the percents their waits take stand in one line before
    // the first move after them.
    QVERIFY(withTime.contains("M73 P0 R" + QByteArray::number(minutes.first()) + "\nM190 S60"));
    const int heated = int(100 * converter.result.printtime.heatingSeconds / total);
    QVERIFY(heated > 50); // a short print: its heating is most of it
    QCOMPARE(percents[1], heated);
    const int at = withTime.indexOf("\nM73 P" + QByteArray::number(heated) + " R");
    QVERIFY(withTime.mid(withTime.indexOf('\n', at + 1) + 1).startsWith("G1 "));
    QVERIFY(!withTime.left(at).contains("\nG1 "));
}

ZV_TEST_MAIN(TestTimedConversion)
#include "tst_timedconversion.moc"
