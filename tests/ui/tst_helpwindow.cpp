/*
 * Checks the help window through the widgets the program really creates: the page's wording, its
 * agreement with the labels of other windows, the look and lifetime of the dialog, and the route
 * of a link. A click goes from the browser's anchorClicked signal to the receiver, from there to
 * openExternalLink, and for a web address on to the handler that init installs, which records it.
 * The dialogs have no owner here, so tests find them among the application's top-level widgets and
 * cleanup deletes whatever is still open.
 */
#include "testenvironment.h"

#include "ui/helptexts.h"
#include "ui/helpwindow.h"
#include "ui/linkopener.h"
#include "profiles/settings.h"
#include "ui/previewwindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

// Stands in for the main window: passes every clicked link on, as the main window does.
class LinkReceiver : public QObject
{
    Q_OBJECT
public:
    // What arrived from the browser, before the link opener decides. Compared with the handed-over
    // list it tells at which of the two steps a link stopped.
    QList<QUrl> clicked;

    // openHelpWindow returns the browser inside the new dialog, not the dialog. Each call connects
    // just the browser it opened, so with three windows open a click is still received once.
    void openHelp() { connect(openHelpWindow(), &QTextBrowser::anchorClicked, this, &LinkReceiver::anchorClickedSlot); }

public slots:
    void anchorClickedSlot(const QUrl &url)
    {
        // Recorded first, so that a link the opener refuses still counts as received.
        clicked.append(url);
        openExternalLink(url);
    }
};

// Qt Test runs init and cleanup around each test function and around each data row, so no row sees
// the links or windows of the one before.
class TestHelpWindow : public QObject
{
    Q_OBJECT

private:
    // The URLs that passed the link opener. One test object serves the whole run, so init has to
    // empty the list.
    QList<QUrl> handedOver;

    // Finds dialogs by type, hidden ones included, so a test that uses the result must have no
    // other dialog alive. The order of top-level widgets is not defined: value(0) is meaningful
    // only while a single window is open.
    static QList<QDialog *> helpWindows()
    {
        QList<QDialog *> found;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(widget))
                found.append(dialog);
        return found;
    }

private slots:
    void init()
    {
        handedOver.clear();
        setExternalLinkHandler([this](const QUrl &url) { handedOver.append(url); });
    }

    void cleanup()
    {
        // Deletes at once instead of closing, which would leave the deletion to a later event. It
        // also runs after a failed check, since a failing QVERIFY leaves only the test function.
        qDeleteAll(helpWindows());
        // The lambda keeps a pointer to this object, so it is not left installed between tests.
        setExternalLinkHandler(nullptr);
    }

    void pageText()
    {
        const QString expected = QStringLiteral(
            "<h3>INTRODUCTION</h3>At first this software only works on ZORPEK 3D printers. Later, "
            "our team found it easy to use, and good results. So we want more friends to use.<br>"
            "<strong>Yes, this software is useful for Raprep printers !</strong><br><br>"
            "Step1. Open Makerbot Desktop, select the device name in the menu.<br>"
            "<font size=\"4\">&nbsp;&nbsp;&nbsp;Devices->Select Type of Device->Replicator 2, or "
            "2X</font><br><br>"
            "Step2. Load model,to slice,and get a gcode format file.<br><br>"
            "Step3. Run this software, 'Start', select Step2's file, click 'Switch', then you get a "
            "new gcode format file in a same folder. If you feel that the parameter is not "
            "correct, you can set it and click the 'reSwitch' button, you will regain the file. "
            "<br><br>"
            "Step4. Copy new file to SD card, let's print it.<br><h3>NOTES</h3>Our official "
            "website: <a href = \"https://www.zorpek.example/\"><strong>www.zorpek.example"
            "</strong></a><br>Advise us: <strong>support@zorpek.example</strong><br>You can "
            "download the latest version and get more information on <strong>our website"
            "</strong>.<br>Enjoy!   :)");
        // Compared with literals, not with the page, so that a changed constant shows up here even
        // if the page is built from it.
        QCOMPARE(helptexts::helpSiteUrl, QStringLiteral("https://www.zorpek.example/"));
        QCOMPARE(helptexts::helpContactEmail, QStringLiteral("support@zorpek.example"));
        // The section on the checks before a print follows it.
        QVERIFY(helpPageHtml().startsWith(expected + "<h3>BEFORE YOU PRINT</h3>"));
    }

    // Preview's part names the controls as the Preview window shows them.
    void previewExplained()
    {
        const QString text = openHelpWindow()->toPlainText();
        const int preview = text.indexOf("Preview. Once a file is converted");
        // A missing phrase gives -1, which is greater than no position, so this check also proves
        // that the part exists. With the next one it fixes the order: heading, Preview, Warnings.
        QVERIFY(preview > text.indexOf("BEFORE YOU PRINT"));
        QVERIFY(preview < text.indexOf("Warnings."));

        // Built for the labels of its buttons; it is not shown, and nothing read here depends on
        // the file.
        PreviewWindow window(nullptr, "ZV_gone.gcode", QSizeF(200, 200));
        const auto control = [&window](const char *name) {
            return window.findChild<QAbstractButton *>(QString::fromLatin1(name))->text();
        };
        // The sentences are put together from the live labels, so renaming a button fails this
        // test until the help text follows.
        const QStringList named = {"'" + control("thisLayer") + "' shows that layer alone",
                                   "'" + control("upToThisLayer") + "' shows it in full colour over the layers below",
                                   "'" + control("travel") + "' adds the moves that do not print",
                                   "'" + control("fit") + "' or a double-click goes between the plate with all of the print and the print alone"};
        for (const QString &words : named)
            QVERIFY2(text.indexOf(words) > preview, qPrintable(words));
    }

    // The printer's time: the pane's line as an example, and the option named as Settings shows it.
    void printersTimeExplained()
    {
        const QString text = openHelpWindow()->toPlainText();
        const int part = text.indexOf("Printer's time. After 'Switch'");
        QVERIFY(part > text.indexOf("Preview. Once a file is converted"));
        QVERIFY(part < text.indexOf("Idle nozzle."));
        // The example has to add up: 1 h 17 min of moves and 6 min of heating make 1 h 23 min.
        QVERIFY(text.indexOf("\"On Zorpek_3D_Printer: about 1 h 23 min (moves 1 h 17 min, heating 6 min).\"") > part);
        Settings settings;
        // Taken from a real Settings window, so the tick box and the help text cannot drift apart
        // unnoticed.
        const QString option = settings.findChild<QCheckBox *>("remainingtime")->text();
        QVERIFY2(text.indexOf("Tick '" + option + "' in Settings") > part, qPrintable(option));
    }

    // Each warning as the pane words it, in bold, then what it means.
    void warningsExplained()
    {
        LinkReceiver receiver;
        receiver.openHelp();
        // The document is needed besides its plain text, because bold type is visible only in the
        // character formats.
        QTextDocument *page = helpWindows().value(0)->findChild<QTextBrowser *>()->document();
        const QString text = page->toPlainText();
        const QStringList warnings = {
            "E0 is 0 °C but the right nozzle extrudes … g: the printer will not heat it.",
            "E1 is … °C (150 or less), so every tool change selects T0: the left nozzle's parts (… g) "
            "print with the right nozzle. T1 is heated to … °C: its priming line will not extrude at that "
            "temperature.",
            "E0 is … °C, below the 170 °C that Marlin needs by default to extrude: the right nozzle would "
            "print nothing of its … g.",
            "Part of the print lies outside your … x … mm plate: …. Move the model in the slicer or check "
            "the plate size in Settings.",
            "The file … ends before the print's end line, so it may be incomplete. Check that it was "
            "copied or downloaded in full.",
        };
        // Moves forward from warning to warning, so they must stand on the page in the order of
        // the list.
        int from = text.indexOf("BEFORE YOU PRINT");
        QVERIFY(from > text.indexOf("Enjoy!"));
        for (const QString &warning : warnings) {
            const int at = text.indexOf(warning, from);
            QVERIFY2(at > from, qPrintable(warning));
            // find leaves the cursor behind its match, and charFormat describes the character
            // before the cursor: here the last one of the warning.
            QVERIFY(page->find(warning).charFormat().font().bold());
            // Its meaning follows, in plain type.
            const QTextCursor means = page->find(QRegularExpression("\\S"), at + warning.size());
            // The match is a single character, the first non-blank one after the warning. For a
            // warning of 80 characters found at 100, the search starts at 180.
            QVERIFY(!means.charFormat().font().bold());
            from = at;
        }
    }

    void eachClickOpensItsOwnWindow()
    {
        LinkReceiver receiver;
        for (int i = 0; i < 3; ++i)
            receiver.openHelp();
        const QList<QDialog *> windows = helpWindows();
        QCOMPARE(windows.size(), 3);
        for (QDialog *window : windows) {
            QVERIFY(window->isVisible());
            // Neither modal nor a child of another window, so the user can keep the page open
            // beside the main window while working there.
            QVERIFY(!window->isModal());
            QCOMPARE(window->parent(), nullptr);
            QCOMPARE(window->windowTitle(), QStringLiteral("Help  |  Zelvatrin"));
            // A close button only: no context help (a dialog's default), minimise or maximise.
            // Qt itself adds the window type, the title bar and its menu.
            QCOMPARE(window->windowFlags(), Qt::Window | Qt::WindowTitleHint
                                                | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            QCOMPARE(window->minimumSize(), QSize(523, 503));
            QCOMPARE(window->maximumSize(), QSize(523, 503));
            QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
            // A help window left open must not keep the program running once the main window is
            // closed.
            QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));

            auto *browser = window->findChild<QTextBrowser *>();
            QVERIFY(browser);
            QCOMPARE(browser->minimumSize(), QSize(500, 480));
            QCOMPARE(browser->maximumSize(), QSize(500, 480));
            // With openLinks on, the browser would navigate to the link itself and replace the
            // help page.
            QVERIFY(!browser->openLinks());
            QVERIFY(!browser->openExternalLinks());
            QCOMPARE(browser->font().family(), QStringLiteral("Arial"));
            QCOMPARE(browser->font().pointSize(), 10);
            QCOMPARE(browser->font().weight(), int(QFont::Normal));
            QVERIFY(!browser->font().italic());
            // Rendered as HTML, not shown as markup; the device path in its larger font.
            QTextDocument *page = browser->document();
            QVERIFY(page->toPlainText().startsWith(QStringLiteral("INTRODUCTION\nAt first")));
            const QString devices = QStringLiteral("Devices->Select Type of Device->Replicator 2, or 2X");
            // Raw text is used because toPlainText turns no-break spaces into ordinary ones, and
            // the indent could not be told apart.
            QVERIFY(page->toRawText().contains(QStringLiteral("\u00a0\u00a0\u00a0") + devices));
            const QTextCursor devicePath = page->find(devices);
            QVERIFY(!devicePath.isNull());
            // HTML size 4 is one step above the normal size 3, which Qt stores as an adjustment of
            // 1.
            QVERIFY(devicePath.charFormat().intProperty(QTextFormat::FontSizeAdjustment) > 0);
        }
    }

    void closingDeletesTheWindow()
    {
        LinkReceiver receiver;
        receiver.openHelp();
        QPointer<QDialog> window = helpWindows().value(0);
        QVERIFY(window);
        QVERIFY(window->close());
        // Closing merely schedules the deletion. No event loop runs here, so the pending deletion
        // is carried out by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
    }

    void linkClickReachesHandler()
    {
        LinkReceiver receiver;
        receiver.openHelp();
        QDialog *window = helpWindows().value(0);
        QVERIFY(window);
        // The click needs a real position, which the text has once the window is laid out and on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *browser = window->findChild<QTextBrowser *>();

        QTextCursor onLink = browser->document()->find(QStringLiteral("www.zorpek.example"));
        QVERIFY(!onLink.isNull());
        // Three characters into the address, behind "www", so that the click lands inside the link
        // and not on its edge.
        onLink.setPosition(onLink.selectionStart() + 3);
        const QPoint where = browser->cursorRect(onLink).center();
        // The viewport receives the mouse in a scrolling text widget, and cursorRect is given in
        // its coordinates.
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, where);

        QCOMPARE(receiver.clicked, QList<QUrl>{QUrl(helptexts::helpSiteUrl)});
        QCOMPARE(handedOver.size(), 1);
        QCOMPARE(handedOver.first().toString(), helptexts::helpSiteUrl);
        // The page stays; the browser followed nothing itself.
        QVERIFY(browser->source().isEmpty());
        QVERIFY(browser->toPlainText().contains(QStringLiteral("NOTES")));
        // The e-mail address is no link: the page has only the one anchor.
        QCOMPARE(browser->toHtml().count(QStringLiteral("<a href")), 1);
    }

    void onlyWebLinksLeave_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("https") << "https://www.zorpek.example/help?x=1#top" << true;
        QTest::newRow("http") << "http://www.zorpek.example/" << true;
        // QUrl turns the scheme into lower case, so capitals must make no difference.
        QTest::newRow("scheme in capitals") << "HTTPS://www.zorpek.example/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("windows file path") << "file:///C:/Windows/System32/calc.exe" << false;
        QTest::newRow("mailto") << "mailto:support@zorpek.example" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://www.zorpek.example/" << false;
        QTest::newRow("relative") << "help.html" << false;
        // The scheme alone is not enough: this address has a web scheme but names no host.
        QTest::newRow("http without host") << "http:help.html" << false;
        QTest::newRow("empty") << "" << false;
    }

    void onlyWebLinksLeave()
    {
        QFETCH(QString, link);
        QFETCH(bool, handedOver);
        const QUrl url(link);
        QCOMPARE(openExternalLink(url), handedOver);
        // The fetched column hides the member of the same name, hence this->. The return value and
        // what the handler received must agree: one URL or none.
        QCOMPARE(this->handedOver, handedOver ? QList<QUrl>{url} : QList<QUrl>{});
    }
};

ZV_TEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
