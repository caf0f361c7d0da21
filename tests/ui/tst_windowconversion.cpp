#include "core/job/mythread.h"
#include "testenvironment.h"
#include "ui/marvolund.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// From a fresh start to a converted file, the way a user gets there: Select, then Switch.
class TestWindowConversion : public QObject
{
    Q_OBJECT

private slots:
    void selectAndSwitch_data();
    void selectAndSwitch();
    void heightTypedWithDecimalComma();
    void progressWhileHeldBack_data();
    void progressWhileHeldBack();
    void outputBlocked_data();
    void outputBlocked();
    void newParagraphsStayPlain();
    void idleNozzleFromTheProfile();
};

namespace {

// The paragraphs of the pane that show any bold character, as the user reads them.
QStringList boldParagraphs(const QTextDocument &pane)
{
    QStringList bold;
    for (QTextBlock block = pane.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().font().bold()) {
                bold << block.text();
                break;
            }
        }
    }
    return bold;
}

// Select pressed, with `path` as the file the user picks in the dialog.
void selectThroughChooser(Marvolund &window, const QString &path)
{
    Marvolund::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    window.findChild<QPushButton *>("Select_Btn")->click();
    Marvolund::setFileChooser(nullptr);
}

#ifdef Q_OS_WIN
// A file held open without sharing, as another program may hold it, until released.
class HeldOpen
{
public:
    HeldOpen() = default;
    HeldOpen(const HeldOpen &) = delete;
    HeldOpen &operator=(const HeldOpen &) = delete;
    ~HeldOpen() { release(); }
    bool hold(const QString &path)
    {
        handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                               GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return handle != INVALID_HANDLE_VALUE;
    }
    void release()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle = INVALID_HANDLE_VALUE;
};
#endif

} // namespace

void TestWindowConversion::selectAndSwitch_data()
{
    testenv::addConvertedExportRows();
}

void TestWindowConversion::selectAndSwitch()
{
    QFETCH(QString, source);
    QFETCH(QStringList, report);

    QTemporaryDir home;
    testenv::freshDocuments(home);
    const QString prints = home.path() + "/prints/";
    QVERIFY(QDir().mkdir(prints));
    QVERIFY(QFile::copy(testenv::fixturePath("ui/" + source), prints + source));

    Marvolund window;
    window.show();
    auto *select = window.findChild<QPushButton *>("Select_Btn");
    auto *convert = window.findChild<QPushButton *>("Switch_Btn");
    selectThroughChooser(window, prints + source);
    QVERIFY(convert->isVisible());
    convert->click();

    QTRY_COMPARE_WITH_TIMEOUT(convert->text(), QString("reSwitch"), 60000);
    mythread.wait();
    QVERIFY(select->isEnabled());
    QVERIFY(convert->isEnabled());
    // How many percentages the calculating line showed depends on the reading; its end does not.
    const QStringList pane =
        window.findChild<QTextBrowser *>("textBrowser")->toPlainText().split('\n');
    const int scanned = report.size();
    QCOMPARE(pane.mid(0, scanned), report);
    QCOMPARE(pane.size(), scanned + 4);
    QVERIFY(pane.at(scanned).startsWith("Calculating ......"));
    QVERIFY(pane.at(scanned).endsWith("100%"));
    QCOMPARE(pane.mid(scanned + 1, 2), QStringList({"Creating .....100%", source + "   ===>  ZV_" + source}));
    // The printer's time follows, for the profile it was converted on.
    QVERIFY2(QRegularExpression("^On Zorpek_3D_Printer: about \\d+ min \\(moves \\d+ min, heating \\d+ min\\)\\.$")
                 .match(pane.at(scanned + 3))
                 .hasMatch(),
             qPrintable(pane.at(scanned + 3)));
    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(prints + "ZV_" + source)),
             testenv::withoutConversionTime(testenv::readFile(testenv::fixturePath("ui/ZV_" + source))));
}

// "0,6" as a German keyboard types it: the file gets the fan at 0.6 mm, as with the default.
void TestWindowConversion::heightTypedWithDecimalComma()
{
    QTemporaryDir home;
    testenv::freshDocuments(home);
    const QString prints = home.path() + "/prints/";
    QVERIFY(QDir().mkdir(prints));
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), prints + "twotone.gcode"));

    Marvolund window;
    window.show();
    selectThroughChooser(window, prints + "twotone.gcode");
    auto *height = window.findChild<QLineEdit *>("fanonheight");
    height->clear();
    QTest::keyClicks(height, "0,6");
    auto *convert = window.findChild<QPushButton *>("Switch_Btn");
    convert->click();

    QTRY_COMPARE_WITH_TIMEOUT(convert->text(), QString("reSwitch"), 60000);
    mythread.wait();
    QCOMPARE(height->text(), QString("0.6"));
    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(prints + "ZV_twotone.gcode")),
             testenv::withoutConversionTime(testenv::readFile(testenv::fixturePath("ui/ZV_twotone.gcode"))));
}

// The two-tone fixture with `startLines` more lines in the slicer's start block, which the
// conversion drops, and `extraMoves` more moves in its chunk 1; cut before the print's end line
// when `ended` is false, as a copy cut short leaves it.
QByteArray twotoneWith(int startLines, int extraMoves, bool ended)
{
    QByteArray gcode = testenv::readFile(testenv::fixturePath("ui/twotone.gcode"));
    const QByteArray move = "G1 X8.000 Y8.000 Z0.400 F1800 A1.21400; Infill \n";
    gcode.insert(gcode.indexOf("M73 P50; Update Progress"), move.repeated(extraMoves));
    const QByteArray wait = "G1 X-141 Y-74 Z40 F3300.0 (move to waiting position)\n";
    gcode.insert(gcode.indexOf("M73 P0; Update Progress"), wait.repeated(startLines));
    if (!ended)
        gcode.truncate(gcode.indexOf("M73 P100"));
    return gcode;
}

void TestWindowConversion::progressWhileHeldBack_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("heldBack");
    QTest::addColumn<QStringList>("notices"); // after the result line, %1: the file name
    QTest::addColumn<QString>("name");

    QTest::newRow("a few hundred lines, held back") << twotoneWith(0, 300, true) << true << QStringList() << "job.gcode";
    QTest::newRow("a few hundred lines, alongside") << twotoneWith(0, 300, true) << false << QStringList() << "job.gcode";
    // The output is smaller than the source: a position of the source is past its end.
    QTest::newRow("long start block, held back") << twotoneWith(5000, 300, true) << true << QStringList() << "job.gcode";
    QTest::newRow("a few megabytes, held back") << twotoneWith(20000, 60000, true) << true << QStringList() << "job.gcode";
    const QStringList endedEarly{"The file %1 ends before the print's end line, so it may be "
                                 "incomplete. Check that it was copied or downloaded in full."};
    QTest::newRow("no end line, held back") << twotoneWith(0, 300, false) << true << endedEarly << "job.gcode";
    // Names are shown as they stand, in plain lines and in notices alike.
    QTest::newRow("name that looks like markup")
        << twotoneWith(0, 300, false) << false << endedEarly << testenv::markupName;
}

// The window's thread waits for the whole run, so every code arrives after the conversion has
// moved on, into the second pass; or it handles them as they come. The pane reads the same.
void TestWindowConversion::progressWhileHeldBack()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, heldBack);
    QFETCH(QStringList, notices);
    QFETCH(QString, name);

    QTemporaryDir home;
    testenv::windowHome(home);
    const QString path = home.path() + "/prints/" + name;
    QVERIFY(testenv::writeFile(path, source));
    Marvolund window;
    window.show();
    auto *convert = window.findChild<QPushButton *>("Switch_Btn");
    auto *browser = window.findChild<QTextBrowser *>("textBrowser");
    selectThroughChooser(window, path);
    QVERIFY(convert->isVisible());
    const QStringList report = browser->toPlainText().split('\n');
    QCOMPARE(report.first(), "You selected is  " + name);

    // After each percentage the line holds the line's text and one percentage, nothing more.
    const QRegularExpression runningLine("^Calculating \\.{8} [0-9]{1,2}%$");
    QStringList strayLines;
    connect(&mythread, &Mythread::pleaseUpdateOutput, &window, [&](int code) {
        const QString last = browser->toPlainText().section('\n', -1);
        if (code == 1 && !runningLine.match(last).hasMatch())
            strayLines << last;
    });

    const QStringList conversion = {"Calculating ........ 100%", "Creating .....100%",
                                    name + "   ===>  ZV_" + name};
    QStringList expected;
    for (int run = 0; run < 2; ++run) {
        convert->click();
        if (heldBack)
            mythread.wait();
        QTRY_COMPARE_WITH_TIMEOUT(convert->isEnabled(), true, 60000);
        expected += conversion + notices.replaceInStrings("%1", name);
        QCOMPARE(testenv::withoutPrinterTime(browser->toPlainText()).split('\n').mid(report.size()).join('\n'),
                 expected.join('\n'));
    }
    QCOMPARE(strayLines, QStringList());
}

// The notice of a conversion that stopped names the file and the reason; the earlier output
// stays as it was, and once the user has cleared the way, Switch converts the same file.
void TestWindowConversion::outputBlocked_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("inTheWay"); // its name in the source's folder
    QTest::newRow("a folder at the output's name") << "folder" << "Filename refers to a directory" << "ZV_job.gcode";
    QTest::newRow("the output open in another program")
        << "held open"
        << "another program has it open and does not let me replace it. Close it in that program and try again."
        << "ZV_job.gcode";
    QTest::newRow("a shortcut at the output's name, its ending hidden")
        << "shortcut"
        << "a shortcut has this name, and I don't write beside it (the file it leads to would stay as it "
           "was). Remove the shortcut and try again."
        << "ZV_job.gcode.lnk";
}

void TestWindowConversion::outputBlocked()
{
    QFETCH(QString, blocker);
    QFETCH(QString, reason);
    QFETCH(QString, inTheWay);
#ifndef Q_OS_WIN
    if (blocker == "held open")
        QSKIP("only Windows lets a program keep others from replacing a file it has open");
    if (blocker == "shortcut")
        QSKIP("only Windows has shortcuts");
#endif
    QTemporaryDir home;
    testenv::windowHome(home);
    const QString prints = home.path() + "/prints/";
    const QString path = prints + "job.gcode";
    const QString output = prints + "ZV_job.gcode";
    // The earlier output: at the output's name, or where the shortcut leads.
    const QString earlierOutput = blocker == "shortcut" ? home.path() + "/card/ZV_job.gcode" : output;
    const QByteArray earlier = "; the earlier output\n";
    QVERIFY(testenv::writeFile(path, twotoneWith(0, 300, true)));
    if (blocker != "folder")
        QVERIFY(QDir().mkpath(QFileInfo(earlierOutput).path()) && testenv::writeFile(earlierOutput, earlier));
#ifdef Q_OS_WIN
    HeldOpen held;
    if (blocker == "held open")
        QVERIFY(held.hold(output));
#endif
    if (blocker == "folder")
        QVERIFY(QDir().mkpath(output));
    if (blocker == "shortcut")
        QVERIFY(QFile::link(earlierOutput, prints + inTheWay));
    Marvolund window;
    window.show();
    auto *browser = window.findChild<QTextBrowser *>("textBrowser");
    auto *select = window.findChild<QPushButton *>("Select_Btn");
    auto *convert = window.findChild<QPushButton *>("Switch_Btn");
    selectThroughChooser(window, path);
    const int reportLines = browser->toPlainText().split('\n').size();

    convert->click();
    QTRY_VERIFY_WITH_TIMEOUT(select->isEnabled(), 60000);
    QCOMPARE(browser->toPlainText().split('\n').mid(reportLines).join('\n'),
             QStringList({"Calculating ........ ",
                          "I can't create a file, I don't know what's going on. Please check your "
                          "computer or restart it.",
                          output + ": " + reason})
                 .join('\n'));
    QVERIFY(convert->isVisible());
    QVERIFY(convert->isEnabled());
    QCOMPARE(window.focusWidget(), select);
    QCOMPARE(QDir(prints).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).join(" "),
             inTheWay + " job.gcode");
#ifdef Q_OS_WIN
    held.release();
#endif
    if (blocker != "folder")
        QCOMPARE(testenv::readFile(earlierOutput), earlier);
    if (blocker == "folder")
        QVERIFY(QDir().rmdir(output));
    if (blocker == "shortcut")
        QVERIFY(QFile::remove(prints + inTheWay));
    convert->click();
    QTRY_COMPARE_WITH_TIMEOUT(convert->text(), QString("reSwitch"), 60000);
    QVERIFY(testenv::withoutPrinterTime(browser->toPlainText()).endsWith("\njob.gcode   ===>  ZV_job.gcode"));
    QVERIFY(testenv::readFile(output).startsWith("; Created by Zelvatrin"));
    mythread.wait();
}

// Only notices are bold, also after the user selected the whole pane (as for a copy) while a
// foreign file's bold verdict stood last: the next file's report and its conversion are plain.
void TestWindowConversion::newParagraphsStayPlain()
{
    QTemporaryDir home;
    testenv::windowHome(home);
    const QString prints = home.path() + "/prints/";
    for (const char *name : {"foreign.gcode", "twotone.gcode"})
        QVERIFY(QFile::copy(testenv::fixturePath(QString("ui/") + name), prints + name));
    Marvolund window;
    window.show();
    auto *browser = window.findChild<QTextBrowser *>("textBrowser");
    auto *convert = window.findChild<QPushButton *>("Switch_Btn");
    QString chosen;
    Marvolund::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return chosen; });
    chosen = prints + "foreign.gcode";
    window.findChild<QPushButton *>("Select_Btn")->click();
    const QStringList verdict = boldParagraphs(*browser->document());
    QVERIFY(!verdict.isEmpty());
    QCOMPARE(verdict.last(), browser->document()->lastBlock().text());

    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(browser->textCursor().selectedText().size(), browser->document()->characterCount() - 1);
    chosen = prints + "twotone.gcode";
    window.findChild<QPushButton *>("Select_Btn")->click();
    Marvolund::setFileChooser(nullptr);
    QCOMPARE(boldParagraphs(*browser->document()), QStringList());
    convert->click();
    QTRY_COMPARE_WITH_TIMEOUT(convert->text(), QString("reSwitch"), 60000);
    mythread.wait();
    QVERIFY(testenv::withoutPrinterTime(browser->toPlainText()).endsWith("twotone.gcode   ===>  ZV_twotone.gcode"));
    QCOMPARE(boldParagraphs(*browser->document()), QStringList());

    // A notice after them is bold all the same, and only it.
    QVERIFY(QFile::remove(prints + "twotone.gcode"));
    convert->click();
    QTRY_VERIFY_WITH_TIMEOUT(!convert->isVisible(), 60000);
    mythread.wait();
    QCOMPARE(boldParagraphs(*browser->document()), QStringList({"I can't read the file twotone.gcode."}));
}

// A profile with a standby temperature: the file gets the plan's lines, the pane says what the
// plan did after the printer's time, and a second conversion says it again.
void TestWindowConversion::idleNozzleFromTheProfile()
{
    QTemporaryDir home;
    const QString documents = testenv::freshDocuments(home);
    const QString prints = home.path() + "/prints/";
    QVERIFY(QDir().mkdir(prints));
    QVERIFY(QDir().mkdir(documents + "/Zelvatrin"));
    QVERIFY(testenv::writeFile(documents + "/Zelvatrin/ZV_CACHE", "Default: Idle.ini\nLastfile: "));
    QVERIFY(testenv::writeFile(documents + "/Zelvatrin/Idle.ini",
                               "Xwidth:300\nYwidth:200\nStandby:170\n\nStart.gcode\nG28\n\nEnd.gcode\nM84\n"));
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), prints + "twotone.gcode"));

    Marvolund window;
    window.show();
    selectThroughChooser(window, prints + "twotone.gcode");
    auto *convert = window.findChild<QPushButton *>("Switch_Btn");
    const QString planLine = "Idle nozzle at 170 °C: T0 stays hot between its uses, T1 stays hot between its "
                             "uses; of the heating, 0 s falls at tool changes.";
    for (int run = 0; run < 2; ++run) {
        convert->click();
        QTRY_COMPARE_WITH_TIMEOUT(convert->isEnabled(), true, 60000);
        mythread.wait();
        const QStringList pane = window.findChild<QTextBrowser *>("textBrowser")->toPlainText().split('\n');
        QCOMPARE(pane.count(planLine), run + 1);
        QVERIFY(pane.at(pane.lastIndexOf(planLine) - 1).startsWith("On Idle: about "));
    }
    const QByteArray output = testenv::readFile(prints + "ZV_twotone.gcode");
    QVERIFY(output.contains("\nM104 T0 S0 ; off after its last use\nT1\n"));
    QVERIFY(output.contains("\nM104 T1 S0 ; off after its last use\nG1 F1200 Z"));
    // Both nozzles heat fast enough for the default preheat: nothing bold.
    QVERIFY(boldParagraphs(*window.findChild<QTextBrowser *>("textBrowser")->document()).isEmpty());
}

ZV_TEST_MAIN(TestWindowConversion)
#include "tst_windowconversion.moc"
