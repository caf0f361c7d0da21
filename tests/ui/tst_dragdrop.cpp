/*
 * Sends drag events straight to the widgets of a main window and checks what they did to the
 * window, to the global record `converter` and to the cache file. init() and cleanup() give each
 * data row a home and a window of its own, while the record and the worker thread live on from row
 * to row. Accepted drops are compared with the expected report and fields; refused ones with a
 * snapshot from state(), taken after a file was selected, so that there is something to lose.
 * dragAndDrop() plays a whole drag, except where a conversion has to start in the middle of one.
 */
#include "core/record/converter.h"
#include "core/job/mythread.h"
#include "testenvironment.h"
#include "ui/marvolund.h"

#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTextBrowser>
#include <memory>

// Dropping a file on the main window: one G-code file is scanned as Select would scan it;
// any other single file gets the same verdict; several files, a folder, or anything during a
// conversion, is refused and changes nothing.
class TestDragDrop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dropScansLikeSelect_data();
    void dropScansLikeSelect();
    void refusedDropChangesNothing_data();
    void refusedDropChangesNothing();
    void refusedDuringConversion_data();
    void refusedDuringConversion();
    void textDraggedOntoFieldStaysTheFields();

private:
    // Looks a child up by object name and type together, so a widget renamed or given another
    // class in the window has to be changed here too.
    template<typename T>
    T *widget(const char *name) const { return window->findChild<T *>(QString::fromLatin1(name)); }
    QWidget *target(const QString &name) const;
    QString pane() const { return widget<QTextBrowser>("textBrowser")->toPlainText(); }
    QString cachePath() const { return documents + "/Zelvatrin/ZV_CACHE"; }
    QString prints() const { return home->path() + "/prints/"; }
    QUrl makeEntry(const QString &entry) const;
    void selectTwotone();
    QStringList state() const;

    QTemporaryDir *home = nullptr;
    QString documents;
    Marvolund *window = nullptr;
};

namespace {

// The caller owns the result and must keep it until the last event is handled, because drag events
// hold a bare pointer to it.
QMimeData *filesMime(const QList<QUrl> &urls, bool withText)
{
    auto *mime = new QMimeData;
    mime->setUrls(urls);
    // File managers offer the path as plain text too, which a line edit would take.
    if (withText && !urls.isEmpty())
        mime->setText(urls.first().toString());
    return mime;
}

// `action` is the enter event's until a drop is sent, and the drop's from then on; the move
// event's action is not kept.
struct DragAnswer
{
    bool entered = false;
    bool moved = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Enters, moves over and drops on the middle of `onto`, each step only if the one before was
// accepted, as a real drag goes on only over a target that took it.
DragAnswer dragAndDrop(QWidget *onto, const QMimeData *mime,
                       Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                       Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    const QPoint middle = onto->rect().center();
    DragAnswer answer;
    QDragEnterEvent enter(middle, actions, mime, Qt::LeftButton, keys);
    // A drag event starts out ignored, so one that no widget handles reads as refused.
    // QApplication offers the enter event to `onto` and then to its parents until one accepts, and
    // sends the later events to that widget. This is how a drop on a label or a field can reach
    // the window, and why a move or drop needs an accepted enter before it.
    QApplication::sendEvent(onto, &enter);
    answer.entered = enter.isAccepted();
    answer.action = enter.dropAction();
    if (!answer.entered)
        return answer;
    QDragMoveEvent move(middle, actions, mime, Qt::LeftButton, keys);
    QApplication::sendEvent(onto, &move);
    answer.moved = move.isAccepted();
    if (!answer.moved)
        return answer;
    QDropEvent drop(middle, actions, mime, Qt::LeftButton, keys);
    QApplication::sendEvent(onto, &drop);
    answer.dropped = drop.isAccepted();
    answer.action = drop.dropAction();
    return answer;
}

} // namespace

void TestDragDrop::init()
{
    home = new QTemporaryDir;
    documents = testenv::windowHome(*home);
    // The record is global, so the last row's input would still be set when the new window is
    // built.
    converter.inputfile.clear();
    window = new Marvolund;
}

void TestDragDrop::cleanup()
{
    // A chooser set by a test refers to that test's local variables, which are gone by now, so it
    // must not be left for the next row.
    Marvolund::setFileChooser(nullptr);
    // The worker may still be converting files in this home, so it has to end before the window
    // and the folder go. For a thread that is not running, wait() returns at once.
    mythread.wait();
    delete window;
    delete home;
}

QWidget *TestDragDrop::target(const QString &name) const
{
    return name.isEmpty() ? window : window->findChild<QWidget *>(name);
}

// "dir:" makes a folder, "missing:" names nothing, an address stays as it is; any other
// entry becomes a copy of the MakerBot fixture under that name.
QUrl TestDragDrop::makeEntry(const QString &entry) const
{
    if (entry.contains("://"))
        return QUrl(entry);
    // Splits at the last colon: "dir:folder.gcode" gives the kind "dir" and the name
    // "folder.gcode", and "a.gcode" gives an empty kind and itself as the name. An address has a
    // colon too and would be cut up here, which is why it is returned first. "missing" matches
    // neither branch, so its path comes back with nothing made there.
    const QString kind = entry.section(':', 0, -2);
    const QString path = prints() + entry.section(':', -1);
    if (kind == "dir")
        QDir().mkdir(path);
    else if (kind.isEmpty())
        QFile::copy(testenv::fixturePath("ui/twotone.gcode"), path);
    return QUrl::fromLocalFile(path);
}

void TestDragDrop::selectTwotone()
{
    const QString path = prints() + "selected.gcode";
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), path));
    Marvolund::setFileChooser(
        [&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    // click() runs the connected slots before it returns, so the scan's report can be checked on
    // the next line.
    widget<QPushButton>("Select_Btn")->click();
    QVERIFY(pane().startsWith("You selected is  selected.gcode\n"));
}

// What a drop may change: the pane, the fields, the convert button, the record, the cache.
QStringList TestDragDrop::state() const
{
    // The test never shows the window, so isVisible() would be false for the button in either
    // state; isHidden() tells whether the button itself was hidden. The values go into a list
    // because QCOMPARE then names the first index that differs.
    auto *convert = widget<QPushButton>("Switch_Btn");
    return {pane(),
            widget<QLineEdit>("e0temp")->text(),
            widget<QLineEdit>("e1temp")->text(),
            widget<QLineEdit>("bedtemp")->text(),
            convert->isHidden() ? "hidden" : "shown",
            convert->isEnabled() ? "enabled" : "disabled",
            convert->text(),
            converter.inputfile,
            converter.e0temp,
            converter.e1temp,
            converter.bedtemp,
            converter.leftextrusion,
            converter.printtime,
            QString::number(converter.skiplines),
            QString::fromLocal8Bit(testenv::readFile(cachePath()))};
}

void TestDragDrop::dropScansLikeSelect_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("onto"); // object name; empty: the window itself
    QTest::addColumn<bool>("shiftHeld"); // Shift proposes a move
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("offered");

    const QString makerbot = "Left nozzle extrudes  0.412  grams\n"
                             "Right nozzle extrudes  1.085  grams\n"
                             "Thickness : 0.2\n"
                             "Takes about 1 Hour 2 Mimutes";
    const QString foreign = "I guess it's not from MakerBot Desktop.\n"
                            "Maybe, can be used directly in the ramp1.4 suite.";
    const QString twotone = "ui/twotone.gcode";
    QTest::newRow(".gcode on the window")
        << "twotone.gcode" << twotone << "" << false << makerbot << true;
    QTest::newRow(".g on a label") << "part.g" << twotone << "label_3" << false << makerbot << true;
    QTest::newRow("upper-case .GCO, as the dialog lists it")
        << "PART.GCO" << twotone << "" << false << makerbot << true;
    // A line edit accepts dropped text by itself, and the file is offered as text too. If the
    // field took the drop, its address would end up there and no scan would run.
    QTest::newRow("onto a temperature field")
        << "twotone.gcode" << twotone << "e0temp" << false << makerbot << true;
    QTest::newRow("onto the message pane")
        << "twotone.gcode" << twotone << "textBrowser" << false << makerbot << true;
    QTest::newRow("Shift held: still a copy")
        << "twotone.gcode" << twotone << "" << true << makerbot << true;
    QTest::newRow("another slicer's file gets the scan's verdict")
        << "foreign.gcode" << "ui/foreign.gcode" << "" << false << foreign << false;
    // Not named like G-code: the same verdict as when chosen with Select, not silence.
    QTest::newRow("a picture gets the verdict of Select")
        << "picture.png" << "ui/picture.gcode" << "" << false << "The file picture.png is not a G-code text file." << false;
    QTest::newRow("a text file of another suffix is scanned")
        << "part.gcode.txt" << "ui/foreign.gcode" << "" << false << foreign << false;
}

void TestDragDrop::dropScansLikeSelect()
{
    QFETCH(QString, name);
    QFETCH(QString, fixture);
    QFETCH(QString, onto);
    QFETCH(bool, shiftHeld);
    QFETCH(QString, report);
    QFETCH(bool, offered);

    const QString path = prints() + name;
    QVERIFY(QFile::copy(testenv::fixturePath(fixture), path));
    // Three different marks that no fixture yields: a scan that offers a conversion must replace
    // them all with 230, 215 and 110, and any other verdict must leave them as they are.
    widget<QLineEdit>("e0temp")->setText("1");
    widget<QLineEdit>("e1temp")->setText("2");
    widget<QLineEdit>("bedtemp")->setText("3");
    // A drop must not open the dialog.
    bool asked = false;
    Marvolund::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        asked = true;
        return QString();
    });

    const std::unique_ptr<QMimeData> mime(filesMime({QUrl::fromLocalFile(path)}, true));
    const DragAnswer answer =
        dragAndDrop(target(onto), mime.get(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                    shiftHeld ? Qt::ShiftModifier : Qt::NoModifier);

    QVERIFY(answer.entered);
    QVERIFY(answer.moved);
    QVERIFY(answer.dropped);
    // A move would let the file manager delete the source once the drop is taken.
    QCOMPARE(answer.action, Qt::CopyAction);
    QVERIFY(!asked);
    // The record gets the path with its links resolved, which differs from `path` where the
    // temporary folder is reached through a link.
    QCOMPARE(converter.inputfile, QFileInfo(path).canonicalFilePath());
    QCOMPARE(pane(), "You selected is  " + name + "\n" + report);
    auto *convert = widget<QPushButton>("Switch_Btn");
    QCOMPARE(!convert->isHidden(), offered);
    const QStringList fields = {widget<QLineEdit>("e0temp")->text(),
                                widget<QLineEdit>("e1temp")->text(),
                                widget<QLineEdit>("bedtemp")->text()};
    if (offered) {
        QVERIFY(convert->isEnabled());
        QCOMPARE(convert->text(), QString("Switch"));
        QCOMPARE(fields, QStringList({"230", "215", "110"}));
    } else {
        QCOMPARE(fields, QStringList({"1", "2", "3"}));
    }
    // The line feed in front makes this match the whole last line, so a longer or older entry
    // there would fail.
    QVERIFY(testenv::readFile(cachePath())
                .endsWith("\nLastfile: " + converter.inputfile.toLocal8Bit()));
}

void TestDragDrop::refusedDropChangesNothing_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("onto");
    QTest::addColumn<int>("actions");

    const int any = int(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    QTest::newRow("two G-code files") << QStringList{"a.gcode", "b.gcode"} << "" << any;
    QTest::newRow("two files onto a field") << QStringList{"a.gcode", "b.gcode"} << "e1temp" << any;
    QTest::newRow("folder named like G-code") << QStringList{"dir:folder.gcode"} << "" << any;
    QTest::newRow("file that is not there") << QStringList{"missing:gone.gcode"} << "" << any;
    QTest::newRow("remote address")
        << QStringList{"https://example.org/part.gcode"} << "textBrowser" << any;
    // The file itself would be taken; the refusal comes from the missing copy action, as the
    // window must not agree to a move.
    QTest::newRow("only a move is offered") << QStringList{"moved.gcode"} << ""
                                            << int(Qt::MoveAction);
}

void TestDragDrop::refusedDropChangesNothing()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, onto);
    QFETCH(int, actions);

    selectTwotone();
    // A failed QVERIFY inside selectTwotone() returns from that function alone, so without this
    // check the test would go on with no file selected.
    if (QTest::currentTestFailed())
        return;
    const QStringList before = state();
    QList<QUrl> urls;
    for (const QString &entry : entries)
        urls << makeEntry(entry);
    // The paths are offered as text as well, so a refused drop onto a field also shows that the
    // field does not take the text in the window's place.
    const std::unique_ptr<QMimeData> mime(filesMime(urls, true));

    const DragAnswer answer =
        dragAndDrop(target(onto), mime.get(), Qt::DropActions(Qt::DropAction(actions)));

    // Refused at once, so the cursor says so before anything is dropped.
    QVERIFY(!answer.entered);
    QCOMPARE(state(), before);
}

void TestDragDrop::refusedDuringConversion_data()
{
    QTest::addColumn<bool>("heldBeforeStart");
    QTest::newRow("drag begins while converting") << false;
    QTest::newRow("conversion starts while the file is held") << true;
}

void TestDragDrop::refusedDuringConversion()
{
    QFETCH(bool, heldBeforeStart);

    selectTwotone();
    if (QTest::currentTestFailed())
        return;
    // Without the worker's reports the window stays in its converting state after the run.
    QObject::disconnect(&mythread, &Mythread::pleaseUpdateOutput, window, &Marvolund::UpdateMsg);
    const QUrl other = makeEntry("other.gcode");
    const std::unique_ptr<QMimeData> mime(filesMime({other}, false));
    const QPoint middle = window->rect().center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Built once for both rows: sent here when the file is held before the start, and further down
    // when the drag begins during the conversion.
    QDragEnterEvent enter(middle, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    if (heldBeforeStart) {
        QApplication::sendEvent(window, &enter);
        QVERIFY(enter.isAccepted());
    }
    widget<QPushButton>("Switch_Btn")->click();
    QVERIFY(!widget<QPushButton>("Select_Btn")->isEnabled());
    // The worker has to be done before the snapshot, or it could change the record and the
    // comparison at the end would depend on timing. The window still counts as converting, because
    // the codes that would tell it of the end no longer reach it.
    mythread.wait();
    const QStringList before = state();

    if (heldBeforeStart) {
        QDragMoveEvent move(middle, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QVERIFY(!move.isAccepted());
        // Sent although the move was refused, which dragAndDrop() would not do: the drop has to be
        // refused by itself, since the conversion may start after the last move over the window.
        QDropEvent drop(middle, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        QVERIFY(!drop.isAccepted());
    } else {
        QApplication::sendEvent(window, &enter);
        QVERIFY(!enter.isAccepted());
    }
    QCOMPARE(state(), before);
}

void TestDragDrop::textDraggedOntoFieldStaysTheFields()
{
    // Text without any file address must stay with the line edit. The field starts empty, so the
    // dropped text is all it holds afterwards, and the pane stays empty because nothing was
    // scanned.
    QMimeData mime;
    mime.setText("215");
    auto *field = widget<QLineEdit>("e1temp");
    const DragAnswer answer = dragAndDrop(field, &mime);

    QVERIFY(answer.dropped);
    QCOMPARE(field->text(), QString("215"));
    QCOMPARE(pane(), QString());
}

ZV_TEST_MAIN(TestDragDrop)
#include "tst_dragdrop.moc"
