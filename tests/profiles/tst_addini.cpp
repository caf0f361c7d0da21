/*
 * Drives Addini, the window in which a name for a new printer is typed, through simulated key
 * presses and watches havenameit_signal with a QSignalSpy. Return either sends the trimmed name
 * and hides the window, or, for a refused name, sends nothing and shows a hint as tool tip. Escape
 * and closing send nothing either. The expected texts come from settingstexts, so rewording them
 * there needs no change here.
 */
#include "testenvironment.h"

#include "profiles/addini.h"
#include "profiles/settingstexts.h"

#include <QSignalSpy>

class TestAddini : public QObject
{
    Q_OBJECT

private slots:
    void windowSetup()
    {
        Addini addini;
        QVERIFY(addini.isWindow());
        // Constructing the window does not show it; the other tests call show() before they type.
        QVERIFY(addini.isHidden());
        QCOMPARE(addini.windowTitle(), QStringLiteral("New 3D printer"));
        QVERIFY(!(addini.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(addini.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(addini.windowFlags() & Qt::WindowTitleHint);
        QCOMPARE(addini.windowModality(), Qt::ApplicationModal);
        QCOMPARE(addini.placeholderText(), QString::fromUtf8(settingstexts::newPrinterPlaceholder));
        // At least 400 wide, and as wide as what it says to type; as high as a line of text.
        QVERIFY(addini.width() >= 400);
        // Measured with the window's own font, so the check holds whatever font the platform
        // picks.
        QVERIFY(addini.width() > addini.fontMetrics().horizontalAdvance(addini.placeholderText()));
        QCOMPARE(addini.height(), addini.sizeHint().height());
    }

    void returnSendsTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "Bench" << "Bench";
        // Only the outer blanks go: two before and two after are removed, while the blank in "My
        // Bench" stays.
        QTest::newRow("blanks around it dropped") << "  Bench  " << "Bench";
        QTest::newRow("blanks inside kept") << "My Bench" << "My Bench";
        QTest::newRow("suffix kept") << "Bench.INI" << "Bench.INI";
        QTest::newRow("dots inside") << "a..b" << "a..b";
        // After trimming the name ends in a dot and is still accepted here, whereas a complete
        // file name that ends in a dot is refused in TestProfileRules.
        QTest::newRow("dot before blanks at the end") << "Bench. " << "Bench.";
    }

    void returnSendsTheName()
    {
        QFETCH(QString, typed);
        Addini addini;
        // The spy has to exist before Return is pressed, since it records only what is emitted
        // after it was made.
        QSignalSpy named(&addini, &Addini::havenameit_signal);
        addini.show();
        QTest::keyClicks(&addini, typed);
        QTest::keyClick(&addini, Qt::Key_Return);

        QVERIFY(!addini.isVisible());
        QCOMPARE(named.count(), 1);
        // QTEST compares with the column of that name in the current row, here the name without
        // its outer blanks.
        QTEST(named.at(0).at(0).toString(), "name");
    }

    void refusesNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        const QString unsafe = QString::fromUtf8(settingstexts::unsafeNameHint);
        const QString needed = QString::fromUtf8(settingstexts::nameNeededHint);
        QTest::newRow("empty") << "" << needed;
        // Blanks alone trim to nothing, so they get the hint for a missing name, not the one for a
        // bad name.
        QTest::newRow("blanks") << "   " << needed;
        QTest::newRow("folder separator") << "printers/Bench" << unsafe;
        QTest::newRow("backslash") << "printers\\Bench" << unsafe;
        QTest::newRow("parent folder") << "../Bench" << unsafe;
        QTest::newRow("drive letter") << "C:Bench" << unsafe;
        QTest::newRow("star") << "Ben*ch" << unsafe;
        QTest::newRow("question mark") << "Bench?" << unsafe;
        QTest::newRow("quote") << "Ben\"ch" << unsafe;
        QTest::newRow("angle bracket") << "<Bench>" << unsafe;
        QTest::newRow("bar") << "Ben|ch" << unsafe;
        QTest::newRow("device name") << "NUL" << unsafe;
        // The part before the first dot decides, in any case of letters: "com1" is a device name
        // even with more text after it.
        QTest::newRow("device name before a dot") << "com1.Bench" << unsafe;
        // With the four characters of ".ini" the 252 letters would make 256, one more than the 255
        // that TestProfileRules accepts.
        QTest::newRow("too long for a file name") << QString(252, QLatin1Char('a')) << unsafe;
    }

    // The window stays open with the text and says what is wrong, until the text changes.
    void refusesNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        Addini addini;
        QSignalSpy named(&addini, &Addini::havenameit_signal);
        addini.show();
        QTest::keyClicks(&addini, name);
        QTest::keyClick(&addini, Qt::Key_Return);

        QCOMPARE(named.count(), 0);
        QVERIFY(addini.isVisible());
        // The text is compared as typed, so for the row of blanks it is still three blanks and not
        // the trimmed result.
        QCOMPARE(addini.text(), name);
        QCOMPARE(addini.toolTip(), hint);

        // Any edit will do here: the typed letter changes the text, which has to clear the hint.
        QTest::keyClick(&addini, Qt::Key_X);
        QCOMPARE(addini.toolTip(), QString());
    }

    void closeSendsNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close button") << false;
        QTest::newRow("Escape") << true;
    }

    void closeSendsNothing()
    {
        QFETCH(bool, escape);
        Addini addini;
        QSignalSpy named(&addini, &Addini::havenameit_signal);
        addini.show();
        // A valid name is typed first, so that a signal sent by mistake on closing would really
        // have something to send.
        QTest::keyClicks(&addini, "Bench");
        if (escape)
            QTest::keyClick(&addini, Qt::Key_Escape);
        else
            addini.close();

        QVERIFY(!addini.isVisible());
        QCOMPARE(named.count(), 0);
        // Closing leaves the typed text in the field.
        QCOMPARE(addini.text(), QStringLiteral("Bench"));
    }
};

ZV_TEST_MAIN(TestAddini)
#include "tst_addini.moc"
