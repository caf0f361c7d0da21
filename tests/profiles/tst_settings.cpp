/*
 * Drives the Settings dialog the way a user would and checks three things that must agree
 * afterwards: the widgets, the global record `converter`, and the files in the config folder, byte
 * for byte. Each test starts from a new temporary folder holding the default profile and a cache
 * file that names it. A test then writes further profiles, opens the dialog, works it through Form
 * and retype(), and has an Answerer waiting before any click that may raise a question box.
 * Because the record outlives a single test, init() must set it up again each time. The window is
 * followed through a guarded pointer, since it deletes itself when closed.
 */
#include "testenvironment.h"

#include "core/record/configfolder.h"
#include "core/record/converter.h"
#include "profiles/addini.h"
#include "profiles/settings.h"
#include "profiles/settingstexts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// The profile that init() creates for each test. Its list entry is the name without the suffix,
// "Zorpek_3D_Printer", which is the one entry the tests expect Delete to be disabled for.
const QString defaultFile = QStringLiteral("Zorpek_3D_Printer.ini");
const QString lastFile = QStringLiteral("C:/prints/cube.gcode");

// Builds the expected or planted content of a profile without plan values. No line feed follows
// `end`, so a caller that expects one must pass it: "M84" ends the file right after the 4, "M84\n"
// ends it with an empty line. `start` may itself hold several lines.
QByteArray profileBytes(const QByteArray &x, const QByteArray &y, const QByteArray &start,
                        const QByteArray &end)
{
    return "Xwidth:" + x + "\nYwidth:" + y + "\n\nStart.gcode\n" + start + "\nEnd.gcode\n" + end;
}

// Gives the whole cache file for a current profile: two lines, with no line feed after the second.
// `current` is the file name with its suffix, such as "Bench.ini", not the list entry "Bench".
QByteArray cacheBytes(const QString &current)
{
    return "Default: " + current.toUtf8() + "\nLastfile: " + lastFile.toUtf8();
}

QString text(const char *fixed)
{
    return QString::fromUtf8(fixed);
}

// Collects the dialog's widgets by object name, so renaming one in the form leaves a null pointer
// here. The pointers are plain ones into the dialog's children: once dialogEnded() has returned
// true they dangle, and a test may only look at files and the record from then on.
struct Form
{
    explicit Form(Settings *s)
        : list(s->findChild<QComboBox *>("comboBox"))
        , x(s->findChild<QLineEdit *>("xwidth"))
        , y(s->findChild<QLineEdit *>("ywidth"))
        , start(s->findChild<QTextEdit *>("startgcode"))
        , end(s->findChild<QTextEdit *>("endgcode"))
        , center(s->findChild<QLabel *>("centerMsg"))
        , note(s->findChild<QLabel *>("noteMsg"))
        , save(s->findChild<QPushButton *>("saveBtn"))
        , saveAs(s->findChild<QPushButton *>("saveasBtn"))
        , remove(s->findChild<QPushButton *>("deleteBtn"))
    {
    }

    // The entries in list order, because the order is part of what the tests check. An empty
    // string is a real entry: it stands for a file named just ".ini".
    QStringList entries() const
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        return names;
    }

    // The match is exact and case-sensitive. An unknown name gives index -1, which leaves nothing
    // selected, and choosing the entry that is already current changes no index and so triggers no
    // new load.
    void select(const QString &name) { list->setCurrentIndex(list->findText(name)); }

    QComboBox *list;
    QLineEdit *x, *y;
    QTextEdit *start, *end;
    QLabel *center, *note;
    QPushButton *save, *saveAs, *remove;
};

// Replaces a field's text by typing, as a user does (every keystroke is a user edit).
void retype(QLineEdit *field, const QString &value)
{
    // The old text is selected rather than cleared, so the first accepted key replaces it. If
    // every key is refused the old text remains: "abc" typed over "400" leaves "400".
    field->selectAll();
    if (value.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, value);
}

// Finds the new-profile window among the top-level windows, since the tests hold no pointer to it.
// Gives null when none is showing, and several tests use that to prove that it did not open.
Addini *visibleAddini()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *addini = qobject_cast<Addini *>(w); addini && addini->isVisible())
            return addini;
    }
    return nullptr;
}

// Answers the question box that shows while it lives with the button labelled `answer`, and
// keeps what was asked. A box with no such button gets Cancel, so a test never hangs on one.
class Answerer
{
public:
    explicit Answerer(const QString &answer)
    {
        // A question box runs its own event loop inside the click that raised it, so the test
        // cannot go on until the box is answered. The timer fires inside that nested loop and
        // presses the button from there. An Answerer must therefore exist before the click.
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (!box || !box->isVisible())
                    continue;
                // Keeps the object name with the text, as in "replaceQuestion: A profile named
                // Other already exists. Replace it?". Tests compare the whole list, so a second
                // question or a missing one fails them too.
                asked << box->objectName() + ": " + box->text();
                QAbstractButton *chosen = box->button(QMessageBox::Cancel);
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == answer)
                        chosen = button;
                }
                chosen->click();
            }
        });
        // An interval of 0 fires on each pass of the event loop, so the box is answered as soon as
        // it is up. The timer stops when the Answerer goes out of scope.
        timer.start(0);
    }
    QStringList asked;

private:
    QTimer timer;
};

void deleteClosedWindows()
{
    // The test functions run outside a running event loop, where a deleteLater() would stay
    // pending. Sending the deferred deletions by hand makes a closed window really go, so that its
    // guarded pointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// QtTest runs init() before and cleanup() after every test function and every data row. A function
// named like a test with "_data" added supplies that test's rows, and QFETCH reads them by column
// name, so the names and types in both must match.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Owns the directory in which the test's files live. Replacing it in init() removes the
    // previous test's directory with its contents.
    std::unique_ptr<QTemporaryDir> home;
    // The config folder's path. File names are appended to it directly, so it has to end with a
    // separator.
    QString folder;
    // Guarded because the dialog deletes itself after closing. Null means that it is gone, which
    // dialogEnded() and cleanup() rely on.
    QPointer<Settings> dialog;

    // A failing QVERIFY returns from this helper only. The test is marked as failed, but its
    // remaining lines still run.
    void writeProfile(const QString &fileName, const QByteArray &bytes)
    {
        QVERIFY(testenv::writeFile(folder + fileName, bytes));
    }
    QByteArray fileBytes(const QString &fileName) const { return testenv::readFile(folder + fileName); }
    // Includes folders and hidden files, so that a stray entry of either kind shows up in a
    // before-and-after comparison.
    QStringList folderFiles() const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    // What the main window's settings button does.
    Settings *openSettings()
    {
        converter.loadCache();
        return showSettings();
    }
    // Shows the dialog for the record as it stands, without reading the cache. The object is not
    // owned here: it goes when closed, or in cleanup() if the test leaves it open.
    Settings *showSettings()
    {
        dialog = new Settings;
        dialog->fillProfileList();
        dialog->show();
        return dialog;
    }
    // A Save or a new name ends the dialog; it is deleted once the event queue runs.
    bool dialogEnded()
    {
        // A dialog that is still visible has not ended. Otherwise the pending deletion is carried
        // out, and only a null pointer counts, so a dialog that was merely hidden also gives
        // false.
        if (dialog && dialog->isVisible())
            return false;
        deleteClosedWindows();
        return dialog.isNull();
    }

private slots:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        // The documents location is set up before the config folder's path is asked for, and the
        // folder is created after that, because the cache and profile written below need it to
        // exist.
        testenv::freshDocuments(*home);
        folder = configFolderPath();
        QVERIFY(QDir().mkpath(folder));
        // A first start: the cache file and the default profile, then the current profile.
        converter.profilename = defaultFile;
        // Becomes the "Lastfile:" line of the cache. As every expected cache content carries this
        // same path, a save or delete that lost the last file would fail the comparison.
        converter.inputfile = lastFile;
        converter.saveCache(converter.profilename, false);
        converter.writeProfile(false);
        converter.loadCache();
        // Confirms the starting point: the default is current, in the exact bytes that the later
        // comparisons build on.
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
    }

    void cleanup()
    {
        // Harmless when the dialog has already gone, as the guarded pointer is then null. A test
        // that stopped at a failed check leaves its dialog open, and this keeps it out of the next
        // test.
        delete dialog;
        deleteClosedWindows();
        // visibleAddini() takes the first such window it meets, so one left over from this test
        // would be mistaken for the next test's own.
        QVERIFY(!visibleAddini());
    }

    void windowSetup()
    {
        Settings *s = openSettings();
        Form f(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("Settings  |  Zelvatrin"));
        QVERIFY(s->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(s->windowFlags() & (Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint)));
        QVERIFY(s->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!s->testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(!s->isModal());
        QVERIFY(f.x->validator());
        // Compares the pointers: both width fields share a single validator object, so they cannot
        // differ in what they accept.
        QCOMPARE(f.y->validator(), f.x->validator());

        // The focus chain is a ring through all widgets of the window. The walk starts at the
        // list, notes only the widgets named here, in the order met, and stops when it is back at
        // the list. Other widgets in between do not matter.
        const QList<QWidget *> tabOrder{f.list, f.x, f.y, f.start, f.end, f.save, f.saveAs, f.remove};
        QList<QWidget *> seen;
        QWidget *w = f.list;
        do {
            if (tabOrder.contains(w) && !seen.contains(w))
                seen << w;
            w = w->nextInFocusChain();
        } while (w != f.list);
        QCOMPARE(seen, tabOrder);
    }

    void showPlate_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("center");
        QTest::addColumn<QString>("advice");

        const QString more = text(settingstexts::plateMoreAdvice);
        const QString xLess = text(settingstexts::xLessAdvice);
        const QString less = text(settingstexts::plateLessAdvice);
        const QString yLess = text(settingstexts::yLessAdvice);
        const QString whole = text(settingstexts::wholeWidthAdvice);
        // The centre is half of each width in whole numbers, cut toward zero: 301 gives 150, 153
        // gives 76 and -301 gives -150. Text that is no whole number counts as 0, so "400.5" gives
        // 0 and not 200.
        QTest::newRow("400 by 400") << "400" << "400" << "(200,200)" << more;
        QTest::newRow("200 by 200") << "200" << "200" << "(100,100)" << xLess;
        QTest::newRow("200 by 100") << "200" << "100" << "(100,50)" << less;
        QTest::newRow("300 by 100") << "300" << "100" << "(150,50)" << yLess;
        QTest::newRow("286 by 154") << "286" << "154" << "(143,77)" << more;
        QTest::newRow("odd width halves truncated") << "301" << "400" << "(150,200)" << more;
        // These rows pin where the advice changes. With y at 153, x 284 gets the X advice and x
        // 285 the Y advice. 285 by 400 and 400 by 153 still get the Y advice, while 286 by 154
        // above gets the one for larger plates.
        QTest::newRow("x 284 with y 153") << "284" << "153" << "(142,76)" << xLess;
        QTest::newRow("x 285 with y 152") << "285" << "152" << "(142,76)" << yLess;
        QTest::newRow("x 285 with y 153") << "285" << "153" << "(142,76)" << yLess;
        QTest::newRow("x 285 with y above 153") << "285" << "400" << "(142,200)" << yLess;
        QTest::newRow("y 153 with x above 285") << "400" << "153" << "(200,76)" << yLess;
        QTest::newRow("letters count as 0") << "abc" << "400" << "(0,200)" << whole;
        QTest::newRow("negative width is signed") << "-301" << "400" << "(-150,200)" << whole;
        QTest::newRow("decimal width") << "400.5" << "400" << "(0,200)" << whole;
        QTest::newRow("zero width") << "400" << "0" << "(200,0)" << whole;
    }

    // Each plate is shown once as read from a hand-edited profile file and, where the field
    // takes it as typed, once as typed.
    void showPlate()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, center);
        QFETCH(QString, advice);
        const QString centerText = "Print center is " + center;

        writeProfile("Plate.ini", profileBytes(x.toUtf8(), y.toUtf8(), "G28", "M84"));
        // Set in the record only, while the cache still names the default profile. That is why
        // showSettings() is used here and not openSettings().
        converter.profilename = "Plate.ini";
        Form f(showSettings());
        QCOMPARE(f.list->currentText(), QStringLiteral("Plate"));
        QCOMPARE(f.x->text(), x);
        QCOMPARE(f.y->text(), y);
        QCOMPARE(f.center->text(), centerText);
        QCOMPARE(f.note->text(), advice);

        // Rows with letters, a sign or a point end after the first half, because the fields would
        // not take those keys as typed.
        const auto typable = [](const QString &width) {
            return std::all_of(width.begin(), width.end(), [](QChar c) { return c.isDigit(); });
        };
        if (!typable(x) || !typable(y))
            return;
        // Moves both fields off their values first, so that the centre and advice checked at the
        // end must come from the typing and not from the load. Half of 1 is cut to 0, hence (0,0).
        retype(f.x, "1");
        retype(f.y, "1");
        QCOMPARE(f.center->text(), QStringLiteral("Print center is (0,0)"));
        retype(f.y, y);
        retype(f.x, x);
        QCOMPARE(f.x->text(), x);
        QCOMPARE(f.y->text(), y);
        QCOMPARE(f.center->text(), centerText);
        QCOMPARE(f.note->text(), advice);
    }

    void typingWidths_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("center");
        QTest::addColumn<bool>("refused");

        // Each row types over a field holding 400. Refused keys drop out one by one and the others
        // stay: "-5" becomes 5 with centre 2, "300.5" becomes 3005 with centre 1502, and "12345"
        // stops at four digits, 1234, with centre 617.
        QTest::newRow("letters over the width") << "xwidth" << "abc" << "400" << "(200,200)" << true;
        QTest::newRow("a minus") << "xwidth" << "-5" << "5" << "(2,200)" << true;
        QTest::newRow("a point") << "ywidth" << "300.5" << "3005" << "(200,1502)" << true;
        QTest::newRow("a fifth digit") << "ywidth" << "12345" << "1234" << "(200,617)" << true;
        QTest::newRow("whole millimetres") << "xwidth" << "350" << "350" << "(175,200)" << false;
    }

    // The width fields refuse what is no whole number as it is typed and say why in the tip of
    // the main window's fields, so the print centre never shows a width that Save refuses.
    void typingWidths()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        QFETCH(QString, center);
        QFETCH(bool, refused);

        Settings *s = openSettings();
        // A widget gets the keyboard focus only in an active window, so the focus is set after
        // waiting for that.
        QVERIFY(QTest::qWaitForWindowActive(s));
        auto *edit = s->findChild<QLineEdit *>(field);
        edit->setFocus();
        retype(edit, keys);
        Form f(s);
        QCOMPARE(edit->text(), result);
        QCOMPARE(f.center->text(), "Print center is " + center);
        const QString label = field == "xwidth" ? "X width" : "Y width";
        // The tip stays after later keys are accepted: in "300.5" the 5 follows the refused point,
        // and the tip is still there. Without a refusal it is empty.
        QCOMPARE(edit->toolTip(),
                 refused ? "That does not fit " + label + ": give whole millimetres in digits, such as 300." : QString());
    }

    // Typing a width changes the plate only: the user's unsaved block edits stay, and so
    // does the cursor in the width field.
    void widthEditKeepsBlocks()
    {
        Form f(openSettings());
        f.start->setPlainText("G28 mine");
        f.end->setPlainText("M84 mine");
        // The cursor stands after the 4 of "400", so typing 5 gives "4500" with the cursor at 2.
        // If the edit made the dialog fill its fields again, the cursor would jump and the two
        // blocks would lose their text.
        f.x->setCursorPosition(1);
        QTest::keyClick(f.x, Qt::Key_5);
        QCOMPARE(f.x->text(), QStringLiteral("4500"));
        QCOMPARE(f.x->cursorPosition(), 2);
        retype(f.y, "200");
        QCOMPARE(f.center->text(), QStringLiteral("Print center is (2250,100)"));
        QCOMPARE(f.start->toPlainText(), QStringLiteral("G28 mine"));
        QCOMPARE(f.end->toPlainText(), QStringLiteral("M84 mine"));
        // Typing changes the form only. The record keeps the loaded 400 until a save.
        QCOMPARE(converter.xwidth, QStringLiteral("400"));
    }

    void listing()
    {
        // Pads the Start block with letters until the file has exactly `size` bytes. The unpadded
        // profile takes 51, so 60 adds nine, and `size` must not be below 51.
        auto sized = [this](const QString &fileName, int size) {
            QByteArray bytes = profileBytes("300", "200", "; ", "M84");
            bytes.insert(bytes.indexOf("; ") + 2, QByteArray(size - bytes.size(), 'p'));
            writeProfile(fileName, bytes);
        };
        sized("Big.ini", 900);     // the default profile is 445 bytes
        sized("Small.ini", 60);
        sized("a.b.ini", 100);
        sized(".hidden.ini", 150);
        sized(".ini", 200);
        sized("x.INI", 80);
        sized("notes.txt", 90);
        sized("Big.ini.bak", 70);
        // Passes where the system cannot make symbolic links. Where it can, the link must exist,
        // so that its absence from the list below means something.
        QVERIFY(testenv::makeSymbolicLink(folder + "Small.ini", folder + "link.ini") || !testenv::makesSymbolicLinks());
        QVERIFY(QDir().mkpath(folder + "folder.ini"));
        // Files the store would refuse to load are not offered (names that Windows refuses
        // cannot be in a folder there).
#ifndef Q_OS_WIN
        sized("Ques?.ini", 110);
        sized("Back\\slash.ini", 120);
        sized("NUL.ini", 130);
#endif
        // The length is given because a plain literal would end at the zero byte, and the file
        // would then be an ordinary profile.
        writeProfile("Binary.ini", profileBytes("300", "200", QByteArray("G28\0", 4), "M84"));
        // The Start block alone is 1048576 bytes, and the other lines add 49.
        writeProfile("Huge.ini", profileBytes("300", "200", QByteArray(1024 * 1024, 'G'), "M84"));

        Form f(openSettings());
        // The order is by file size, not by name: 60, 100, 150, 200, 445 and 900 bytes. Only the
        // last ".ini" is cut off, so "a.b.ini" shows as "a.b" and ".ini" as an empty entry.
        // "x.INI" is missing because the suffix is matched in lower case only.
        QCOMPARE(f.entries(), QStringList({"Small", "a.b", ".hidden", "", "Zorpek_3D_Printer", "Big"}));
        QCOMPARE(f.list->currentText(), QStringLiteral("Zorpek_3D_Printer"));
    }

    void selection_data()
    {
        QTest::addColumn<QString>("profilename");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("deletable");

        // The loaded Start block: the default's lines after its marker, each with a line feed.
        const QString defaultStart = Converter::defaultStartBlock().section('\n', 1) + '\n';
        QTest::newRow("default profile") << defaultFile << "Zorpek_3D_Printer" << "400"
                                         << defaultStart << false;
        QTest::newRow("current profile other than the default")
            << "Bench.ini" << "Bench" << "300" << "G28 bench\n; a longer start block\n" << true;
        // When no entry matches the current name, the first one is selected. That is Small: its 58
        // bytes put it before Bench with 81 and the default with 445. "bench.ini" ends there too,
        // since names are compared with their case.
        QTest::newRow("no listed profile of that name") << "Gone.ini" << "Small" << "100"
                                                        << "G28 small\n" << true;
        QTest::newRow("name in other case") << "bench.ini" << "Small" << "100" << "G28 small\n"
                                            << true;
    }

    // Whatever is selected is loaded into the record; the current profile's name and the
    // cache file stay as they were.
    void selection()
    {
        QFETCH(QString, profilename);
        QFETCH(QString, selected);
        QFETCH(QString, x);
        QFETCH(QString, start);
        QFETCH(bool, deletable);

        writeProfile("Small.ini", profileBytes("100", "100", "G28 small", "M84"));
        writeProfile("Bench.ini", profileBytes("300", "200", "G28 bench\n; a longer start block", "M84"));
        converter.profilename = profilename;
        Form f(showSettings());

        // The expected blocks end in a line feed that the planted files lack: loading adds one
        // after the last line.
        QCOMPARE(f.list->currentText(), selected);
        QCOMPARE(converter.xwidth, x);
        QCOMPARE(converter.startgcode, start);
        QCOMPARE(f.x->text(), x);
        QCOMPARE(f.start->toPlainText(), converter.startgcode);
        QCOMPARE(f.remove->isEnabled(), deletable);
        QCOMPARE(converter.profilename, profilename);
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
    }

    // Each profile shows its own plan values (none for a profile without them), and the typed
    // ones are saved before its Start block; the fields take plain digits only.
    void standbyFields()
    {
        // Has no End block on purpose, so a profile that stops after its Start block must still
        // load its plan values.
        writeProfile("Bench.ini", "Xwidth:300\nYwidth:200\nStandby:150\nPreheat:45\n\nStart.gcode\nG28\n");
        writeProfile("Plain.ini", profileBytes("300", "200", "G28", "M84"));
        Settings *settings = openSettings();
        Form f(settings);
        auto *standby = settings->findChild<QLineEdit *>("standbytemp");
        auto *preheat = settings->findChild<QLineEdit *>("preheattime");
        f.select("Bench");
        QCOMPARE(standby->text(), QStringLiteral("150"));
        QCOMPARE(preheat->text(), QStringLiteral("45"));
        f.select("Plain");
        // Selecting Plain has to empty both fields. Otherwise Bench's 150 and 45 would stay on
        // show and be saved into Plain.
        QCOMPARE(standby->text(), QString());
        QCOMPARE(preheat->text(), QString());
        // The letter is dropped, which leaves 170, and the fourth digit of 4000 is refused, which
        // leaves 400.
        retype(standby, "17o0");
        retype(preheat, "4000");
        QCOMPARE(standby->text(), QStringLiteral("170"));
        QCOMPARE(preheat->text(), QStringLiteral("400"));
        QTest::mouseClick(f.save, Qt::LeftButton);

        QVERIFY(dialogEnded());
        // The blocks were not edited, yet each has gained a line feed: loading added it, the form
        // showed it, and saving wrote what the form showed. Hence the empty line before
        // "End.gcode" and the feed after M84.
        QCOMPARE(fileBytes("Plain.ini"),
                 "Xwidth:300\nYwidth:200\nStandby:170\nPreheat:400\n\nStart.gcode\nG28\n\nEnd.gcode\nM84\n");
        QCOMPARE(converter.standbytemp, QStringLiteral("170"));
    }

    // The idle nozzle's explanation wraps over several lines; it is shown whole when the
    // window opens.
    void standbyNoteWhole()
    {
        Settings *settings = openSettings();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        auto *note = settings->findChild<QLabel *>("standbyNote");
        // heightForWidth() gives the height that the wrapped text needs at the label's present
        // width. A lower label would cut off the last lines.
        QVERIFY2(note->height() >= note->heightForWidth(note->width()),
                 qPrintable(QStringLiteral("%1 px of the %2 it needs").arg(note->height()).arg(note->heightForWidth(note->width()))));
    }
    void save_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("default profile") << "Zorpek_3D_Printer";
        QTest::newRow("another profile") << "Bench";
    }

    // The form goes into the selected profile's file; a Start block whose first line looks
    // like markup comes back unchanged.
    void save()
    {
        QFETCH(QString, name);
        const QString fileName = name + ".ini";
        writeProfile("Bench.ini", profileBytes("300", "200", "G28 bench", "M84 bench"));
        // In the Bench row this replaces the file written just above. In the default row it
        // replaces the default profile, and Bench is merely a second entry.
        writeProfile(fileName, profileBytes("300", "200", "M117 <b>Go</b> &lt;\nG28", "M84 old"));
        Form f(openSettings());
        f.select(name);
        retype(f.x, "350");
        retype(f.y, "250");
        // The loaded text already ends in a line feed, so the added one makes an empty line. The
        // file must keep that line, though loading it into the record drops it.
        f.start->setPlainText(f.start->toPlainText() + "\nM117 GLUE TEST");
        f.end->setPlainText("M84\n");
        QTest::mouseClick(f.save, Qt::LeftButton);

        QVERIFY(dialogEnded());
        QCOMPARE(fileBytes(fileName),
                 profileBytes("350", "250", "M117 <b>Go</b> &lt;\nG28\n\nM117 GLUE TEST", "M84\n"));
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(fileName));
        QCOMPARE(converter.profilename, fileName);
        // What loading the saved file gives: the empty line gone, a line feed after the last line.
        QCOMPARE(converter.xwidth, QStringLiteral("350"));
        QCOMPARE(converter.startgcode, QStringLiteral("M117 <b>Go</b> &lt;\nG28\nM117 GLUE TEST\n"));
        QCOMPARE(converter.endgcode, QStringLiteral("M84\n"));
    }

    void saveRefusesWidths_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<bool>("asNew");

        QTest::newRow("decimal x, save") << "400.5" << "400" << false;
        QTest::newRow("zero y, save") << "400" << "0" << false;
        // QString::toInt() would accept this blank, and the plus sign in the last row too.
        // Refusing them means that the check on saving is stricter than a plain conversion to a
        // number.
        QTest::newRow("blank before x, save") << " 400" << "400" << false;
        QTest::newRow("letters in y, save") << "400" << "4oo" << false;
        QTest::newRow("negative x, save as") << "-5" << "400" << true;
        QTest::newRow("empty y, save as") << "400" << "" << true;
        QTest::newRow("sign before y, save as") << "400" << "+400" << true;
    }

    void saveRefusesWidths()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(bool, asNew);
        const QByteArray before = fileBytes(defaultFile);
        const QStringList filesBefore = folderFiles();

        // As a hand-edited profile shows them: typed, the fields refuse most of them.
        Form f(openSettings());
        // setText() does not ask the validator, which is how these values get into the fields at
        // all.
        f.x->setText(x);
        f.y->setText(y);
        QTest::mouseClick(asNew ? f.saveAs : f.save, Qt::LeftButton);

        QCOMPARE(f.note->text(), text(settingstexts::wholeWidthRefusal));
        QVERIFY(dialog && dialog->isVisible());
        // With Save as, the widths are checked before a name is asked for, so the new-profile
        // window must not have opened.
        QVERIFY(!visibleAddini());
        QCOMPARE(folderFiles(), filesBefore);
        QCOMPARE(fileBytes(defaultFile), before);
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
        QCOMPARE(converter.profilename, defaultFile);
        QCOMPARE(converter.xwidth, QStringLiteral("400"));
        QCOMPARE(converter.ywidth, QStringLiteral("400"));
    }

    // The new-profile window opens over Settings, moved anywhere on the screen, and shows the
    // whole of what to type.
    void newProfileWindowOverSettings_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("near the screen's corner") << QPoint(10, 10);
        QTest::newRow("farther in") << QPoint(500, 300);
    }

    void newProfileWindowOverSettings()
    {
        QFETCH(QPoint, at);
        Form f(openSettings());
        dialog->move(at);
        QTest::mouseClick(f.saveAs, Qt::LeftButton);
        Addini *addini = visibleAddini();
        QVERIFY(addini);
        // Only the centre of the new window has to lie within the Settings frame, so its edges may
        // reach beyond it.
        QVERIFY(dialog->frameGeometry().contains(addini->geometry().center()));
        QCOMPARE(addini->placeholderText(), text(settingstexts::newPrinterPlaceholder));
        // Measures the placeholder in the field's own font and leaves 8 pixels for the edges, so
        // that the text is not cut off.
        QVERIFY(addini->fontMetrics().horizontalAdvance(addini->placeholderText()) < addini->width() - 8);
        addini->close();
    }

    void saveAs_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");   // to the question, when one is expected
        QTest::addColumn<QString>("question"); // what it asks, empty for none
        QTest::addColumn<QString>("saved");    // the file written, empty for none
        QTest::addColumn<QString>("hint");     // what the new-profile window says when it refuses
        QTest::addColumn<QString>("refusal");  // what Settings says to that name sent directly

        const QString replaceOther = "replaceQuestion: A profile named Other already exists. Replace it?";
        const QString needed = text(settingstexts::nameNeededHint);
        const QString neededRefusal = text(settingstexts::nameNeededRefusal);
        QTest::newRow("good name") << "Bench" << "" << "" << "Bench.ini" << "" << "";
        QTest::newRow("suffix typed") << "Bench.ini" << "" << "" << "Bench.ini" << "" << "";
        // Only a lower-case ".ini" counts as a suffix already typed. "Bench.INI" is taken as a
        // bare name and gets its own suffix.
        QTest::newRow("suffix in capitals") << "Bench.INI" << "" << "" << "Bench.INI.ini" << "" << "";
        QTest::newRow("blanks around a good name") << "  Bench  " << "" << "" << "Bench.ini" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "" << needed << neededRefusal;
        QTest::newRow("blanks") << "   " << "" << "" << "" << needed << neededRefusal;
        QTest::newRow("unsafe name") << "../outside" << "" << "" << ""
                                     << text(settingstexts::unsafeNameHint)
                                     << text(settingstexts::unsafeNameRefusal);
        QTest::newRow("existing name, Cancel") << "Other" << "Cancel" << replaceOther << "" << "" << "";
        QTest::newRow("existing name with suffix, Cancel")
            << "Other.ini" << "Cancel" << replaceOther << "" << "" << "";
        QTest::newRow("existing name, Replace") << "Other" << "Replace" << replaceOther << "Other.ini"
                                                << "" << "";
        QTest::newRow("existing name with suffix and blanks, Replace")
            << " Other.ini " << "Replace" << replaceOther << "Other.ini" << "" << "";
        QTest::newRow("default name, Replace")
            << "Zorpek_3D_Printer" << "Replace"
            << "replaceQuestion: A profile named Zorpek_3D_Printer already exists. Replace it?"
            << defaultFile << "" << "";
    }

    // Enter in the new-profile window saves, asks first, or refuses and stays open with the text.
    void saveAs()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        QFETCH(QString, saved);
        QFETCH(QString, hint);
        QFETCH(QString, refusal);
        const QByteArray other = profileBytes("100", "100", "G28 other", "M84 other");
        writeProfile("Other.ini", other);
        const QByteArray defaultBefore = fileBytes(defaultFile);
        // The names expected afterwards: those there now plus the one saved. An empty `saved` is
        // taken out again, a replaced file is counted once, and sorting puts the appended name
        // where the folder listing has it.
        QStringList expectedFiles = folderFiles() << saved;
        expectedFiles.removeAll(QString());
        expectedFiles.removeDuplicates();
        expectedFiles.sort();

        Form f(openSettings());
        retype(f.x, "350");
        f.start->setPlainText("G28 saved\n\nM117 last");
        f.end->setPlainText("M84 saved");
        QTest::mouseClick(f.saveAs, Qt::LeftButton);
        Addini *addini = visibleAddini();
        QVERIFY(addini);
        QCOMPARE(addini->text(), QString());
        QTest::keyClicks(addini, typed);
        {
            // The scope ends the Answerer once the question is dealt with. For rows without a
            // question its list must stay empty.
            Answerer answerer(answer);
            QTest::keyClick(addini, Qt::Key_Return);
            QCOMPARE(answerer.asked, question.isEmpty() ? QStringList() : QStringList(question));
        }

        QCOMPARE(folderFiles(), expectedFiles);
        if (!saved.isEmpty()) {
            QVERIFY(!addini->isVisible());
            QVERIFY(dialogEnded());
            // The Y width was not typed, so it is the default's 400. The empty line stays in the
            // file, while the record below, which matches a fresh load, has lost it.
            QCOMPARE(fileBytes(saved), profileBytes("350", "400", "G28 saved\n\nM117 last", "M84 saved"));
            QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(saved));
            QCOMPARE(converter.profilename, saved);
            QCOMPARE(converter.startgcode, QStringLiteral("G28 saved\nM117 last\n"));
            QCOMPARE(converter.endgcode, QStringLiteral("M84 saved\n"));
            return;
        }
        QVERIFY(addini->isVisible());
        // The text stays exactly as typed, blanks included, so that the user can correct it.
        QCOMPARE(addini->text(), typed);
        QCOMPARE(addini->toolTip(), hint);
        QVERIFY(dialog && dialog->isVisible());
        if (!refusal.isEmpty()) {
            addini->close();
            // Sends the name past the window's own check. Settings has to refuse a bad name by
            // itself as well, and says so in its note.
            emit addini->havenameit_signal(typed);
            QCOMPARE(f.note->text(), refusal);
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(folderFiles(), expectedFiles);
        }
        QCOMPARE(fileBytes("Other.ini"), other);
        QCOMPARE(fileBytes(defaultFile), defaultBefore);
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
        QCOMPARE(converter.profilename, defaultFile);
        QCOMPARE(converter.xwidth, QStringLiteral("400"));
        // The folder above must still hold nothing but the config folder, which shows that
        // "../outside" did not write a file there.
        QCOMPARE(QDir(folder + "..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"Zelvatrin"}));
    }

    void saveFails_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("asNew");
        QTest::addColumn<QString>("note");
        // Tells the two kinds of failure apart. When only the cache cannot be written, the profile
        // file has already been saved and the record names it as current, but the dialog still
        // stays open.
        QTest::addColumn<bool>("profileWritten");

        const QString notWritten = text(settingstexts::saveFailedPrefix) + "Bench.ini"
                                   + text(settingstexts::saveFailedSuffix);
        QTest::newRow("profile file is a folder, save as")
            << "profile folder" << true << notWritten << false;
        QTest::newRow("start block too large to load again, save")
            << "large block" << false << notWritten << false;
        QTest::newRow("cache file is a folder, save")
            << "cache folder" << false << text(settingstexts::cacheFailed) << true;
        QTest::newRow("blank entry of a file named .ini, save")
            << "blank entry" << false << text(settingstexts::nameNeededRefusal) << false;
    }

    // Settings closes only when the profile was saved and made current; otherwise it stays
    // open with the form as it was and says what failed.
    void saveFails()
    {
        QFETCH(QString, fault);
        QFETCH(bool, asNew);
        QFETCH(QString, note);
        QFETCH(bool, profileWritten);
        const QByteArray bench = profileBytes("300", "200", "G28 bench", "M84 bench");
        writeProfile("Bench.ini", bench);
        writeProfile(".ini", profileBytes("300", "200", "G28 blank", "M84 blank"));
        if (fault == "cache folder") {
            QVERIFY(QFile::remove(folder + "ZV_CACHE"));
            // A folder with something in it can neither be removed as an empty one nor replaced by
            // a file, so writing the cache has to fail.
            QVERIFY(QDir().mkpath(folder + "ZV_CACHE/inside"));
        }
        Form f(openSettings());
        f.select(fault == "blank entry" ? "" : "Bench");
        // Done only after the selection: Bench.ini must be a file while the list is filled and its
        // profile loaded, or there would be no entry to select.
        if (fault == "profile folder") {
            QVERIFY(QFile::remove(folder + "Bench.ini"));
            QVERIFY(QDir().mkpath(folder + "Bench.ini/inside"));
        }
        const QString start = fault == "large block" ? QString(1024 * 1024, 'G') : "G28 mine";
        f.start->setPlainText(start);
        retype(f.x, "350");
        // Read with the fault already in place, so the comparison at the end covers just what the
        // attempt to save did.
        const QByteArray before = fileBytes(fault == "blank entry" ? ".ini" : "Bench.ini");

        if (asNew) {
            QTest::mouseClick(f.saveAs, Qt::LeftButton);
            QTest::keyClicks(visibleAddini(), "Bench");
            Answerer answerer("Replace");
            QTest::keyClick(visibleAddini(), Qt::Key_Return);
        } else {
            QTest::mouseClick(f.save, Qt::LeftButton);
        }

        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(f.note->text(), note);
        QCOMPARE(f.x->text(), QStringLiteral("350"));
        QCOMPARE(f.start->toPlainText(), start);
        if (profileWritten) {
            // The End block was not touched and carries the line feed added on loading. The Start
            // block was set without one and is written without one.
            QCOMPARE(fileBytes("Bench.ini"), profileBytes("350", "200", "G28 mine", "M84 bench\n"));
            QCOMPARE(converter.profilename, QStringLiteral("Bench.ini"));
        } else {
            QCOMPARE(fileBytes(fault == "blank entry" ? ".ini" : "Bench.ini"), before);
            QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
            QCOMPARE(converter.profilename, defaultFile);
            // 300 is what selecting the profile loaded. The typed 350 must not reach the record
            // when the save fails.
            QCOMPARE(converter.xwidth, QStringLiteral("300"));
        }
    }

    void deleteProfile_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("shown");   // the entry selected afterwards
        QTest::addColumn<QString>("current"); // in the record and the cache afterwards
        QTest::addColumn<QString>("x");       // the record's X width afterwards

        // The list order follows the file sizes: Other has 52 bytes, Bench 64 and the default 445.
        // After a confirmed deletion the current profile is shown, which is the default when the
        // current one was deleted.
        QTest::newRow("current profile, confirmed")
            << "Bench" << "Delete" << QStringList({"Other", "Zorpek_3D_Printer"}) << "Zorpek_3D_Printer"
            << defaultFile << "400";
        QTest::newRow("current profile, cancelled")
            << "Bench" << "Cancel" << QStringList({"Other", "Bench", "Zorpek_3D_Printer"}) << "Bench"
            << "Bench.ini" << "300";
        QTest::newRow("another profile, confirmed")
            << "Other" << "Delete" << QStringList({"Bench", "Zorpek_3D_Printer"}) << "Bench" << "Bench.ini"
            << "300";
    }

    // Delete asks first; the current profile's place goes to the default at once, in the
    // record and in the cache, and another profile's deletion leaves the current one current.
    void deleteProfile()
    {
        QFETCH(QString, selected);
        QFETCH(QString, answer);
        QFETCH(QStringList, entries);
        QFETCH(QString, shown);
        QFETCH(QString, current);
        QFETCH(QString, x);
        writeProfile("Bench.ini", profileBytes("300", "200", "G28 bench", "M84 bench"));
        writeProfile("Other.ini", profileBytes("100", "100", "G28", "M84"));
        // Written before the dialog opens, so that openSettings() finds Bench as the current
        // profile in the cache.
        converter.saveCache("Bench.ini", true);
        Form f(openSettings());
        QCOMPARE(f.list->currentText(), QStringLiteral("Bench"));
        f.select(selected);
        QVERIFY(f.remove->isEnabled());

        {
            Answerer answerer(answer);
            QTest::mouseClick(f.remove, Qt::LeftButton);
            QCOMPARE(answerer.asked,
                     QStringList("deleteQuestion: Delete the profile " + selected + "? This cannot be undone."));
        }

        // Anything but "Delete" must leave the file where it was.
        QCOMPARE(QFile::exists(folder + selected + ".ini"), answer != "Delete");
        QCOMPARE(f.entries(), entries);
        QCOMPARE(f.list->currentText(), shown);
        QCOMPARE(f.remove->isEnabled(), shown != "Zorpek_3D_Printer");
        QCOMPARE(converter.profilename, current);
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(current));
        QCOMPARE(converter.xwidth, x);
        // The form must show the profile that the record now holds, not the values of the deleted
        // one.
        QCOMPARE(f.x->text(), converter.xwidth);
        QVERIFY(dialog && dialog->isVisible());
    }

    void deleteWhatCannotBeRemoved_data()
    {
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::newRow("a folder in its place stays listed") << true;
        QTest::newRow("a file gone already counts as deleted") << false;
    }

    void deleteWhatCannotBeRemoved()
    {
        QFETCH(bool, folderInItsPlace);
        writeProfile("Bench.ini", profileBytes("300", "200", "G28 bench", "M84 bench"));
        Form f(openSettings());
        f.select("Bench");
        // The file disappears behind the dialog's back, while its entry is still selected.
        QVERIFY(QFile::remove(folder + "Bench.ini"));
        if (folderInItsPlace)
            QVERIFY(QDir().mkpath(folder + "Bench.ini/inside"));

        {
            Answerer answerer("Delete");
            QTest::mouseClick(f.remove, Qt::LeftButton);
        }

        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
        if (folderInItsPlace) {
            const QString reason = text(settingstexts::deleteFailedPrefix) + "Bench.ini"
                                   + text(settingstexts::deleteFailedSeparator);
            // What follows the separator is the cause and varies with the system, so the test asks
            // only that there is some text after the fixed part.
            QVERIFY2(f.note->text().startsWith(reason) && f.note->text().size() > reason.size(),
                     qPrintable(f.note->text()));
            // A folder is not offered when the list is filled, as listing() shows. The entry can
            // only still be here because a failed deletion leaves the list alone.
            QCOMPARE(f.entries(), QStringList({"Bench", "Zorpek_3D_Printer"}));
            QCOMPARE(f.list->currentText(), QStringLiteral("Bench"));
            QVERIFY(f.remove->isEnabled());
            QCOMPARE(converter.xwidth, QStringLiteral("300"));
        } else {
            QCOMPARE(f.entries(), QStringList({"Zorpek_3D_Printer"}));
            QCOMPARE(converter.xwidth, QStringLiteral("400"));
        }
    }

    void deleteOnEmptyList()
    {
        // Removes the only profile, which leaves the dialog without an entry, while the record
        // names a profile that has no file.
        QVERIFY(QFile::remove(folder + defaultFile));
        converter.profilename = "Bench.ini";
        const QStringList filesBefore = folderFiles();
        Form f(showSettings());
        QCOMPARE(f.list->count(), 0);

        // No Answerer is waiting here. A question would keep the test from going on, so reaching
        // the next line already shows that none was asked.
        QTest::mouseClick(f.remove, Qt::LeftButton);

        QCOMPARE(converter.profilename, QStringLiteral("Bench.ini"));
        QCOMPARE(folderFiles(), filesBefore);
        QVERIFY(dialog && dialog->isVisible());
    }

    // Closing keeps the selected profile loaded, but nothing is remembered or written.
    void closeWithoutSaving()
    {
        const QByteArray bench = profileBytes("300", "200", "G28 bench", "M84 bench");
        writeProfile("Bench.ini", bench);
        const QByteArray defaultBefore = fileBytes(defaultFile);
        Form f(openSettings());
        f.select("Bench");
        retype(f.x, "999");
        QTest::mouseClick(f.saveAs, Qt::LeftButton);
        // Guarded, because the window is checked again after the dialog has been deleted and must
        // be gone by then too.
        QPointer<Addini> addini = visibleAddini();
        QVERIFY(addini);
        addini->close();

        dialog->close();

        QVERIFY(dialogEnded());
        QVERIFY(addini.isNull());
        QCOMPARE(converter.profilename, defaultFile);
        // Selecting Bench loaded its 300 into the record, and that stays. The typed 999 was never
        // saved and goes with the form.
        QCOMPARE(converter.xwidth, QStringLiteral("300"));
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
        QCOMPARE(fileBytes("Bench.ini"), bench);
        QCOMPARE(fileBytes(defaultFile), defaultBefore);
    }
};

// The class with Q_OBJECT is defined in a source file, so the code that moc generates for it has
// to be included here, after the class.
ZV_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
