/*
 * Drives the main window through its buttons and fields, with the file dialog replaced by a
 * function that returns a prepared path. What the user sees is compared with converter, the global
 * record that the fields, the scan and the conversion share, and with the cache file on disk. The
 * record and the worker thread mythread outlive each window, so init gives every test a home
 * folder of its own and clears the chosen file, and cleanup waits for the worker before it deletes
 * window and folder. The conversion runs in that thread and reports by signals, which some tests
 * cut off or hold back to reach a certain moment.
 */
#include "core/record/converter.h"
#include "core/job/mythread.h"
#include "core/job/progresscodes.h"
#include "testenvironment.h"
#include "ui/linkopener.h"
#include "ui/marvolund.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTextBrowser>
#include <QToolTip>

#include <atomic>
#include <thread>

namespace {

// What a scan writes into the record, as text.
QStringList scanRecord()
{
    // Taken before and after an action and compared as a whole. Numbers become text so that one
    // list holds everything and a failure names the entry that differs.
    return {converter.inputfile,
            converter.e0temp,
            converter.e1temp,
            converter.bedtemp,
            converter.leftextrusion,
            converter.rightextrusion,
            converter.thickness,
            converter.printtime,
            QString::number(converter.skiplines),
            QString::number(converter.lasttool),
            QString::number(double(converter.minmodely))};
}

} // namespace

// The main window: its look after start-up, what the fields accept, when the convert button
// starts and when it refuses, what choosing a file does, and that closing it ends the program.
class TestMarvolund : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and before each data row, so every row starts with a new
    // window.
    void init();
    void cleanup();

    void lookAfterStartUp();
    void typing_data();
    void typing();
    void convertRefused_data();
    void convertRefused();
    void clickWhileRunReturns();
    void cancelledChoiceChangesNothing_data();
    void cancelledChoiceChangesNothing();
    void chosenFile_data();
    void chosenFile();
    void givenFileScansAsChosen();
    void helpLinkLeavesThroughTheWindow();
    // Qt Test runs the slots in the order declared here, so the test that runs and ends the
    // application's event loop comes last.
    void closingEndsTheProgram();

private:
    // Looks a child up by object name and type. Both must match, otherwise the result is null.
    template<typename T>
    T *widget(const char *name) const { return window->findChild<T *>(QString::fromLatin1(name)); }
    QString pane() const { return widget<QTextBrowser>("textBrowser")->toPlainText(); }
    // Ends with a slash, so that file names are simply appended.
    QString prints() const { return home->path() + "/prints/"; }

    // Made in init and deleted in cleanup; raw pointers, because the test object lives on from one
    // test to the next.
    QTemporaryDir *home = nullptr;
    // The documents folder inside the temporary home. The program's own files, such as the cache,
    // lie in a subfolder of it.
    QString documents;
    Marvolund *window = nullptr;
};

void TestMarvolund::init()
{
    home = new QTemporaryDir;
    // Has to come before the window is built, so that the window starts with the temporary home
    // and not with the user's own folders.
    documents = testenv::windowHome(*home);
    // The record is global: without this, the file chosen in the previous test would still be in
    // it when the new window starts.
    converter.inputfile.clear();
    window = new Marvolund;
}

void TestMarvolund::cleanup()
{
    // The choosers refer to local variables of the test function, which are gone by now.
    Marvolund::setFileChooser(nullptr);
    // A conversion may still be running on files in the temporary home, so neither the window nor
    // the folder may go before it ends. If no run was started, wait returns at once.
    mythread.wait();
    delete window;
    delete home;
}

void TestMarvolund::lookAfterStartUp()
{
    QCOMPARE(window->windowTitle(), QString("Zelvatrin 3.07"));
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->windowModality(), Qt::WindowModal);
    QCOMPARE(window->size(), QSize(350, 449));
    QCOMPARE(window->minimumSize(), QSize(350, 449));
    QCOMPARE(window->maximumSize(), QSize(350, 449));
    // The window is not shown in this test. focusWidget still answers, naming the child that would
    // get the focus.
    QCOMPARE(window->focusWidget(), widget<QPushButton>("Select_Btn"));
    // isHidden, not !isVisible: in a window that was not shown no child is visible, whereas
    // isHidden tells whether this button itself was hidden.
    QVERIFY(widget<QPushButton>("Switch_Btn")->isHidden());

    QCOMPARE(widget<QLineEdit>("fanonheight")->text(), QString("0.6"));
    QCOMPARE(widget<QLineEdit>("fanspeed")->text(), QString("50"));
    QCOMPARE(widget<QLineEdit>("bridgefanspeed")->text(), QString("85"));
    // The temperatures start empty, and converting with an empty one is refused, so the user has
    // to enter them or let a scan fill them in.
    for (const char *name : {"e0temp", "e1temp", "bedtemp"})
        QCOMPARE(widget<QLineEdit>(name)->text(), QString());

    // The pairs share one validator, so a change of bounds reaches both fields.
    QCOMPARE(widget<QLineEdit>("e0temp")->validator(), widget<QLineEdit>("e1temp")->validator());
    QCOMPARE(widget<QLineEdit>("fanspeed")->validator(),
             widget<QLineEdit>("bridgefanspeed")->validator());
}

void TestMarvolund::typing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("tip");
    // Under each key: '!' while the tip shows after it; once a key is refused, it stays while
    // the field is edited, so that "-5" still says why the field reads 5.
    QTest::addColumn<QString>("tipShown");

    // %1 becomes the field's name as the tip gives it, such as E0 for the field e0temp.
    const QString nozzle = "That does not fit %1: give a whole number from 0 to 300.";
    const QString bed = "That does not fit Bed: give a whole number from 0 to 120.";
    const QString fan = "That does not fit %1: give a whole number from 0 to 100.";
    const QString height = "That does not fit Fan on at height: give a height with one decimal, such as 0.6 or 12.5.";
    // 3 and 35 lie within 0 to 300, but 350 does not: the last key is refused, the field keeps 35,
    // and the marks are "..!".
    QTest::newRow("nozzle refuses the digit of 350") << "e0temp" << "350" << "35" << nozzle.arg("E0") << "..!";
    QTest::newRow("nozzle takes 300") << "e0temp" << "300" << "300" << "" << "...";
    QTest::newRow("second nozzle refuses the digit of 301") << "e1temp" << "301" << "30" << nozzle.arg("E1") << "..!";
    QTest::newRow("bed refuses the digit of 121") << "bedtemp" << "121" << "12" << bed << "..!";
    QTest::newRow("bed takes 120") << "bedtemp" << "120" << "120" << "" << "...";
    QTest::newRow("fan takes 100") << "fanspeed" << "100" << "100" << "" << "...";
    QTest::newRow("fan refuses the digit of 150") << "fanspeed" << "150" << "15" << fan.arg("Fan speed") << "..!";
    QTest::newRow("bridge fan takes 100") << "bridgefanspeed" << "100" << "100" << "" << "...";
    QTest::newRow("bridge fan refuses the digit of 101") << "bridgefanspeed" << "101" << "10"
                                                         << fan.arg("Bridge fan speed") << "..!";
    QTest::newRow("nozzle refuses a minus") << "e0temp" << "-5" << "5" << nozzle.arg("E0") << "!!";
    QTest::newRow("bed refuses a minus") << "bedtemp" << "-5" << "5" << bed << "!!";
    QTest::newRow("fan refuses a minus") << "fanspeed" << "-5" << "5" << fan.arg("Fan speed") << "!!";
    QTest::newRow("nozzle refuses letters") << "e1temp" << "2a1" << "21" << nozzle.arg("E1") << ".!!";
    QTest::newRow("nozzle refuses a plus") << "e0temp" << "+5" << "5" << nozzle.arg("E0") << "!!";
    // The comma is dropped and the digits after it still count, so 2,10 ends as 210. The tip that
    // came with the comma stays: ".!!!".
    QTest::newRow("nozzle refuses a comma") << "e0temp" << "2,10" << "210" << nozzle.arg("E0") << ".!!!";
    QTest::newRow("bed refuses a point") << "bedtemp" << "1.10" << "110" << bed << ".!!!";
    QTest::newRow("fan refuses a plus") << "fanspeed" << "+50" << "50" << fan.arg("Fan speed") << "!!!";
    QTest::newRow("height 0.6") << "fanonheight" << "0.6" << "0.6" << "" << "...";
    QTest::newRow("height 12.5") << "fanonheight" << "12.5" << "12.5" << "" << "....";
    QTest::newRow("height 35.5") << "fanonheight" << "35.5" << "35.5" << "" << "....";
    QTest::newRow("height 399.9") << "fanonheight" << "399.9" << "399.9" << "" << ".....";
    // The comma is replaced, not refused: the field reads 0.6 and no tip appears.
    QTest::newRow("height takes a decimal comma as the point") << "fanonheight" << "0,6" << "0.6" << "" << "...";
    QTest::newRow("height 12,5") << "fanonheight" << "12,5" << "12.5" << "" << "....";
    // 1, the comma and 2 give 1.2. The second comma is refused, and so is the 5, as a second
    // decimal: two marks at the end.
    QTest::newRow("height refuses a second comma") << "fanonheight" << "1,2,5" << "1.2" << height << "...!!";
    QTest::newRow("height refuses a second decimal") << "fanonheight" << "1.25" << "1.2" << height << "...!";
    QTest::newRow("height refuses the digit of 250") << "fanonheight" << "250" << "25" << height << "..!";
    // No decimal yet, so this is not a finished height, but it may still become one and must not
    // raise the tip.
    QTest::newRow("height may stand unfinished") << "fanonheight" << "5" << "5" << "" << ".";
    // Refused at the first key, so all four marks are '!', although 1.5 is then typed without a
    // further refusal.
    QTest::newRow("height refuses a minus") << "fanonheight" << "-1.5" << "1.5" << height << "!!!!";
}

// Key by key, as the user types: a refused key shows the tip at the field, and the field keeps
// it, for the pointer too, until the user leaves the field.
void TestMarvolund::typing()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, result);
    QFETCH(QString, tip);
    QFETCH(QString, tipShown);

    window->show();
    // Focus moves only within an active window, and the test depends on focus both for typing and
    // for leaving the field.
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *edit = window->findChild<QLineEdit *>(field);
    // Some fields start with a value: with 50 left in the fan speed, the typed keys would be added
    // to it.
    edit->clear();
    edit->setFocus();
    QString shown;
    for (const QChar key : qAsConst(keys)) {
        // The conversion to Latin-1 loses nothing, since the table types plain ASCII characters.
        QTest::keyClick(edit, key.toLatin1());
        // Read after each key from the field's own tip text, which remains set after a refusal. A
        // mark therefore means "refused now or earlier", not "this key was refused".
        const bool refused = !edit->toolTip().isEmpty();
        shown += refused ? '!' : '.';
        if (refused) {
            QCOMPARE(edit->toolTip(), tip);
            // The tip has to be on screen as well, not merely stored for when the pointer rests on
            // the field.
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), tip);
        }
    }
    QCOMPARE(edit->text(), result);
    QCOMPARE(shown, tipShown);

    // Moving the focus to a button is how the user leaves the field; both the stored tip and the
    // one on screen must go.
    window->findChild<QPushButton *>("Select_Btn")->setFocus();
    QVERIFY(edit->toolTip().isEmpty());
    QVERIFY(!QToolTip::isVisible());
}

void TestMarvolund::convertRefused_data()
{
    QTest::addColumn<QString>("e0");
    QTest::addColumn<QString>("e1");
    QTest::addColumn<QString>("bed");
    QTest::addColumn<QString>("xwidth");
    QTest::addColumn<QString>("ywidth");
    // The full text expected in the pane. An empty one means that the conversion starts.
    QTest::addColumn<QString>("notices");

    const QString e0 = "Please enter a temperature for E0 (0 leaves it unheated).";
    const QString e1 = "Please enter a temperature for E1 (0 leaves it unheated).";
    const QString bed = "Please enter a temperature for Bed (0 leaves it unheated).";
    const QString plate = "The printer profile's X and Y widths must be whole millimetres above 0, "
                          "please correct them in Settings.";
    const QString noProfile = "No printer profile is loaded, because the configuration folder is "
                              "missing. Please create it and restart this software.";
    // One null character, which is not the same as an empty string; it stands here for a profile
    // value that was not loaded.
    const QString unset = QString(QChar(0));
    QTest::newRow("first nozzle empty") << "" << "210" << "60" << "400" << "400" << e0;
    QTest::newRow("second nozzle empty") << "230" << "" << "60" << "400" << "400" << e1;
    QTest::newRow("bed empty") << "230" << "210" << "" << "400" << "400" << bed;
    // The notices come together, one per line in the order E0, E1, Bed, so the user can correct
    // everything in one go.
    QTest::newRow("all three empty") << "" << "" << "" << "400" << "400" << e0 + "\n" + e1 + "\n" + bed;
    QTest::newRow("plate width with decimals") << "230" << "210" << "60" << "400" << "400.5" << plate;
    // One missing width is reported as a wrong plate size. With both missing, as in the next row,
    // the notice is that no profile is loaded.
    QTest::newRow("plate width unset") << "230" << "210" << "60" << "400" << unset << plate;
    QTest::newRow("no profile loaded") << "230" << "210" << "60" << unset << unset << noProfile;
    // The check is for an empty field, not for the value 0, so a print with unheated parts can be
    // converted.
    QTest::newRow("zero heats nothing but is a value") << "0" << "0" << "0" << "400" << "400" << QString();
}

void TestMarvolund::convertRefused()
{
    QFETCH(QString, e0);
    QFETCH(QString, e1);
    QFETCH(QString, bed);
    QFETCH(QString, xwidth);
    QFETCH(QString, ywidth);
    QFETCH(QString, notices);

    // The worker's reports are not wanted here: only the start matters.
    QObject::disconnect(&mythread, &Mythread::pleaseUpdateOutput, window, &Marvolund::UpdateMsg);
    // Set after the window was built, straight in the record, so that these widths are the ones
    // the click finds.
    converter.xwidth = xwidth;
    converter.ywidth = ywidth;
    widget<QLineEdit>("e0temp")->setText(e0);
    widget<QLineEdit>("e1temp")->setText(e1);
    widget<QLineEdit>("bedtemp")->setText(bed);
    // click works although the button is hidden at start-up; it would do nothing only if the
    // button were disabled.
    widget<QPushButton>("Switch_Btn")->click();
    // Lets a started run end before the record is read. After a refusal there is no run and this
    // returns at once.
    mythread.wait();

    // The fields are copied either way, empty ones as they stand.
    QCOMPARE(converter.e0temp, e0);
    QCOMPARE(converter.e1temp, e1);
    QCOMPARE(converter.bedtemp, bed);
    const bool started = notices.isEmpty();
    // With the worker's reports disconnected nothing replaces the first message, so it still
    // stands after the run has ended. For the same reason the buttons stay disabled below.
    QCOMPARE(pane(), started ? QString("Calculating ........ ") : notices);
    QCOMPARE(widget<QPushButton>("Select_Btn")->isEnabled(), !started);
    QCOMPARE(widget<QPushButton>("Switch_Btn")->isEnabled(), !started);
}

// Clicks again in the short time between the worker's "finished" and the end of its run.
// QThread::start does nothing while the thread is still running, so without care that click would
// be lost; two starts must be counted.
void TestMarvolund::clickWhileRunReturns()
{
    const QString path = prints() + "twotone.gcode";
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), path));
    Marvolund::setFileChooser(
        [&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    widget<QPushButton>("Select_Btn")->click();

    int starts = 0;
    // started comes from the new thread, but with the window as context the count is raised in the
    // main thread, when its event loop next runs.
    connect(&mythread, &QThread::started, window, [&] { ++starts; });
    // The worker is held just after it sent "finished": the window handles that code and gives
    // the button back while the run has not returned yet.
    QSemaphore release;
    // Atomic, because the worker raises it while the main thread reads it.
    std::atomic<int> finishedSent{0};
    // A direct connection runs the lambda in the emitting thread, so the wait inside it stops the
    // worker. A queued one would stop the main thread instead.
    const QMetaObject::Connection hold = connect(
        &mythread, &Mythread::pleaseUpdateOutput, &mythread,
        [&](int code) {
            // The count is raised for each "finished", but only the first finds it at 0 and waits;
            // the second run passes straight through. The limit of 10 seconds keeps a failed test
            // from holding the worker for good.
            if (ProgressCode(code) == ProgressCode::Finished && finishedSent++ == 0)
                release.tryAcquire(1, 10000);
        },
        Qt::DirectConnection);
    auto *switchButton = widget<QPushButton>("Switch_Btn");
    switchButton->click();
    // A whole conversion lies inside this wait, slow under sanitizers on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(finishedSent == 1 && switchButton->isEnabled(), 60000);
    // The release has to come from a third thread, since the main thread may be waiting inside the
    // second click. The delay of 100 ms lets that click arrive while the first run is still held.
    std::thread releaser([&] {
        QThread::msleep(100);
        release.release();
    });
    switchButton->click();
    // A std::thread must be joined before it is destroyed, or the program is terminated.
    releaser.join();
    mythread.wait();
    // The lambda refers to local variables, so it is removed before they go, and after wait, when
    // no run can be inside it.
    disconnect(hold);
    // The second start is counted through a queued call, so this keeps processing events until it
    // arrives.
    QTRY_COMPARE(starts, 2);
}

void TestMarvolund::cancelledChoiceChangesNothing_data()
{
    QTest::addColumn<QString>("before");  // what was chosen before, and what became of it
    QTest::addColumn<bool>("atLastFile"); // false: in the documents folder
    QTest::newRow("no file chosen before") << "nothing" << false;
    QTest::newRow("after a MakerBot file") << "a MakerBot file" << true;
    QTest::newRow("last file deleted") << "a file since deleted" << true;
    // A folder on a stick that is no longer there: not wherever the program was started from.
    QTest::newRow("last file's folder gone") << "a file whose folder is gone" << false;
}

void TestMarvolund::cancelledChoiceChangesNothing()
{
    QFETCH(QString, before);
    QFETCH(bool, atLastFile);

    // Declared outside the block because the chooser set there refers to it.
    QString chosen;
    QString remembered;
    if (before != "nothing") {
        chosen = prints() + "twotone.gcode";
        QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), chosen));
        // Worked out while the file exists, since canonicalFilePath gives an empty string for a
        // missing one. The dialog is expected to start at this resolved path.
        remembered = QFileInfo(chosen).canonicalFilePath();
        Marvolund::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
            return chosen;
        });
        widget<QPushButton>("Select_Btn")->click();
    }
    if (before == "a file since deleted")
        QVERIFY(QFile::remove(chosen));
    if (before == "a file whose folder is gone")
        QVERIFY(QDir(prints()).removeRecursively());
    const QString cache = documents + "/Zelvatrin/ZV_CACHE";
    const QByteArray cacheBefore = testenv::readFile(cache);
    const QString paneBefore = pane();
    const bool switchShown = !widget<QPushButton>("Switch_Btn")->isHidden();
    const QString switchText = widget<QPushButton>("Switch_Btn")->text();
    const QStringList fieldsBefore = {widget<QLineEdit>("e0temp")->text(),
                                      widget<QLineEdit>("e1temp")->text(),
                                      widget<QLineEdit>("bedtemp")->text()};
    const QStringList recordBefore = scanRecord();

    // Holds four entries per dialog: parent, caption, start and filter. A second dialog would make
    // eight and fail the comparison.
    QStringList asked;
    Marvolund::setFileChooser([&](QWidget *parent, const QString &caption, const QString &start,
                                  const QString &filter) {
        asked << (parent == window ? "window" : "other") << caption << start << filter;
        // An empty path is what a cancelled file dialog returns.
        return QString();
    });
    widget<QPushButton>("Select_Btn")->click();

    // Without a last file: the documents folder, where a fresh account keeps its files.
    const QString start = atLastFile ? remembered : documents;
    QCOMPARE(asked, QStringList({"window", "select", start, "Gcode (*.g *.gco *.gcode)"}));
    // From here on everything the user sees or the program keeps is compared with its state before
    // the dialog: record, pane, cache, button and temperatures.
    QCOMPARE(scanRecord(), recordBefore);
    QCOMPARE(pane(), paneBefore);
    QCOMPARE(testenv::readFile(cache), cacheBefore);
    QCOMPARE(!widget<QPushButton>("Switch_Btn")->isHidden(), switchShown);
    QCOMPARE(widget<QPushButton>("Switch_Btn")->text(), switchText);
    QCOMPARE(QStringList({widget<QLineEdit>("e0temp")->text(), widget<QLineEdit>("e1temp")->text(),
                          widget<QLineEdit>("bedtemp")->text()}),
             fieldsBefore);
}

void TestMarvolund::chosenFile_data()
{
    QTest::addColumn<QString>("fixture"); // copied into the prints folder; empty: nothing there
    QTest::addColumn<QString>("name");    // the name the chooser returns
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QStringList>("fields"); // E0, E1, Bed after the scan

    // Values that the test types in beforehand. If they are still there afterwards, the scan left
    // the fields alone.
    const QStringList typed = {"1", "2", "3"};
    // Here the scan fills in the temperatures, so the typed 1, 2 and 3 are replaced by 230, 215
    // and 110.
    QTest::newRow("MakerBot file") << "ui/twotone.gcode" << "twotone.gcode"
                                   << "You selected is  twotone.gcode\n"
                                      "Left nozzle extrudes  0.412  grams\n"
                                      "Right nozzle extrudes  1.085  grams\n"
                                      "Thickness : 0.2\n"
                                      "Takes about 1 Hour 2 Mimutes"
                                   << true << QStringList({"230", "215", "110"});
    QTest::newRow("file of another slicer") << "ui/foreign.gcode" << "foreign.gcode"
                                            << "You selected is  foreign.gcode\n"
                                               "I guess it's not from MakerBot Desktop.\n"
                                               "Maybe, can be used directly in the ramp1.4 suite."
                                            << false << typed;
    QTest::newRow("empty file") << "ui/empty.gcode" << "empty.gcode"
                                << "You selected is  empty.gcode\n"
                                   "The file empty.gcode is empty."
                                << false << typed;
    QTest::newRow("picture named as G-code") << "ui/picture.gcode" << "picture.gcode"
                                             << "You selected is  picture.gcode\n"
                                                "The file picture.gcode is not a G-code text file."
                                             << false << typed;
    // The path exists but is a folder, which the test makes itself; the next row's path does not
    // exist at all.
    QTest::newRow("folder instead of a file") << "" << "folder.gcode"
                                              << "I can't read the file folder.gcode."
                                              << false << typed;
    QTest::newRow("file gone before the scan") << "" << "gone.gcode"
                                               << "I can't find the chosen file."
                                               << false << typed;
}

void TestMarvolund::chosenFile()
{
    QFETCH(QString, fixture);
    QFETCH(QString, name);
    QFETCH(QString, report);
    QFETCH(bool, offered);
    QFETCH(QStringList, fields);

    const QString path = prints() + name;
    if (!fixture.isEmpty())
        QVERIFY(QFile::copy(testenv::fixturePath(fixture), path));
    if (name == "folder.gcode")
        QVERIFY(QDir().mkdir(path));
    widget<QLineEdit>("e0temp")->setText("1");
    widget<QLineEdit>("e1temp")->setText("2");
    widget<QLineEdit>("bedtemp")->setText("3");
    // Shown on purpose: for a file that cannot be converted, the window has to hide the button
    // itself, and a button hidden from the start would prove nothing.
    widget<QPushButton>("Switch_Btn")->show();
    Marvolund::setFileChooser(
        [&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    // The scan is done when click returns, so the pane is read straight away without waiting.
    widget<QPushButton>("Select_Btn")->click();

    QCOMPARE(pane(), report);
    auto *convert = widget<QPushButton>("Switch_Btn");
    QCOMPARE(!convert->isHidden(), offered);
    if (offered) {
        QVERIFY(convert->isEnabled());
        QCOMPARE(convert->text(), QString("Switch"));
        // With the focus on the button, the user can convert from the keyboard right after
        // choosing.
        QCOMPARE(window->focusWidget(), convert);
    }
    QCOMPARE(QStringList({widget<QLineEdit>("e0temp")->text(), widget<QLineEdit>("e1temp")->text(),
                          widget<QLineEdit>("bedtemp")->text()}),
             fields);
    // The next dialog opens at this file, even in the next run of the program.
    QVERIFY(testenv::readFile(documents + "/Zelvatrin/ZV_CACHE")
                .endsWith("\nLastfile: " + converter.inputfile.toLocal8Bit()));
}

// The help window's browser follows no link itself: the main window passes a click on to the
// link opener, which lets only web links leave.
// A file the program is started with ("Open with") is scanned as Select scans it.
void TestMarvolund::givenFileScansAsChosen()
{
    const QString path = prints() + "twotone.gcode";
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), path));
    // Leads to the scan without a dialog. The same file is then chosen with the button, and both
    // reports must be equal, which also shows that a new scan replaces the pane's text instead of
    // adding to it.
    window->scanGivenSource(path);
    const QString given = pane();
    QVERIFY(given.contains("twotone.gcode"));
    QVERIFY(!widget<QPushButton>("Switch_Btn")->isHidden());

    Marvolund::setFileChooser(
        [&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    widget<QPushButton>("Select_Btn")->click();
    QCOMPARE(pane(), given);
}

void TestMarvolund::helpLinkLeavesThroughTheWindow()
{
    QList<QUrl> handedOver;
    setExternalLinkHandler([&](const QUrl &url) { handedOver << url; });
    widget<QPushButton>("help")->click();
    QTextBrowser *browser = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // The main window has a text browser too, its pane, so it is left out of the search.
        if (top != window && top->isVisible())
            browser = top->findChild<QTextBrowser *>();
    }
    QVERIFY(browser);
    const QUrl site("https://www.zorpek.example/");
    // The signal is emitted directly, without a mouse. The file link goes first and must be
    // dropped, so just the web address is left in the list.
    emit browser->anchorClicked(QUrl("file:///etc/passwd"));
    emit browser->anchorClicked(site);
    // The handler refers to the local list, so it is taken out before the list goes.
    setExternalLinkHandler(nullptr);
    // The help window has no parent and would outlive the main window. It is deleted before the
    // comparison, so that a failure there leaves nothing behind either.
    delete browser->window();
    QCOMPARE(handedOver, QList<QUrl>{site});
}

void TestMarvolund::closingEndsTheProgram()
{
    window->show();
    widget<QPushButton>("settings")->click();
    widget<QPushButton>("help")->click();
    // Guarded pointers, since a window that is closed may delete itself, and these are used again
    // after the event loop.
    QList<QPointer<QWidget>> others;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible())
            others << top;
    }
    // Settings and help are both open, so the program has to end in spite of them.
    QCOMPARE(others.size(), 2);

    // Only a guard against hanging: the loop must end because the main window closed.
    bool gaveUp = false;
    // Runs once the event loop has started. A close before exec would find no loop to end.
    QTimer::singleShot(0, window, &QWidget::close);
    QTimer::singleShot(60000, qApp, [&] {
        gaveUp = true;
        QApplication::quit();
    });
    QApplication::exec();
    // The loop ends in both cases; this tells whether closing the window ended it or the time
    // limit did.
    QVERIFY(!gaveUp);
    for (const QPointer<QWidget> &other : others) {
        // Null if the window went away together with the main window; otherwise it is closed here.
        if (other)
            other->close();
    }
}

ZV_TEST_MAIN(TestMarvolund)
#include "tst_marvolund.moc"
