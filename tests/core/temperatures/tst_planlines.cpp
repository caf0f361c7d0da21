#include "conversionsandbox.h"
#include "core/timing/timemodel.h"

#include "preview/previewrenderer.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

// The temperature plan in converted files: which heater lines a small two-nozzle print gets,
// and before which line each one stands. The source's moves are slow and long where a nozzle
// is to wait long: twelve infill lines of 200 mm at 10 mm/s take about four minutes.
class TestPlanLines : public QObject
{
    Q_OBJECT

private slots:
    void heaterLines_data();
    void heaterLines();
    void remainingTimeOfTheFileAsWritten_data();
    void remainingTimeOfTheFileAsWritten();
};

namespace {

// A nozzle's stretch of the print: a tool change (none for the model's first), then `lines` of
// 200 mm at `feedrate` mm/min, pushing the nozzle's axis on from `pushed`.
QByteArray stretch(int tool, int lines, int feedrate, double &pushed)
{
    const char axis = tool == 0 ? 'A' : 'B';
    QByteArray bytes = "M135 T" + QByteArray::number(tool) + "\n";
    for (int i = 0; i < lines; ++i) {
        pushed += 6.6;
        bytes += "G1 X" + QByteArray(i % 2 ? "-100" : "100") + " Y0 Z0.2 F" + QByteArray::number(feedrate) + " "
                 + axis + QByteArray::number(pushed, 'f', 5) + "; Infill\n";
    }
    return bytes;
}

// "T0:2 T1:12": the stretches in turn, fast ones for short counts, the long ones at 10 mm/s.
QByteArray printOf(const QString &stretches)
{
    double pushed[2] = {0, 0};
    QByteArray bytes = "M73 P0; Update Progress\n; Chunk 0\nG1 X-100 Y0 Z0.2 F9000; Travel Move\n";
    for (const QString &part : stretches.split(' ')) {
        const int tool = part.mid(1, 1).toInt();
        const int lines = part.mid(3).toInt();
        bytes += stretch(tool, lines, lines > 4 ? 600 : 3000, pushed[tool]);
    }
    return bytes + "M73 P100; Update Progress\n";
}

// Each heater line of the plan with the start of the line after it, and what else the start
// holds of the nozzles.
QString planOf(const QByteArray &output)
{
    const QList<QByteArray> lines = output.split('\n');
    QStringList found;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const bool planned = line.contains(" ; rest ") || line.contains(" ; heat again") || line.contains(" ; wait until")
                             || line.contains(" ; off after");
        if (planned)
            found << QString::fromLatin1(line.left(line.indexOf(" ;")) + ">" + lines.value(i + 1).left(2));
    }
    return found.join(QLatin1String(", "));
}

// The print converted with standby 150 and preheat 10 s, T0 at 230 and T1 at `e1temp`.
QByteArray convertedWithPlan(ConversionSandbox &sandbox, const QString &print, const QString &e1temp)
{
    converter.e0temp = "230";
    converter.e1temp = e1temp;
    converter.standbytemp = "150";
    converter.preheattime = "10";
    sandbox.useSource(printOf(print));
    if (sandbox.convertHere() != QStringLiteral("0 1 7 6 0 7 2"))
        return "<not converted>";
    return testenv::readFile(sandbox.outputPath());
}

} // namespace

void TestPlanLines::heaterLines_data()
{
    QTest::addColumn<QString>("print");
    QTest::addColumn<QString>("e1temp");
    QTest::addColumn<QStringList>("startHas");
    QTest::addColumn<QStringList>("startHasNot");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("rests"); // of T0 and T1, "-" for one that never prints
    // The preheat goes at the start of a move of 20 s that is under way 10 s ahead of the change,
    // and T0 needs 40 s from standby: it waits 10 to 30 s there.
    QTest::addColumn<double>("longestWait");

    const QStringList bothHeated{"M104 T1 S210 ; set extruder target temperature",
                                 "M109 T0 S230 ; wait for extruder reach target temperature",
                                 "M109 T1 S210 ; wait for extruder reach target temperature",
                                 "T0; Change to different tool", "T1; Change to different tool"};
    const QStringList t1Lines{"M104 T1 S210 ; set extruder target temperature",
                              "M109 T1 S210 ; wait for extruder reach target temperature",
                              "T1; Change to different tool"};
    // Standby 150 and preheat 10 s in every row: T0 at 230 rests for a wait over 130 s, T1 at 210
    // over 100 s; both are primed and T0 selected before the model.
    QTest::newRow("long idle spell: rest, preheat, wait")
        << "T0:2 T1:12 T0:2 T1:2" << "210" << bothHeated << QStringList()
        << "M104 T0 S150>T1, M104 T0 S230>G1, M109 T0 S230>T0, M104 T0 S0>T1, M104 T1 S0>G1" << "1 0" << 30.0;
    QTest::newRow("short idle spell stays hot")
        << "T0:2 T1:3 T0:2 T1:2" << "210" << bothHeated << QStringList() << "M104 T0 S0>T1, M104 T1 S0>G1" << "0 0" << 0.0;
    QTest::newRow("a nozzle first used later rests after its priming")
        << "T0:12 T1:2" << "210" << bothHeated << QStringList()
        << "M104 T1 S150>M7, M104 T1 S210>G1, M104 T0 S0>M1, M109 T1 S210>T1, M104 T1 S0>G1" << "0 1" << 30.0;
    QTest::newRow("one-nozzle print: the other is neither heated nor primed")
        << "T0:3" << "210" << QStringList{"M109 T0 S230 ; wait for extruder reach target temperature"} << t1Lines
        << "M104 T0 S0>G1" << "0 -" << 0.0;
    QTest::newRow("E1 at 150 or less: T1 is neither heated nor primed")
        << "T0:2 T1:12 T0:2" << "140" << QStringList{"M109 T0 S230 ; wait for extruder reach target temperature"}
        << QStringList{"M104 T1 S140 ; set extruder target temperature",
                       "M109 T1 S140 ; wait for extruder reach target temperature", "T1; Change to different tool"}
        << "M104 T0 S0>G1" << "0 -" << 0.0;
}

void TestPlanLines::heaterLines()
{
    QFETCH(QString, print);
    QFETCH(QString, e1temp);
    QFETCH(QStringList, startHas);
    QFETCH(QStringList, startHasNot);

    ConversionSandbox sandbox;
    const QByteArray output = convertedWithPlan(sandbox, print, e1temp);
    const QByteArray start = output.left(output.indexOf("; Starting model codes"));
    const QList<QByteArray> startLines = start.split('\n');
    for (const QString &line : startHas)
        QVERIFY2(startLines.contains(line.toLatin1()), qPrintable(line));
    for (const QString &line : startHasNot)
        QVERIFY2(!startLines.contains(line.toLatin1()), qPrintable(line));
    QTEST(planOf(output), "plan");

    QVERIFY(converter.result.plan);
    const PlanOutcome &plan = *converter.result.plan;
    QStringList rests;
    for (int tool = 0; tool < 2; ++tool)
        rests << (plan.used[tool] ? QString::number(plan.rests[tool]) : QStringLiteral("-"));
    QTEST(rests.join(' '), "rests");
    // The header says it too, after the extent lines, for the Preview's legend.
    const QString header = QString::fromLatin1(output.left(output.indexOf("M190 ")));
    for (int tool = 0; tool < 2; ++tool) {
        const QString said = QStringLiteral("; Idle nozzle T%1: ").arg(tool)
                             + (plan.used[tool] ? QStringLiteral("prints at %1 C, rests %2 times at 150 C, waits ")
                                                      .arg(tool == 0 ? 230 : e1temp.toInt())
                                                      .arg(plan.rests[tool])
                                                : QStringLiteral("never prints, not heated\n"));
        QVERIFY2(header.contains("M2007 ") && header.indexOf(said) > header.indexOf("M2007 "), qPrintable(said));
    }
    QFETCH(double, longestWait);
    QVERIFY2(plan.changeWaits() <= longestWait && (plan.changeWaits() > 0) == (longestWait > 0),
             qPrintable(QString::number(plan.changeWaits())));

    // The Preview's time model of the written file finds no move printed below its print
    // temperature, for each nozzle that prints.
    PreviewRequest request;
    request.file = sandbox.outputPath();
    request.plate = QSizeF(200, 200);
    request.size = QSize(400, 300);
    request.heaterRates = converter.job.heaterrates;
    const PreviewResult picture = renderPreview(request);
    QCOMPARE(int(picture.error), int(PreviewError::None));
    for (int tool = 0; tool < 2; ++tool) {
        QCOMPARE(picture.legend.coldChecked[tool], plan.used[tool]);
        QCOMPARE(picture.legend.coldMoves[tool], qint64(0));
    }
}

void TestPlanLines::remainingTimeOfTheFileAsWritten_data()
{
    QTest::addColumn<QString>("print");
    QTest::addColumn<QString>("e1temp");
    QTest::newRow("waits at the changes") << "T0:2 T1:12 T0:12 T1:12 T0:2"
                                          << "210";
    QTest::newRow("a nozzle first used later") << "T0:12 T1:2"
                                               << "210";
    QTest::newRow("a start written again for one nozzle") << "T0:3"
                                                          << "210";
    QTest::newRow("E1 at 150 or less") << "T0:2 T1:12 T0:2"
                                       << "140";
}

// With the plan's lines in the file, the display's minutes are those of the file as written:
// at each M73 line what the time model of the whole output leaves after the move it stands
// before (every move of these prints has its mark), within the marks' resolution.
void TestPlanLines::remainingTimeOfTheFileAsWritten()
{
    QFETCH(QString, print);
    QFETCH(QString, e1temp);
    ConversionSandbox sandbox;
    converter.remainingtime = true;
    const QByteArray output = convertedWithPlan(sandbox, print, e1temp);
    converter.remainingtime = false;

    TimeModel model;
    model.read(std::string_view(output.constData(), size_t(output.size())));
    model.finish();
    const double total = model.printSeconds();
    const double reported = converter.result.printtime.printSeconds;
    QVERIFY2(std::abs(reported - total) < model.timeline().resolution(), qPrintable(QString::number(reported - total)));
    QVERIFY(model.heatingSeconds() > 0);
    QVERIFY(converter.result.plan);

    const QRegularExpression display("^M73 P(\\d+) R(\\d+)\n");
    const auto remaining = [](double seconds) { return int(std::ceil(seconds / 60 - 1e-9)); };
    const std::vector<Timeline::Mark> &marks = model.timeline().marks();
    int lines = 0;
    int lastPercent = -1;
    for (int at = output.indexOf("M73 P"); at >= 0; at = output.indexOf("M73 P", at + 1)) {
        if (at > 0 && output[at - 1] != '\n')
            continue;
        const QRegularExpressionMatch match = display.match(QString::fromLatin1(output.mid(at, 32)));
        QVERIFY2(match.hasMatch(), output.mid(at, 32).constData());
        const int percent = match.captured(1).toInt();
        const int minutes = match.captured(2).toInt();
        QVERIFY(percent > lastPercent);
        lastPercent = percent;
        ++lines;
        if (percent == 0) {
            QCOMPARE(minutes, remaining(total));
            continue;
        }
        if (percent == 100) {
            QCOMPARE(minutes, 0);
            QVERIFY(output.endsWith(match.captured(0).toLatin1()));
            break;
        }
        qint64 next = output.indexOf('\n', at) + 1;
        while (output.mid(next, 4).startsWith("M104")) // a preheat at the same move
            next = output.indexOf('\n', next) + 1;
        const auto mark =
            std::find_if(marks.begin(), marks.end(), [next](const Timeline::Mark &m) { return m.offset >= next; });
        QVERIFY(mark != marks.end());
        QCOMPARE(mark->offset, next);
        const double left = total - mark->seconds;
        const double resolution = model.timeline().resolution();
        QVERIFY2(minutes >= remaining(left - resolution) && minutes <= remaining(left + resolution),
                 qPrintable(QStringLiteral("P%1 R%2, left %3 s").arg(percent).arg(minutes).arg(left)));
        QVERIFY(mark->seconds >= total * percent / 100 - resolution);
    }
    QCOMPARE(lastPercent, 100);
    QVERIFY(lines > 5);
}

ZV_TEST_MAIN(TestPlanLines)
#include "tst_planlines.moc"
