/*
 * Fills a fresh Converter with two weights and two temperatures per row and compares the list from
 * heaterWarnings with the expected one. The three helpers build the expected sentences, so a row
 * states only which warnings are due and with which numbers. The lists are compared whole: an
 * extra warning, a missing one or another order fails the row.
 */
#include "core/record/converter.h"
#include "frontend/heatercheck.h"
#include "testenvironment.h"

// What the convert button warns of for the nozzles that would not print what the file says
// they extrude, with the temperatures that the fields hold.
class TestHeaterCheck : public QObject
{
    Q_OBJECT

private slots:
    void warnings_data();
    void warnings();
};

namespace {

// The grams are all that the right nozzle has to print, which can include the left one's parts.
QString leftCold(const QString &grams)
{
    return "<strong>E0 is 0 °C but the right nozzle extrudes " + grams + " g: the printer will not heat it.</strong>";
}

// For a nozzle that is heated but not enough; E0 at exactly 0 gets leftCold instead, never both.
QString tooCool(const QString &label, const QString &temperature, const QString &side, const QString &grams)
{
    return "<strong>" + label + " is " + temperature + " °C, below the 170 °C that Marlin needs by default to "
           + "extrude: the " + side + " nozzle would print nothing of its " + grams + " g.</strong>";
}

// The sentence about priming is there only when `heated` is set; the rows put that limit between
// 70 and 71 °C.
QString goesRight(const QString &temperature, const QString &grams, bool heated)
{
    return "<strong>E1 is " + temperature + " °C (150 or less), so every tool change selects T0: the left "
           + "nozzle's parts (" + grams + " g) print with the right nozzle."
           + (heated ? " T1 is heated to " + temperature + " °C: its priming line will not extrude at that temperature."
                     : "")
           + "</strong>";
}

} // namespace

void TestHeaterCheck::warnings_data()
{
    // An empty weight means that the nozzle extrudes nothing, so its own temperature then gives no
    // warning.
    QTest::addColumn<QString>("rightweight"); // T0, E0
    QTest::addColumn<QString>("leftweight");  // T1, E1
    QTest::addColumn<QString>("e0temp");
    QTest::addColumn<QString>("e1temp");
    QTest::addColumn<QStringList>("warnings");

    // 170 itself is hot enough; 169 in a later row is not.
    QTest::newRow("both hot enough") << "1.085" << "0.412" << "170" << "170" << QStringList();
    QTest::newRow("E0 at 0") << "1.085" << "0.412" << "0" << "215" << QStringList{leftCold("1.085")};
    QTest::newRow("E0 below 170") << "1.085" << "0.412" << "169" << "215"
                                  << QStringList{tooCool("E0", "169", "right", "1.085")};
    QTest::newRow("E0 unused") << "" << "0.412" << "0" << "215" << QStringList();
    QTest::newRow("E1 at 0: the left parts go right") << "1.085" << "0.412" << "230" << "0"
                                                      << QStringList{goesRight("0", "0.412", false)};
    QTest::newRow("E1 at 70 is not primed") << "1.085" << "0.412" << "230" << "70"
                                            << QStringList{goesRight("70", "0.412", false)};
    QTest::newRow("E1 at 71 is primed") << "1.085" << "0.412" << "230" << "71"
                                        << QStringList{goesRight("71", "0.412", true)};
    QTest::newRow("E1 at 150") << "1.085" << "0.412" << "230" << "150" << QStringList{goesRight("150", "0.412", true)};
    // One degree above the limit for tool changes, the left parts stay on the left nozzle, so the
    // warning changes from goesRight to tooCool.
    QTest::newRow("E1 at 151 keeps T1 but is too cool") << "1.085" << "0.412" << "230" << "151"
                                                        << QStringList{tooCool("E1", "151", "left", "0.412")};
    QTest::newRow("E1 unused") << "1.085" << "" << "230" << "0" << QStringList();
    // The right nozzle then prints the left one's parts as well.
    QTest::newRow("both cold") << "1.085" << "0.412" << "0" << "0"
                               << QStringList{leftCold("1.497"), goesRight("0", "0.412", false)};
    // E1 at 100 sends the left 0.8 g to the right nozzle, which has no weight of its own. E0 at
    // 120 is then too cool for these parts, so it is warned of as well, and first.
    QTest::newRow("left only, onto a cool right nozzle") << "" << "0.8" << "120" << "100"
                                                         << QStringList{tooCool("E0", "120", "right", "0.8"),
                                                                        goesRight("100", "0.8", true)};
    // With E1 at 215 the parts stay left, so the cold E0 has nothing to print.
    QTest::newRow("left only, E1 hot") << "" << "0.8" << "0" << "215" << QStringList();
}

void TestHeaterCheck::warnings()
{
    QFETCH(QString, rightweight);
    QFETCH(QString, leftweight);
    QFETCH(QString, e0temp);
    QFETCH(QString, e1temp);

    Converter record;
    record.rightweight = rightweight;
    record.leftweight = leftweight;
    record.e0temp = e0temp;
    record.e1temp = e1temp;

    // QTEST fetches the expected list from the "warnings" column itself, which is why there is no
    // QFETCH for it.
    QTEST(heaterWarnings(record), "warnings");
}

ZV_TEST_MAIN(TestHeaterCheck)
#include "tst_heatercheck.moc"
