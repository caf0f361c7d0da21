/*
 * Checks three functions that turn a conversion record's temperatures into notices: inputNotices
 * for refusals, standbyWarnings for a preheat that is too short, and heaterWarnings for a left
 * nozzle at 150 °C or less. Each case builds a Converter from strings, as a user would enter them,
 * and compares the complete list of notices. Wording, markup and order therefore all count, and a
 * changed message must be changed here too.
 */
#include "core/record/converter.h"
#include "frontend/heatercheck.h"
#include "frontend/inputcheck.h"
#include "frontend/standbycheck.h"
#include "testenvironment.h"

// What the convert button says of the temperature plan: a standby temperature that would never
// let a nozzle rest stops the conversion, a preheat too short for the heating back is warned of.
class TestStandbyCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with notices() by the _data suffix, so the two must be renamed together.
    void notices_data();
    void notices();
    void t1UnderTheRuleIsNeitherHeatedNorPrimed();
};

namespace {

// The label is E0 or E1, after the temperature setting, while the preheat warnings name the tools
// T0 and T1.
QString notBelow(const QString &standby, const QString &label, const QString &print)
{
    return "<strong>The standby temperature of " + standby + " °C is not below " + label + "'s " + print
           + " °C, so a resting nozzle would not cool: nothing is converted. Lower the standby temperature in "
           + "Settings (or --standby), or leave it empty to keep both nozzles hot.</strong>";
}

// An empty standby turns the mode off, and an empty preheat counts as 30 s. The left weight set
// here reappears as "0.412 g" in the text that the last test expects.
Converter recordWith(const QString &e0temp, const QString &e1temp, const QString &standby, const QString &preheat)
{
    Converter record;
    record.xwidth = "300";
    record.ywidth = "200";
    record.rightweight = "1.085";
    record.leftweight = "0.412";
    record.e0temp = e0temp;
    record.e1temp = e1temp;
    record.standbytemp = standby;
    record.preheattime = preheat;
    return record;
}

} // namespace

void TestStandbyCheck::notices_data()
{
    QTest::addColumn<QString>("e0temp");
    QTest::addColumn<QString>("e1temp");
    QTest::addColumn<QString>("standby");
    QTest::addColumn<QString>("preheat");
    QTest::addColumn<QString>("leftweight");
    QTest::addColumn<QStringList>("refusals");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("mode off") << "230" << "230" << "" << "" << "0.412" << QStringList() << QStringList();
    // Equality is enough: at the 2 °C a second of the next row (80 °C in 40 s), T0's 60 °C take
    // exactly the 30 s of preheat.
    QTest::newRow("heating fits the preheat") << "230" << "210" << "170" << "30" << "0.412" << QStringList()
                                              << QStringList();
    QTest::newRow("preheat shorter than the heating")
        << "230" << "230" << "150" << "" << "0.412" << QStringList()
        << QStringList{"<strong>T0 needs 40 s to heat from 150 to 230 °C, and preheat is 30 s, so each change waits "
                       "about 10 s</strong>",
                       "<strong>T1 needs 40 s to heat from 150 to 230 °C, and preheat is 30 s, so each change waits "
                       "about 10 s</strong>"};
    QTest::newRow("a longer preheat fits") << "230" << "230" << "150" << "40" << "0.412" << QStringList()
                                           << QStringList();
    // The limit is strict: 210 against E1's 210 is refused, while E0 at 230 is not named.
    QTest::newRow("standby at E1's temperature") << "230" << "210" << "210" << "60" << "0.412"
                                                 << QStringList{notBelow("210", "E1", "210")} << QStringList();
    QTest::newRow("standby above both") << "200" << "210" << "220" << "" << "0.412"
                                        << QStringList{notBelow("220", "E0", "200"), notBelow("220", "E1", "210")}
                                        << QStringList();
    // T1 prints nothing, or its parts go to T0: the plan never heats it.
    QTest::newRow("left nozzle prints nothing") << "230" << "210" << "220" << "" << "0" << QStringList()
                                                << QStringList();
    // Heating from 150 to 230 °C would outlast the default preheat by 10 s, but a lone nozzle
    // never cools to standby.
    QTest::newRow("one-nozzle print: nothing rests, nothing to warn of") << "230" << "0" << "150" << "" << "0.412"
                                                                         << QStringList() << QStringList();
    // Standby 200 is above E1's 150, yet nothing is refused, since at 150 every tool change
    // selects T0.
    QTest::newRow("E1 at 150 or less") << "230" << "150" << "200" << "" << "0.412" << QStringList()
                                       << QStringList();
}

void TestStandbyCheck::notices()
{
    QFETCH(QString, e0temp);
    QFETCH(QString, e1temp);
    QFETCH(QString, standby);
    QFETCH(QString, preheat);
    QFETCH(QString, leftweight);
    QFETCH(QStringList, refusals);

    Converter record = recordWith(e0temp, e1temp, standby, preheat);
    record.leftweight = leftweight;
    // A refusal stops the conversion as any input that cannot be converted does.
    QCOMPARE(inputNotices(record), refusals);
    // QTEST fetches the "warnings" column itself, so it has no QFETCH above.
    QTEST(standbyWarnings(record), "warnings");
}

void TestStandbyCheck::t1UnderTheRuleIsNeitherHeatedNorPrimed()
{
    // The strong tag stays open because each comparison below adds its own ending.
    const QString left = "<strong>E1 is 140 °C (150 or less), so every tool change selects T0: the left nozzle's "
                         "parts (0.412 g) print with the right nozzle.";
    QCOMPARE(heaterWarnings(recordWith("230", "140", "", "")),
             QStringList{left + " T1 is heated to 140 °C: its priming line will not extrude at that temperature.</strong>"});
    // With a standby temperature set, T1 is not heated, so the sentence about its priming line
    // must go.
    QCOMPARE(heaterWarnings(recordWith("230", "140", "120", "")), QStringList{left + "</strong>"});
}

ZV_TEST_MAIN(TestStandbyCheck)
#include "tst_standbycheck.moc"
