/*
 * Gives plateReach a measured extent and a job's settings and checks how far the print reaches on
 * each axis and whether that leaves the plate. Each row's result is written as text by describe,
 * so range and verdict are compared together and a failure shows both. The extent and minmodely
 * are set apart from each other: the priming lines follow minmodely, even where the measured
 * minimum Y says otherwise.
 */
#include "testenvironment.h"

#include "core/record/conversioninputs.h"
#include "core/rules/platecheck.h"

// What of a converted print reaches beyond the plate: the moves' extent and the priming lines.
class TestPlateCheck : public QObject
{
    Q_OBJECT

private slots:
    void reach_data();
    void reach();
};

namespace {

// Three decimals hide float rounding, so -12.4f compares as -12.400. The ending " off" also
// matters to reach, which derives the overall verdict from it.
QString describe(const char *axis, const PlateReach::Axis &reach)
{
    return QString("%1 %2..%3%4")
        .arg(axis)
        .arg(reach.from, 0, 'f', 3)
        .arg(reach.to, 0, 'f', 3)
        .arg(reach.leavesPlate ? " off" : "");
}

} // namespace

void TestPlateCheck::reach_data()
{
    QTest::addColumn<QVector<float>>("extent"); // minimum X, maximum X, minimum Y, maximum Y
    QTest::addColumn<QString>("e0temp");
    QTest::addColumn<QString>("e1temp");
    QTest::addColumn<float>("minmodely");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");

    // Plate 300 x 200 in every row; the priming lines run from X 60 to X 240.
    const QVector<float> inside{20, 280, 30, 190};
    QTest::newRow("inside, no priming") << inside << "0" << "0" << 34.0f << "X 20.000..280.000"
                                        << "Y 30.000..190.000";
    // Touching 0 or the full width and depth is still on the plate.
    QTest::newRow("edges touched") << QVector<float>{0, 300, 0, 200} << "0" << "0" << 4.0f << "X 0.000..300.000"
                                   << "Y 0.000..200.000";
    QTest::newRow("below X 0") << QVector<float>{-12.4f, 287.6f, 30, 190} << "0" << "0" << 34.0f
                               << "X -12.400..287.600 off" << "Y 30.000..190.000";
    QTest::newRow("beyond the width") << QVector<float>{20, 300.5f, 30, 190} << "0" << "0" << 34.0f
                                      << "X 20.000..300.500 off" << "Y 30.000..190.000";
    QTest::newRow("beyond the depth and below X 0") << QVector<float>{-1, 280, 30, 215} << "0" << "0" << 34.0f
                                                    << "X -1.000..280.000 off" << "Y 30.000..215.000 off";
    // The tolerance affects the verdict only: the range is still reported as -0.040 to 300.040,
    // not pulled back to the edge.
    QTest::newRow("less than a twentieth beyond counts as the edge")
        << QVector<float>{-0.04f, 300.04f, 30, 190} << "0" << "0" << 34.0f << "X -0.040..300.040"
        << "Y 30.000..190.000";
    // The priming line spans a fifth to four fifths of 300, so 60 to 240 replaces the model's 100
    // to 200. Its Y is 34 - 4 = 30, the model's own minimum.
    QTest::newRow("priming lines widen the reach") << QVector<float>{100, 200, 30, 190} << "215" << "0" << 34.0f
                                                   << "X 60.000..240.000" << "Y 30.000..190.000";
    // minmodely 3 less 4 gives Y -1, off the plate although the model starts at Y 30. These
    // distances and the limit of 70 are the ones priming_data in TestOutputFrame expects in the
    // file, so the two have to change together.
    QTest::newRow("T0 primes 4 mm below the model") << inside << "215" << "0" << 3.0f << "X 20.000..280.000"
                                                    << "Y -1.000..190.000 off";
    QTest::newRow("T1 primes 7 mm below the model") << inside << "0" << "215" << 5.0f << "X 20.000..280.000"
                                                    << "Y -2.000..190.000 off";
    QTest::newRow("a nozzle at 70 gets no priming line") << inside << "70" << "70" << 3.0f
                                                         << "X 20.000..280.000" << "Y 30.000..190.000";
    // The extent of a job without moves stays 0 to 0: nothing was measured.
    QTest::newRow("nothing measured") << QVector<float>{0, 0, 0, 0} << "0" << "215" << 3.0f << "X 60.000..240.000"
                                      << "Y -4.000..-4.000 off";
    // Neither moves nor priming: the result stays 0 to 0 and counts as on the plate. With a
    // priming line, as in the row before, the zeros are left out and Y is -4 to -4, not -4 to 0.
    QTest::newRow("nothing at all") << QVector<float>{0, 0, 0, 0} << "0" << "0" << 3.0f << "X 0.000..0.000"
                                    << "Y 0.000..0.000";
}

void TestPlateCheck::reach()
{
    QFETCH(QVector<float>, extent);
    QFETCH(QString, e0temp);
    QFETCH(QString, e1temp);
    QFETCH(float, minmodely);
    QFETCH(QString, x);
    QFETCH(QString, y);

    ModelExtent measured;
    measured.x = {extent[0], extent[1]};
    measured.y = {extent[2], extent[3]};
    ConversionInputs job;
    job.xwidth = "300";
    job.ywidth = "200";
    job.e0temp = e0temp;
    job.e1temp = e1temp;
    job.minmodely = minmodely;
    job.thickness = "0.2";

    const PlateReach reach = plateReach(measured, job);

    QCOMPARE(describe("X", reach.x), x);
    QCOMPARE(describe("Y", reach.y), y);
    // One axis off is enough for the whole print to count as leaving the plate.
    QCOMPARE(reach.leavesPlate(), x.endsWith(" off") || y.endsWith(" off"));
}

ZV_TEST_MAIN(TestPlateCheck)
#include "tst_platecheck.moc"
