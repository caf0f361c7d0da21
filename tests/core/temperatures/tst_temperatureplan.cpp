/*
 * Checks, row by row, the heater lines planned for a list of timed nozzle selections against text
 * written by hand. Each row's selections become a ToolSelects, toolSpans() turns that into spans,
 * and TemperaturePlan works out its lines from the settings and those spans. A line refers to its
 * span by index, so it can only be put into words with the same spans the plan was built from. The
 * lines are joined in plan order before they are compared, so a row fixes their sequence as well
 * as their content.
 */
#include "core/temperatures/temperatureplan.h"

#include <QStringList>
#include <QtTest>

// Which heater lines go where for small two-nozzle prints. Each print is its selections in
// seconds ("0:T0 10:T1 20:T0", the first ones those of the priming lines), the model's start
// and its end. Unless a row says otherwise both nozzles print at 230 and rest at 150, the
// preheat is 30 s and the nozzles heat at 2 and cool at 1 degree a second: a spell is worth a
// rest from 30 + 80 + 40 = 150 s on.
class TestTemperaturePlan : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs these two by name: plan_data() fills the table once, then plan() runs for each
    // row.
    void plan_data();
    void plan();
};

namespace {

// Each entry splits at ":T", so "10:T1" gives second 10 and nozzle 1. The last flag marks priming:
// with the model starting at 25, the selections at 0, 10 and 20 are priming and one at 100 is not.
ToolSelects selectsOf(const QString &text, double modelStarts, double ends, bool t1Prints)
{
    ToolSelects selects;
    for (const QString &select : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = select.split(QLatin1String(":T"));
        const double seconds = parts.at(0).toDouble();
        selects.selects.push_back({seconds, parts.at(1).toInt(), 0, seconds < modelStarts});
    }
    selects.ends = ends;
    selects.t1Prints = t1Prints;
    return selects;
}

QString describe(const PlanLine &line, const std::vector<ToolSpan> &spans)
{
    // An index past the last span stands for the end of the print, so it must be tested before the
    // spans are read.
    const QString at = line.span < spans.size() ? QString::number(spans[line.span].begins) : QStringLiteral("end");
    const QString nozzle = QStringLiteral("T%1").arg(line.tool);
    switch (line.kind) {
    case PlanLine::Kind::Rest:
        return QStringLiteral("rest %1 %2 at %3").arg(nozzle).arg(line.temperature).arg(at);
    case PlanLine::Kind::Preheat:
        return QStringLiteral("preheat %1 %2 at %3 before %4")
            .arg(nozzle)
            .arg(line.temperature)
            .arg(line.seconds)
            .arg(at);
    case PlanLine::Kind::Ready:
        return QStringLiteral("wait %1 %2 at %3").arg(nozzle).arg(line.temperature).arg(at);
    case PlanLine::Kind::Off:
        break;
    }
    return QStringLiteral("off %1 at %2").arg(nozzle, at);
}

} // namespace

// The values of a row are matched to the columns by position and must have exactly the column's
// type, hence 900.0 and not 900.
void TestTemperaturePlan::plan_data()
{
    QTest::addColumn<QString>("selects");
    QTest::addColumn<double>("modelStarts");
    QTest::addColumn<double>("ends");
    QTest::addColumn<bool>("t1Prints");
    QTest::addColumn<int>("t1Temperature");
    QTest::addColumn<double>("preheat");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("rests"); // of T0 and T1; "-" for a nozzle that is not used

    // Priming: T0 from 0, T1 from 10, T0 again from 20; the model from 25.
    const QString primed = QStringLiteral("0:T0 10:T1 20:T0 ");
    // T1 idles from 200 to 600, which is 400 s and worth a rest; its preheat starts at 600 - 30 =
    // 570. T0's gap from 100 to 200 is too short for one. At 600 the nozzle being left is switched
    // off before the wait for the other.
    QTest::newRow("long idle spell: rest, preheat, wait")
        << primed + "100:T1 200:T0 600:T1" << 25.0 << 900.0 << true << 230 << 30.0
        << "rest T1 150 at 200, preheat T1 230 at 570 before 600, off T0 at 600, wait T1 230 at 600, off T1 at end"
        << "0 1";
    // T1 idles for 350 - 200 = 150 s, exactly what a rest costs, and stays hot; the next row's 151
    // s tips it over.
    QTest::newRow("short idle spell stays hot")
        << primed + "100:T1 200:T0 350:T1" << 25.0 << 900.0 << true << 230 << 30.0
        << "off T0 at 350, off T1 at end" << "0 0";
    QTest::newRow("a second beyond what a rest costs rests")
        << primed + "100:T1 200:T0 351:T1" << 25.0 << 900.0 << true << 230 << 30.0
        << "rest T1 150 at 200, preheat T1 230 at 321 before 351, off T0 at 351, wait T1 230 at 351, off T1 at end"
        << "0 1";
    // From 210 a rest costs 30 + 60 + 30 = 120 s, so T1's 121 s are enough, though they would not
    // be at 230.
    QTest::newRow("a cooler nozzle rests sooner")
        << primed + "100:T1 200:T0 321:T1" << 25.0 << 900.0 << true << 210 << 30.0
        << "rest T1 150 at 200, preheat T1 210 at 291 before 321, off T0 at 321, wait T1 210 at 321, off T1 at end"
        << "0 1";
    QTest::newRow("each nozzle's last use switches it off")
        << primed + "100:T1 200:T0 300:T1 400:T0" << 25.0 << 450.0 << true << 230 << 30.0
        << "off T1 at 400, off T0 at end" << "0 0";
    QTest::newRow("a nozzle first used later rests after its priming")
        << primed + "1000:T1" << 25.0 << 1200.0 << true << 230 << 30.0
        << "rest T1 150 at 20, preheat T1 230 at 970 before 1000, off T0 at 1000, wait T1 230 at 1000, off T1 at end"
        << "0 1";
    // T1 is primed but not selected again, and priming alone does not count as use: it gets no
    // lines and a "-".
    QTest::newRow("one-nozzle print: the other is never heated")
        << primed << 25.0 << 1000.0 << true << 230 << 30.0 << "off T0 at end" << "0 -";
    QTest::newRow("only T1 prints: T0 is never heated")
        << "0:T0 10:T1 20:T1" << 25.0 << 1000.0 << true << 230 << 30.0 << "off T1 at end" << "- 0";
    // The priming selected T1 again, which the model never selects: its changes all give T0.
    QTest::newRow("E1 at 150 or less: T1 never prints")
        << "0:T0 10:T1 300:T0 600:T0" << 25.0 << 900.0 << false << 140 << 30.0 << "off T0 at end"
        << "0 -";
    // The cost is now 500 + 80 + 40 = 620 s, more than the 400 s T1 idles.
    QTest::newRow("preheat longer than the whole spell stays hot")
        << primed + "100:T1 200:T0 600:T1" << 25.0 << 900.0 << true << 230 << 500.0
        << "off T0 at 600, off T1 at end" << "0 0";
    // Without a preheat the cost is still 80 + 40 = 120 s, so T1 rests, and the wait stays as the
    // only line that heats it again.
    QTest::newRow("no preheat: the wait at the change heats it")
        << primed + "100:T1 200:T0 600:T1" << 25.0 << 900.0 << true << 230 << 0.0
        << "rest T1 150 at 200, off T0 at 600, wait T1 230 at 600, off T1 at end" << "0 1";
    // T0 idles from 100 to 400 and from 700 to 1000, T1 from 400 to 700: 300 s each time, hence
    // the counts "2 1". At a change the rest of the nozzle being left comes before the wait for
    // the one taken up.
    QTest::newRow("both nozzles rest in turn")
        << primed + "100:T1 400:T0 700:T1 1000:T0" << 25.0 << 1100.0 << true << 230 << 30.0
        << "rest T0 150 at 100, preheat T0 230 at 370 before 400, rest T1 150 at 400, wait T0 230 at 400, "
           "preheat T1 230 at 670 before 700, rest T0 150 at 700, wait T1 230 at 700, "
           "preheat T0 230 at 970 before 1000, off T1 at 1000, wait T0 230 at 1000, off T0 at end"
        << "2 1";
}

void TestTemperaturePlan::plan()
{
    QFETCH(QString, selects);
    QFETCH(double, modelStarts);
    QFETCH(double, ends);
    QFETCH(bool, t1Prints);
    QFETCH(int, t1Temperature);
    QFETCH(double, preheat);
    QFETCH(QString, lines);
    QFETCH(QString, rests);

    StandbySettings settings;
    settings.printTemperature[0] = 230;
    settings.printTemperature[1] = t1Temperature;
    settings.standby = 150;
    settings.preheatSeconds = preheat;
    settings.heatingPerSecond = 2;
    settings.coolingPerSecond = 1;
    // Kept in a variable because describe() looks up each line's span in it below.
    const std::vector<ToolSpan> spans = toolSpans(selectsOf(selects, modelStarts, ends, t1Prints));
    const TemperaturePlan plan(settings, spans);

    QStringList planned;
    for (const PlanLine &line : plan.lines())
        planned << describe(line, spans);
    QCOMPARE(planned.join(QLatin1String(", ")), lines);
    QStringList restCounts;
    for (int tool = 0; tool < 2; ++tool)
        restCounts << (plan.uses(tool) ? QString::number(plan.rests(tool)) : QStringLiteral("-"));
    // A used nozzle that never rests shows "0", an unused one "-", so the two cases cannot be
    // confused.
    QCOMPARE(restCounts.join(QLatin1Char(' ')), rests);
}

QTEST_GUILESS_MAIN(TestTemperaturePlan)
#include "tst_temperatureplan.moc"
