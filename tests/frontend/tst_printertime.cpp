/*
 * Checks the rounding of seconds to hours and minutes, then the whole sentence built from a
 * Converter's profile name and times.
 */
#include "testenvironment.h"

#include "core/record/converter.h"
#include "frontend/printertime.h"

// The printer's time as the pane and zelvatrin-cli say it.
class TestPrinterTime : public QObject
{
    Q_OBJECT

private slots:
    void hoursAndMinutes_data();
    void hoursAndMinutes();
    void line();
};

void TestPrinterTime::hoursAndMinutes_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << 0.0 << "0 min";
    QTest::newRow("under half a minute") << 29.9 << "0 min";
    QTest::newRow("half a minute rounds up") << 30.0 << "1 min";
    // Rounding comes before the split into hours: 3599 s is 59.98 min, so 60, not "0 h 60 min".
    QTest::newRow("just under an hour rounds to one") << 3599.0 << "1 h 0 min";
    QTest::newRow("hours and minutes") << 4980.0 << "1 h 23 min";
    // 90125 s round to 1502 min, which is 25 h and 2 min.
    QTest::newRow("beyond a day, in hours") << 25 * 3600.0 + 125 << "25 h 2 min";
}

void TestPrinterTime::hoursAndMinutes()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    // The leading :: is needed because this slot hides the free function of the same name.
    QCOMPARE(::hoursAndMinutes(seconds), text);
}

void TestPrinterTime::line()
{
    Converter record;
    record.job.profilename = "Work<shop>.ini";
    QCOMPARE(printerTimeLine(record), QString()); // nothing timed, nothing said
    // The print time includes the heating: 4980 - 360 = 4620 s, the 1 h 17 min of moves.
    record.result.printtime.printSeconds = 4980;
    record.result.printtime.heatingSeconds = 360;
    QCOMPARE(printerTimeLine(record),
             QString("On Work&lt;shop&gt;: about 1 h 23 min (moves 1 h 17 min, heating 6 min)."));
}

ZV_TEST_MAIN(TestPrinterTime)
#include "tst_printertime.moc"
