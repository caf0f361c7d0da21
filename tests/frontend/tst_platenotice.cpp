/*
 * Sets a 300 x 200 mm plate and an extent on a fresh Converter and compares the complete list from
 * resultNotices, so any further notice would fail a row as well. The plate size comes from the
 * job, the extent from the result.
 */
#include "core/record/converter.h"
#include "frontend/resultnotices.h"
#include "testenvironment.h"

// The words of the plate warning after a finished conversion: which axes, from where to where.
class TestPlateNotice : public QObject
{
    Q_OBJECT

private slots:
    void notice_data();
    void notice();
};

void TestPlateNotice::notice_data()
{
    QTest::addColumn<QVector<float>>("extent"); // minimum X, maximum X, minimum Y, maximum Y
    QTest::addColumn<QString>("reach");         // empty: no notice

    QTest::newRow("on the plate") << QVector<float>{10, 290, 10, 190} << QString();
    QTest::newRow("X") << QVector<float>{-12.4f, 287.6f, 10, 190} << "X from -12.4 to 287.6 mm";
    // Limits are given to one decimal, rounded: 200.26 reads 200.3.
    QTest::newRow("Y") << QVector<float>{10, 290, 10, 200.26f} << "Y from 10.0 to 200.3 mm";
    QTest::newRow("both axes") << QVector<float>{10, 301, -3, 190} << "X from 10.0 to 301.0 mm and Y from -3.0 to 190.0 mm";
    // The maximum of 300.2 brings the notice. The minimum of -0.04 rounds to zero and must read
    // "0.0", not "-0.0".
    QTest::newRow("an end on the edge's near side") << QVector<float>{-0.04f, 300.2f, 10, 190}
                                                    << "X from 0.0 to 300.2 mm";
}

void TestPlateNotice::notice()
{
    QFETCH(QVector<float>, extent);
    QFETCH(QString, reach);

    Converter record;
    record.job.xwidth = "300";
    record.job.ywidth = "200";
    record.job.e0temp = record.job.e1temp = "0";
    // Indexes follow the column's order: 0 and 1 for X, 2 and 3 for Y.
    record.result.extent.x = {extent[0], extent[1]};
    record.result.extent.y = {extent[2], extent[3]};

    QCOMPARE(resultNotices(record),
             reach.isEmpty() ? QStringList()
                             : QStringList{"<strong>Part of the print lies outside your 300 x 200 mm plate: " + reach
                                           + ". Move the model in the slicer or check the plate size in "
                                             "Settings.</strong>"});
}

ZV_TEST_MAIN(TestPlateNotice)
#include "tst_platenotice.moc"
