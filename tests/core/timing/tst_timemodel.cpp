#include "testenvironment.h"

#include "core/timing/timemodel.h"

#include <QStringList>

#include <QtTest>

#include <string>

// The printer's time for G-code, each row's answer worked out by hand from the planner's rules
// with Marlin's default limits (travel and print 3000 mm/s², jerk X/Y 10, Z 0.3, E 5 mm/s).
class TestTimeModel : public QObject
{
    Q_OBJECT

private slots:
    void seconds_data();
    void seconds();
    void readInAnyPieces();
    void layers();
    void heaterRatesOfTheProfile();
    void toolChangesStopAndAreNoted();
    void progressLines_data();
    void progressLines();
    void extrusionsWatchedAsTheyStart();
};

namespace {

TimeModel modelled(const QByteArray &gcode, const HeaterRates &rates = {})
{
    TimeModel model(rates);
    model.read(std::string_view(gcode.constData(), size_t(gcode.size())));
    model.finish();
    return model;
}

} // namespace

void TestTimeModel::seconds_data()
{
    QTest::addColumn<QByteArray>("gcode");
    QTest::addColumn<double>("print");
    QTest::addColumn<double>("heating");

    // 100 mm at 100 mm/s: from the safe 10 mm/s (X jerk) up in 1.65 mm, cruise, down to rest in
    // 1.667 mm: 0.03 + 0.0333 + 0.96683 s.
    QTest::newRow("one long move, a trapezoid") << QByteArray("G1 X100 F6000\n") << 1.0301667 << 0.0;
    // 2 mm cannot reach 100 mm/s: the peak is sqrt((2*3000*2 + 10²)/2) = 77.78 mm/s.
    QTest::newRow("a short move, a triangle") << QByteArray("G1 X2 F6000\n") << 0.0485212 << 0.0;
    QTest::newRow("two collinear moves as one") << QByteArray("G1 X50 F6000\nG1 X100\n") << 1.0301667 << 0.0;
    // X stops and Y starts: the X jump limits the junction to 10 mm/s, both safe speeds agree.
    QTest::newRow("a right-angle corner limited by jerk")
        << QByteArray("G1 X50 F6000\nG1 Y50\n") << 0.527 + 0.5301667 << 0.0;
    // 30 mm/s asked, E at most 25; from the safe 5 mm/s (E jerk) under 1000 mm/s².
    QTest::newRow("a retract under M204 R") << QByteArray("M204 R1000\nG1 E-5 F1800\n") << 0.2205 << 0.0;
    // 10 mm/s asked, Z at most 5 mm/s under its own 100 mm/s², from its jerk of 0.3 mm/s.
    QTest::newRow("a Z move clipped by its maximum feedrate") << QByteArray("G1 Z10 F600\n") << 2.0470900 << 0.0;
    QTest::newRow("G92 makes the second move as long as the first")
        << QByteArray("G1 X10 F6000\nG92 X0\nG1 X10\n") << 0.1135 + 0.1166667 << 0.0;
    QTest::newRow("a move to where it stands takes no time") << QByteArray("G1 X10 F6000\nG1 X10\n") << 0.1301667
                                                             << 0.0;
    QTest::newRow("relative moves with G91") << QByteArray("G91\nG1 X50 F6000\nG1 X50\n") << 1.0301667 << 0.0;
    QTest::newRow("a dwell in milliseconds") << QByteArray("G4 P1500\n") << 1.5 << 0.0;
    QTest::newRow("a dwell in seconds") << QByteArray("G4 S2 ; wait\n") << 2.0 << 0.0;
    // From 25 °C at 2 °C/s up to within 1 °C: (214 - 25) / 2.
    QTest::newRow("M109 from 25 to 215") << QByteArray("M109 S215\n") << 94.5 << 94.5;
    QTest::newRow("M109 of the other nozzle") << QByteArray("T1\nM104 T0 S100\nM109 T1 S215\n") << 94.5 << 94.5;
    // M104 heats during the dwell: 125 °C after 50 s, then (214 - 125) / 2 more.
    QTest::newRow("M104 heats on the way") << QByteArray("M104 S215\nG4 S50\nM109 S215\n") << 94.5 << 44.5;
    QTest::newRow("M109 S does not wait to cool") << QByteArray("M109 S215\nM109 S100\n") << 94.5 << 94.5;
    // Down from 214 to 101 °C at 1 °C/s.
    QTest::newRow("M109 R waits to cool") << QByteArray("M109 S215\nM109 R100\n") << 94.5 + 113 << 94.5 + 113;
    // (59 - 25) / 0.5.
    QTest::newRow("M190 for the bed") << QByteArray("M140 S0\nM190 S60\n") << 68.0 << 68.0;
    // Safe speed 100 * 20 / 100 = 20 mm/s.
    QTest::newRow("M205 X in the start code") << QByteArray("M205 X20\nG1 X100 F6000\n") << 1.0273333 << 0.0;
    QTest::newRow("M204 T in the start code") << QByteArray("M204 T1000\nG1 X100 F6000\n") << 1.0905 << 0.0;
    QTest::newRow("M204 P leaves travel alone") << QByteArray("M204 P1000\nG1 X100 F6000\n") << 1.0301667 << 0.0;
    // 50 mm/s, safe 10: 0.0133 + 0.0167 + 99.1833 / 50.
    QTest::newRow("M203 X in the start code") << QByteArray("M203 X50\nG1 X100 F6000\n") << 2.0136667 << 0.0;
    // 500 mm/s² along X: 0.18 + 0.2 + 80.1 / 100.
    QTest::newRow("M201 X in the start code") << QByteArray("M201 X500\nG1 X100 F6000\n") << 1.181 << 0.0;
    QTest::newRow("a limit changes only the moves after it")
        << QByteArray("G1 X100 F6000\nM201 X500\nG4 S0\n") << 1.0301667 << 0.0;
    QTest::newRow("the acceleration lines of the target firmware change nothing")
        << QByteArray("M2105\nG1 X100 F6000\nM2106\n") << 1.0301667 << 0.0;
    QTest::newRow("a comment is no command") << QByteArray("; G4 S100\nG1 X100 F6000 ; G4 S9\n") << 1.0301667
                                             << 0.0;
}

void TestTimeModel::seconds()
{
    QFETCH(QByteArray, gcode);
    QFETCH(double, print);
    QFETCH(double, heating);

    const TimeModel model = modelled(gcode);
    QVERIFY2(qAbs(model.printSeconds() - print) < 1e-5, qPrintable(QString::number(model.printSeconds(), 'f', 7)));
    QVERIFY2(qAbs(model.heatingSeconds() - heating) < 1e-9, qPrintable(QString::number(model.heatingSeconds())));
}

// Lines cut anywhere between two calls are read as whole lines, the last one without its line
// feed too.
void TestTimeModel::readInAnyPieces()
{
    const QByteArray gcode("G1 X50 F6000\nG1 Y50\nM109 S215\nG4 P1500");
    const double whole = modelled(gcode).printSeconds();
    QVERIFY(qAbs(whole - (0.527 + 0.5301667 + 94.5 + 1.5)) < 1e-5);
    for (int piece = 1; piece < 8; ++piece) {
        TimeModel model;
        for (int at = 0; at < gcode.size(); at += piece)
            model.read(std::string_view(gcode.constData() + at, size_t(qMin(piece, gcode.size() - at))));
        model.finish();
        QCOMPARE(model.printSeconds(), whole);
    }
}

void TestTimeModel::layers()
{
    // Every move from and to rest: X 10 mm at 100 mm/s (with E too, whose 10 mm/s allow the same
    // safe speed) takes 0.1301667 s; Z 0.2 mm at Z's 5 mm/s from its 0.3 mm/s jerk under
    // 100 mm/s² is a triangle of 0.0865433 s.
    const QByteArray gcode("G1 Z0.2 F6000\nG4 S0\nG1 X10 E1\nG4 S1\n"
                           "G1 Z0.4\nG4 S0\nG1 X0 E2\nG4 S0\n"
                           "G1 Z0.2\nG4 S0\nG1 X10 E3\n");
    const double z = 0.0865433;
    const double x = 0.1301667;
    const TimeModel model = modelled(gcode);
    QVERIFY(qAbs(model.printSeconds() - (3 * z + 3 * x + 1)) < 1e-6);
    QCOMPARE(model.layers().size(), size_t(2)); // back down to 0.2 is no new layer
    QCOMPARE(model.layers()[0].z, 0.2);
    QVERIFY(qAbs(model.layers()[0].start - z) < 1e-6);
    QVERIFY(qAbs(model.layers()[0].seconds - (x + 1 + z)) < 1e-6);
    QCOMPARE(model.layers()[1].z, 0.4);
    QVERIFY(qAbs(model.layers()[1].start - (2 * z + x + 1)) < 1e-6);
    QVERIFY(qAbs(model.layers()[1].seconds - (z + 2 * x)) < 1e-6);
}

void TestTimeModel::heaterRatesOfTheProfile()
{
    HeaterRates rates;
    rates.nozzleHeating = 4;
    rates.bedHeating = 1;
    rates.bedCooling = 0.5;
    // (214 - 25) / 4 and (59 - 25) / 1, then down from 59 to 41 at 0.5.
    const TimeModel model = modelled("M109 S215\nM190 S60\nM190 R40\n", rates);
    QCOMPARE(model.heatingSeconds(), 47.25 + 34 + 36);
}

void TestTimeModel::toolChangesStopAndAreNoted()
{
    const QByteArray gcode("G1 X50 F6000\nT1\nG1 X100\nT0\n");
    const TimeModel model = modelled(gcode);
    // Each half from and to rest: 10 up, 0 down, 50 mm.
    const double half = 0.03 + 0.0333333 + (50 - 1.65 - 1.6666667) / 100;
    QVERIFY(qAbs(model.printSeconds() - 2 * half) < 1e-6);
    QCOMPARE(model.toolChanges().size(), size_t(2));
    QCOMPARE(model.toolChanges()[0].offset, qint64(gcode.indexOf("T1")));
    QCOMPARE(model.toolChanges()[0].tool, 1);
    QVERIFY(qAbs(model.toolChanges()[0].seconds - half) < 1e-6);
    QCOMPARE(model.toolChanges()[1].offset, qint64(gcode.indexOf("T0")));
}

void TestTimeModel::progressLines_data()
{
    QTest::addColumn<QByteArray>("gcode");
    QTest::addColumn<QString>("found"); // offset+length of each

    QTest::newRow("each whole, its line feed included")
        << QByteArray("M73 P0; Update Progress\nG1 X1\n  M73 P1\nM730\nM73 P2\n") << "0+24 30+9 44+7";
    QTest::newRow("a line longer than the model keeps is none")
        << QByteArray("M73 P1;" + QByteArray(5000, 'x') + "\nM73 P2\n") << "5008+7";
    QTest::newRow("more than a slicer writes are none")
        << QByteArray("M73 P1\n").repeated(1025) << "";
}

// The display's progress lines the body holds, for whoever leaves them out.
void TestTimeModel::progressLines()
{
    QFETCH(QByteArray, gcode);
    const TimeModel model = modelled(gcode);
    QStringList found;
    for (const TimeModel::ProgressLine &line : model.progressLines())
        found << QStringLiteral("%1+%2").arg(line.offset).arg(line.length);
    QTEST(found.join(' '), "found");
}

// Each move that extrudes is told with its nozzle's temperature at its start: T0 is waited for
// to 199, then cools for 10 s toward 100; T1 was never heated. Travel and E alone are not told.
void TestTimeModel::extrusionsWatchedAsTheyStart()
{
    const QByteArray gcode("M109 T0 S200\nM104 T0 S100\nG4 S10\nG1 X10 E1 F600\nG1 X20\nT1\nG1 X30 E2\nG1 E3\n");
    TimeModel model;
    QStringList told;
    model.watchExtrusions([&](qint64 offset, int tool, double temperature) {
        told << QStringLiteral("%1 T%2 %3").arg(offset).arg(tool).arg(temperature);
    });
    model.read(std::string_view(gcode.constData(), size_t(gcode.size())));
    model.finish();
    QCOMPARE(told, QStringList({QStringLiteral("%1 T0 189").arg(gcode.indexOf("G1 X10")),
                                QStringLiteral("%1 T1 25").arg(gcode.indexOf("G1 X30"))}));
}

QTEST_GUILESS_MAIN(TestTimeModel)
#include "tst_timemodel.moc"
