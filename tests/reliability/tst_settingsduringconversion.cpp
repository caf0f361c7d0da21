#include "reliabilitykit.h"

#include "core/record/converter.h"
#include "core/job/mythread.h"
#include "profiles/settings.h"

#include <QApplication>
#include <QLineEdit>

using namespace reliability;

// A profile saved in Settings while a conversion runs reaches the next conversion, never the
// running one, which converts with the profile it started with. The window then converts with
// it exactly as a fresh start does.
class TestSettingsDuringConversion : public QObject
{
    Q_OBJECT

private slots:
    void saveDuringConversion();
};

namespace {

Settings *openSettings(Marvolund &window)
{
    button(window, "settings")->click();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *settings = qobject_cast<Settings *>(top))
            return settings;
    }
    return nullptr;
}

} // namespace

void TestSettingsDuringConversion::saveDuringConversion()
{
    Home home;
    const QByteArray source = largeSource(3 * 1000 * 1000);
    QVERIFY(testenv::writeFile(home.prints + "box.gcode", source));
    const QString trial = home.dir.path() + "/trial/";
    QVERIFY(QDir().mkpath(trial));
    QVERIFY(testenv::writeFile(trial + "box.gcode", source));

    Marvolund window;
    window.show();
    // What the current profile makes of the source, before and after the change.
    QCOMPARE(runCli({trial + "box.gcode"}).exitCode, 0);
    const QByteArray withProfileAtStart = testenv::withoutConversionTime(testenv::readFile(trial + "ZV_box.gcode"));

    // The job is held at the lock, so the save surely falls inside it.
    select(window, home.prints + "box.gcode");
    QLockFile otherInstance(home.workLock());
    QVERIFY(otherInstance.tryLock(0));
    button(window, "Switch_Btn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(paneOf(window).contains("Waiting for another conversion"), 60000);

    Settings *settings = openSettings(window);
    QVERIFY(settings);
    settings->findChild<QLineEdit *>("xwidth")->setText("300");
    settings->findChild<QWidget *>("startgcode")->setProperty("plainText",
                                                        "G28 ; saved during a conversion\n\nM117 GLUE TEST");
    settings->findChild<QPushButton *>("saveBtn")->click();
    QCOMPARE(converter.xwidth, QString("300"));
    otherInstance.unlock();
    QTRY_VERIFY_WITH_TIMEOUT(testenv::withoutPrinterTime(paneOf(window)).endsWith("box.gcode   ===>  ZV_box.gcode"), testenv::programWait);
    mythread.wait();
    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(home.prints + "ZV_box.gcode")), withProfileAtStart);

    QCOMPARE(runCli({trial + "box.gcode"}).exitCode, 0);
    const QByteArray withSavedProfile = testenv::withoutConversionTime(testenv::readFile(trial + "ZV_box.gcode"));
    QVERIFY(withSavedProfile.contains("G28 ; saved during a conversion\nM117 GLUE TEST\n"));
    // Selected again, as the priming lines are placed from the scan with the current plate.
    select(window, home.prints + "box.gcode");
    button(window, "Switch_Btn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(testenv::withoutPrinterTime(paneOf(window)).endsWith("box.gcode   ===>  ZV_box.gcode"), testenv::programWait);
    mythread.wait();
    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(home.prints + "ZV_box.gcode")), withSavedProfile);
}

ZV_TEST_MAIN(TestSettingsDuringConversion)
#include "tst_settingsduringconversion.moc"
