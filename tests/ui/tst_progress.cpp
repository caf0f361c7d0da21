/*
 * Drives the main window with hand-made progress codes and compares the text pane, the buttons and
 * the progress bar with what each sequence should leave. Each data row is a string of steps that
 * run() turns into clicks and direct UpdateMsg calls, while the signal from the real worker is
 * cut. The worker, the converter and progressTextLength are globals shared with the window, so
 * init() sets the converter's paths anew and every start step waits for the thread before the next
 * code goes in.
 */
#include "core/record/converter.h"
#include "core/job/mythread.h"
#include "testenvironment.h"
#include "ui/marvolund.h"

#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>

// What the window shows for each progress code of a conversion. The codes are fed in by hand,
// so every order, also the rare ones, gives the same pane each time.
class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void codeSequence_data();
    void codeSequence();
    void sourceAboveTwoGigabytes();

private:
    template<typename T>
    T *widget(const char *name) const { return window->findChild<T *>(QString::fromLatin1(name)); }
    void run(const QString &steps);

    QTemporaryDir *home = nullptr;
    Marvolund *window = nullptr;
    // The size that the p and c steps send. Each start step sets it back to sourceSize, so a size
    // step counts only when it comes after start.
    qint64 passSize = 0;
};

namespace {

const QString source = QStringLiteral("/prints/vase.gcode");
const QString output = QStringLiteral("/prints/ZV_vase.gcode");
// With 1000, one percent is 10 units: p42 sends position 420 of 1000.
const qint64 sourceSize = 1000;

} // namespace

// Runs before every data row, so no pane text or button state carries over from the row before.
void TestProgress::init()
{
    home = new QTemporaryDir;
    // The folder has to be there before the window's constructor runs in the next step.
    QDir(testenv::freshDocuments(*home)).mkdir("Zelvatrin");
    window = new Marvolund;
    // The worker really starts on "start"; its own codes are kept away from the window.
    QObject::disconnect(&mythread, &Mythread::pleaseUpdateOutput, window, &Marvolund::UpdateMsg);
    for (const char *name : {"e0temp", "e1temp", "bedtemp"})
        widget<QLineEdit>(name)->setText("0");
    // As after a scan that offered the file.
    widget<QPushButton>("Switch_Btn")->show();
    // The start step puts back only outputfile; inputfile keeps this value for the whole row.
    converter.inputfile = source;
    converter.outputfile = output;
    passSize = sourceSize;
}

void TestProgress::cleanup()
{
    // The thread has to end before the window and the temporary folder go away.
    mythread.wait();
    delete window;
    delete home;
}

// Steps, separated by blanks: "start" clicks the convert button; "show" offers it again as a
// scan with the MakerBot verdict does; "p<N>" sends code 1 at N percent of the pass's size;
// "c<N>" sends code N with the pass's size; "size<N>" sets that size; "out=<path>" sets the
// output path.
void TestProgress::run(const QString &steps)
{
    for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
        if (step == "start") {
            widget<QPushButton>("Switch_Btn")->click();
            // Waiting here keeps the worker from writing to the converter while the next lines and
            // steps change it.
            mythread.wait();
            // What the real worker left is replaced by the story of this row.
            converter.outputfile = output;
            passSize = sourceSize;
        } else if (step == "show") {
            widget<QPushButton>("Switch_Btn")->setEnabled(true);
            widget<QPushButton>("Switch_Btn")->show();
        } else if (step.startsWith("p")) {
            // Multiplies in 64 bits before dividing: p50 of 5000000000 gives 2500000000, which an
            // int could not hold.
            window->UpdateMsg(1, step.mid(1).toLongLong() * passSize / 100, passSize);
        } else if (step.startsWith("c")) {
            const int code = step.mid(1).toInt();
            // Code 7 marks the end of a pass, so its position equals the size; the other codes go
            // out with position 0.
            window->UpdateMsg(code, code == 7 ? passSize : 0, passSize);
        } else if (step.startsWith("size")) {
            passSize = step.mid(4).toLongLong();
        } else if (step.startsWith("out=")) {
            converter.outputfile = step.mid(4);
        } else {
            // QFAIL leaves only run(); the calling test goes on, but is already recorded as
            // failed.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

void TestProgress::codeSequence_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("lengthAfter"); // progressTextLength
    QTest::addColumn<QString>("buttons"); // Select, then the convert button: on, off or hidden

    const QString done = "Calculating ........ 100%\nCreating .....100%\n"
                         "vase.gcode   ===>  ZV_vase.gcode";
    const QString cantCreate = "I can't create a file, I don't know what's going on. Please check "
                               "your computer or restart it.";

    QTest::newRow("running percentage")
        << "start p3 p42" << "Calculating ........ 42%" << 3 << "off off";
    QTest::newRow("whole run, two-digit last percentage")
        << "start p5 p42 p97 c7 c6 c0 c7 c2" << done << 0 << "on on";
    // The final 100% takes the place of the last three characters. "42%" goes as a whole, but "
    // 7%" takes the blank with it, and with no percentage at all ".. " goes, which leaves six of
    // the eight dots. The stored length stays as the last percentage set it, here 2.
    QTest::newRow("one-digit last percentage")
        << "start p7 c7" << "Calculating ........100%" << 2 << "off off";
    QTest::newRow("no percentage at all")
        << "start c7" << "Calculating ......100%" << 0 << "off off";
    QTest::newRow("the length is what was written")
        << "start p5 p98" << "Calculating ........ 98%" << 3 << "off off";
    QTest::newRow("99 replaced by 100")
        << "start p5 p99 c7" << "Calculating ........ 100%" << 3 << "off off";
    QTest::newRow("output cannot be created at the start")
        << "start c3" << "Calculating ........ \n" + cantCreate << 0 << "on on";
    // The Creating line has eight dots until its pass ends; the 100% then replaces three of them,
    // hence the five dots in the finished text.
    QTest::newRow("output cannot be written in the second pass")
        << "start p50 c7 c6 c0 c3"
        << "Calculating ........ 100%\nCreating ........\n" + cantCreate << 0 << "on on";
    QTest::newRow("source cannot be read")
        << "start c4" << "Calculating ........ \nI can't read the file vase.gcode." << 0
        << "on hidden";
    // The show step is needed because code 4 hides the convert button. The new percentage must go
    // to the new line and leave the old 42% alone.
    QTest::newRow("source unreadable halfway, then another conversion")
        << "start p42 c4 show start p5"
        << "Calculating ........ 42%\nI can't read the file vase.gcode.\nCalculating ........ 5%"
        << 2 << "off off";
    // The out= step follows start, which would otherwise restore the path; the result line then
    // ends after the arrow.
    QTest::newRow("no first pass, no earlier output")
        << "start out= c7 c6 c7 c2"
        << "Calculating ......100%\nCreating .....100%\nvase.gcode   ===>  " << 0 << "on on";
    QTest::newRow("second conversion in the same run")
        << "start p5 p42 c7 c6 c0 c7 c2 start p5"
        << done + "\nCalculating ........ 5%" << 2 << "off off";
    QTest::newRow("second conversion to the end")
        << "start p42 c7 c6 c0 c7 c2 start p8 p61 c7 c6 c0 c7 c2" << done + "\n" + done << 0
        << "on on";
    QTest::newRow("waiting for another conversion")
        << "start c5 p42 c7 c6 c0 c7 c2"
        << "Calculating ........ \nWaiting for another conversion to finish ...\n" + done << 0 << "on on";
    QTest::newRow("codes never sent are ignored")
        << "start p42 c8 c-1 c100" << "Calculating ........ 42%" << 3 << "off off";
    // Code 1 arrives with position 0 of size 0, from which no percentage can be computed, so the
    // 42% has to stay.
    QTest::newRow("empty source size shows nothing new")
        << "start p42 size0 c1" << "Calculating ........ 42%" << 3 << "off off";
}

void TestProgress::codeSequence()
{
    QFETCH(QString, steps);
    QFETCH(QString, pane);
    QFETCH(int, lengthAfter);
    QFETCH(QString, buttons);

    run(steps);

    QCOMPARE(widget<QTextBrowser>("textBrowser")->document()->toPlainText(), pane);
    QCOMPARE(progressTextLength, lengthAfter);
    // isHidden() reads the button's own state, so the answer does not depend on the window being
    // on screen.
    auto state = [](const QPushButton *button) {
        return QString(button->isHidden() ? "hidden" : button->isEnabled() ? "on" : "off");
    };
    QCOMPARE(state(widget<QPushButton>("Select_Btn")) + " " + state(widget<QPushButton>("Switch_Btn")),
             buttons);
    // Once Select is usable again, it must also hold the window's focus.
    if (buttons.startsWith("on"))
        QCOMPARE(window->focusWidget(), widget<QPushButton>("Select_Btn"));
}

// Half of 5000000000 is already above the int limit of 2147483647 that QProgressBar works with, so
// the test checks the ratio of value to maximum and not the byte counts.
void TestProgress::sourceAboveTwoGigabytes()
{
    auto *bar = widget<QProgressBar>("progressBar");
    run("start size5000000000 c0 p50");
    QVERIFY(bar->maximum() > 0);
    // Widened first, since doubling a large int value could overflow.
    QCOMPARE(qint64(bar->value()) * 2, qint64(bar->maximum()));
    QCOMPARE(widget<QTextBrowser>("textBrowser")->toPlainText(), QString("Calculating ........ 50%"));
    run("c7");
    QCOMPARE(bar->value(), bar->maximum());
}

ZV_TEST_MAIN(TestProgress)
#include "tst_progress.moc"
