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
        QVERIFY(addini.isHidden());
        QCOMPARE(addini.windowTitle(), QStringLiteral("New 3D printer"));
        QVERIFY(!(addini.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(addini.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(addini.windowFlags() & Qt::WindowTitleHint);
        QCOMPARE(addini.windowModality(), Qt::ApplicationModal);
        QCOMPARE(addini.size(), QSize(400, 25));
    }

    void returnSendsTextAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "Bench";
        QTest::newRow("blanks before kept") << "  Bench";
        QTest::newRow("empty") << "";
        QTest::newRow("suffix kept") << "Bench.INI";
        QTest::newRow("dots inside") << "a..b";
        QTest::newRow("dot and blank at the end") << "Bench. ";
    }

    void returnSendsTextAsTyped()
    {
        QFETCH(QString, name);
        Addini addini;
        QSignalSpy named(&addini, &Addini::havenameit_signal);
        addini.show();
        QTest::keyClicks(&addini, name);
        QTest::keyClick(&addini, Qt::Key_Return);

        QVERIFY(!addini.isVisible());
        QCOMPARE(named.count(), 1);
        QCOMPARE(named.at(0).at(0).toString(), name);
    }

    void refusesUnsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("folder separator") << "printers/Bench";
        QTest::newRow("backslash") << "printers\\Bench";
        QTest::newRow("parent folder") << "../Bench";
        QTest::newRow("drive letter") << "C:Bench";
        QTest::newRow("star") << "Ben*ch";
        QTest::newRow("question mark") << "Bench?";
        QTest::newRow("quote") << "Ben\"ch";
        QTest::newRow("angle bracket") << "<Bench>";
        QTest::newRow("bar") << "Ben|ch";
        QTest::newRow("device name") << "NUL";
        QTest::newRow("device name before a dot") << "com1.Bench";
        QTest::newRow("too long for a file name") << QString(252, QLatin1Char('a'));
    }

    // The window stays open with the text and says what is not allowed, until the text changes.
    void refusesUnsafeNames()
    {
        QFETCH(QString, name);
        Addini addini;
        QSignalSpy named(&addini, &Addini::havenameit_signal);
        addini.show();
        QTest::keyClicks(&addini, name);
        QTest::keyClick(&addini, Qt::Key_Return);

        QCOMPARE(named.count(), 0);
        QVERIFY(addini.isVisible());
        QCOMPARE(addini.text(), name);
        QCOMPARE(addini.toolTip(), QString::fromUtf8(settingstexts::unsafeNameHint));

        QTest::keyClick(&addini, Qt::Key_Backspace);
        QCOMPARE(addini.toolTip(), QString());
    }

    void closeSendsNothing()
    {
        Addini addini;
        QSignalSpy named(&addini, &Addini::havenameit_signal);
        addini.show();
        QTest::keyClicks(&addini, "Bench");
        addini.close();

        QCOMPARE(named.count(), 0);
        QCOMPARE(addini.text(), QStringLiteral("Bench"));
    }
};

ZV_TEST_MAIN(TestAddini)
#include "tst_addini.moc"
