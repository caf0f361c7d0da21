#include "core/job/mythread.h"
#include "testenvironment.h"
#include "ui/marvolund.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

// What the pane tells before a print goes onto the printer: a nozzle that extrudes but stays
// cold (at Switch), a print that leaves the plate (after the result line). The output is
// written either way.
class TestPrintChecks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void warnings_data();
    void warnings();
    void warningsFollowTheFields();
    void oneLayerPrintIsPrimedBelowIt();
    void leftOnlyPrintStartsWithT0();

private:
    // The window with a profile of this plate and the two-tone print selected.
    void selectWithPlate(const QString &xwidth, const QString &ywidth);
    // Switch, up to the end of the conversion; returns the pane's lines that it added.
    QStringList convert();

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<Marvolund> window;
    QString documents;
    QString source;
    int paneLines = 0;
};

namespace {

const QStringList conversionLines = {"Calculating ........ 100%", "Creating .....100%",
                                     "job.gcode   ===>  ZV_job.gcode"};

QString plateNotice(const QString &plate, const QString &reach)
{
    return "Part of the print lies outside your " + plate + " mm plate: " + reach
           + ". Move the model in the slicer or check the plate size in Settings.";
}

const QString e0Cold = "E0 is 0 °C but the right nozzle extrudes 1.085 g: the printer will not heat it.";
QString leftPartsGoRight(const QString &e1temp, const QString &heated)
{
    return "E1 is " + e1temp + " °C (150 or less), so every tool change selects T0: the left nozzle's parts "
           "(0.412 g) print with the right nozzle." + heated;
}

} // namespace

void TestPrintChecks::init()
{
    window.reset();
    home = std::make_unique<QTemporaryDir>();
    documents = testenv::windowHome(*home);
    source = home->path() + "/prints/job.gcode";
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), source));
}

void TestPrintChecks::selectWithPlate(const QString &xwidth, const QString &ywidth)
{
    QVERIFY(testenv::usePlate(documents, xwidth, ywidth));
    window = std::make_unique<Marvolund>();
    window->show();
    Marvolund::setFileChooser([this](QWidget *, const QString &, const QString &, const QString &) { return source; });
    window->findChild<QPushButton *>("Select_Btn")->click();
    Marvolund::setFileChooser(nullptr);
    QVERIFY(window->findChild<QPushButton *>("Switch_Btn")->isVisible());
    paneLines = window->findChild<QTextBrowser *>("textBrowser")->toPlainText().split('\n').size();
}

QStringList TestPrintChecks::convert()
{
    QFile::remove(home->path() + "/prints/ZV_job.gcode");
    auto *button = window->findChild<QPushButton *>("Switch_Btn");
    button->click();
    if (!QTest::qWaitFor([button] { return button->isEnabled(); }, 60000))
        return {"<the conversion did not end>"};
    mythread.wait();
    if (!QFile::exists(home->path() + "/prints/ZV_job.gcode"))
        return {"<no output>"};
    const QStringList pane =
        testenv::withoutPrinterTime(window->findChild<QTextBrowser *>("textBrowser")->toPlainText()).split('\n');
    const QStringList added = pane.mid(paneLines);
    paneLines = pane.size();
    return added;
}

void TestPrintChecks::warnings_data()
{
    QTest::addColumn<QString>("xwidth");
    QTest::addColumn<QString>("ywidth");
    QTest::addColumn<QString>("e0temp");
    QTest::addColumn<QString>("e1temp");
    QTest::addColumn<QStringList>("before"); // between Switch and the calculating line
    QTest::addColumn<QStringList>("after");  // after the result line

    // The print: X -10 to 10 and Y -12.5 to 10 from the plate's centre; both nozzles extrude and
    // are primed 4 and 7 mm below the model's lowest Y.
    QTest::newRow("fits") << "400" << "400" << "230" << "215" << QStringList() << QStringList();
    QTest::newRow("beyond X") << "18" << "40" << "230" << "215" << QStringList()
                              << QStringList{plateNotice("18 x 40", "X from -1.0 to 19.0 mm")};
    QTest::newRow("priming lines below Y 0") << "40" << "30" << "230" << "215" << QStringList()
                                             << QStringList{plateNotice("40 x 30", "Y from -4.5 to 25.0 mm")};
    QTest::newRow("both axes") << "16" << "16" << "230" << "215" << QStringList()
                               << QStringList{plateNotice("16 x 16", "X from -2.0 to 18.0 mm and Y from -11.5 to 18.0 mm")};
    QTest::newRow("E0 cold") << "400" << "400" << "0" << "215" << QStringList{e0Cold} << QStringList();
    // The right nozzle prints the left one's parts too.
    const QString bothCold = "E0 is 0 °C but the right nozzle extrudes 1.497 g: the printer will not heat it.";
    QTest::newRow("both cold") << "400" << "400" << "0" << "00" << QStringList{bothCold, leftPartsGoRight("00", "")}
                               << QStringList();
    // A cold nozzle gets no priming line, so only T0's lies below the model.
    QTest::newRow("E1 cold, the plate too small") << "40" << "30" << "230" << "0" << QStringList{leftPartsGoRight("0", "")}
                                                  << QStringList{plateNotice("40 x 30", "Y from -1.5 to 25.0 mm")};
    QTest::newRow("E1 heated but at 150 or less") << "400" << "400" << "230" << "150"
                                                  << QStringList{leftPartsGoRight("150", " T1 is heated to 150 °C: its priming line will not extrude at that temperature.")}
                                                  << QStringList();
    QTest::newRow("too cool to extrude") << "400" << "400" << "1" << "215"
                                         << QStringList{"E0 is 1 °C, below the 170 °C that Marlin needs by default to "
                                                        "extrude: the right nozzle would print nothing of its 1.085 g."}
                                         << QStringList();
}

void TestPrintChecks::warnings()
{
    QFETCH(QString, xwidth);
    QFETCH(QString, ywidth);
    QFETCH(QString, e0temp);
    QFETCH(QString, e1temp);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    selectWithPlate(xwidth, ywidth);
    window->findChild<QLineEdit *>("e0temp")->setText(e0temp);
    window->findChild<QLineEdit *>("e1temp")->setText(e1temp);

    QCOMPARE(convert(), before + conversionLines + after);
}

void TestPrintChecks::warningsFollowTheFields()
{
    // reSwitch checks the fields as they are then; the plate stays too small.
    selectWithPlate("18", "40");
    auto *e0 = window->findChild<QLineEdit *>("e0temp");
    const QStringList beyondX{plateNotice("18 x 40", "X from -1.0 to 19.0 mm")};
    e0->setText("0");
    QCOMPARE(convert(), QStringList{e0Cold} + conversionLines + beyondX);
    e0->setText("230");
    QCOMPARE(convert(), conversionLines + beyondX);
}

void TestPrintChecks::oneLayerPrintIsPrimedBelowIt()
{
    // A square from Y -9.8 to 9.8 printed in chunk 0 alone: its priming line goes 4 mm below it,
    // which on a 24 mm plate lies off the plate, and the notice gives the same numbers.
    QFile::remove(source);
    QVERIFY(QFile::copy(testenv::fixturePath("ui/onelayer.gcode"), source));
    selectWithPlate("24", "24");

    QCOMPARE(convert(), conversionLines + QStringList{plateNotice("24 x 24", "Y from -1.8 to 21.8 mm")});
    QVERIFY(testenv::readFile(home->path() + "/prints/ZV_job.gcode")
                .contains("\nT0; Change to different tool\nG1 X4.800 Y-1.800 Z0.200 F1800; move to the position\n"));
}

void TestPrintChecks::leftOnlyPrintStartsWithT0()
{
    // The file heats T1 to 140 and T0 not at all and names T1 before its model, which has no
    // tool change: with every tool change selecting T0, the model starts with T0 as well, so
    // the warnings describe the file as written.
    QFile::remove(source);
    QVERIFY(QFile::copy(testenv::fixturePath("ui/leftonly.gcode"), source));
    selectWithPlate("400", "400");
    QCOMPARE(window->findChild<QLineEdit *>("e0temp")->text(), QStringLiteral("0"));
    QCOMPARE(window->findChild<QLineEdit *>("e1temp")->text(), QStringLiteral("140"));

    QCOMPARE(convert(), QStringList({"E0 is 0 °C but the right nozzle extrudes 0.080 g: the printer will not heat it.",
                                     "E1 is 140 °C (150 or less), so every tool change selects T0: the left nozzle's "
                                     "parts (0.080 g) print with the right nozzle. T1 is heated to 140 °C: its priming "
                                     "line will not extrude at that temperature."})
                            + conversionLines);
    const QByteArray output = testenv::readFile(home->path() + "/prints/ZV_job.gcode");
    QVERIFY(output.contains("F1800; prime\nG92 E0; reset extrusion volume\nT0; Change to different tool\n"
                            "; Starting model codes\n"));
    QCOMPARE(output.count("T1; Change to different tool\n"), 1);
}

ZV_TEST_MAIN(TestPrintChecks)
#include "tst_printchecks.moc"
