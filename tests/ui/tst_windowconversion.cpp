#include "core/mythread.h"
#include "testenvironment.h"
#include "ui/marvolund.h"

#include <QDir>
#include <QPushButton>
#include <QTextBrowser>

// From a fresh start to a converted file, the way a user gets there: Select, then Switch.
class TestWindowConversion : public QObject
{
    Q_OBJECT

private slots:
    void selectAndSwitch();
};

namespace {

// The conversion writes its own date and time; everything else is compared byte for byte.
QByteArray withoutConversionTime(QByteArray gcode)
{
    const QByteArray key = "\n; Conversion time: ";
    const int start = gcode.indexOf(key);
    if (start >= 0)
        gcode.remove(start + key.size(), gcode.indexOf('\n', start + 1) - start - key.size());
    return gcode;
}

} // namespace

void TestWindowConversion::selectAndSwitch()
{
    QTemporaryDir home;
    testenv::freshDocuments(home);
    const QString prints = home.path() + "/prints/";
    QVERIFY(QDir().mkdir(prints));
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), prints + "twotone.gcode"));

    Marvolund window;
    window.show();
    Marvolund::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        return prints + "twotone.gcode";
    });
    auto *select = window.findChild<QPushButton *>("Select_Btn");
    auto *convert = window.findChild<QPushButton *>("Switch_Btn");
    select->click();
    Marvolund::setFileChooser(nullptr);
    QVERIFY(convert->isVisible());
    convert->click();

    QTRY_COMPARE_WITH_TIMEOUT(convert->text(), QString("reSwitch"), 60000);
    mythread.wait();
    QVERIFY(select->isEnabled());
    QVERIFY(convert->isEnabled());
    // How many percentages the calculating line showed depends on the reading; its end does not.
    const QStringList pane =
        window.findChild<QTextBrowser *>("textBrowser")->toPlainText().split('\n');
    QCOMPARE(pane.mid(0, 5), QStringList({"You selected is  twotone.gcode",
                                          "Left nozzle extrudes  0.412  grams",
                                          "Right nozzle extrudes  1.085  grams",
                                          "Thickness : 0.2", "Takes about 1 Hour 2 Mimutes"}));
    QCOMPARE(pane.size(), 8);
    QVERIFY(pane.at(5).startsWith("Calculating ......"));
    QVERIFY(pane.at(5).endsWith("100%"));
    QCOMPARE(pane.mid(6), QStringList({"Creating .....100%", "twotone.gcode   ===>  ZV_twotone.gcode"}));
    QCOMPARE(withoutConversionTime(testenv::readFile(prints + "ZV_twotone.gcode")),
             withoutConversionTime(testenv::readFile(testenv::fixturePath("ui/ZV_twotone.gcode"))));
}

ZV_TEST_MAIN(TestWindowConversion)
#include "tst_windowconversion.moc"
