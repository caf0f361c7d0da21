#include "core/record/converter.h"
#include "profiles/addini.h"
#include "profiles/settings.h"
#include "testenvironment.h"
#include "ui/marvolund.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

// Escape closes the window it is pressed in only where that loses nothing: never the main
// window (that would end the program and take an open Settings window with it).
class TestEscapeKey : public QObject
{
    Q_OBJECT

private slots:
    void escape_data();
    void escape();
};

namespace {

template<typename T>
T *visible()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(top); window && window->isVisible())
            return window;
    }
    return nullptr;
}

QStringList folderFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

void TestEscapeKey::escape_data()
{
    QTest::addColumn<QString>("pressedIn");
    QTest::addColumn<bool>("settingsOpen");
    QTest::addColumn<bool>("newProfileOpen");

    QTest::newRow("main window") << "main" << true << false;
    QTest::newRow("Settings") << "settings" << false << false;
    QTest::newRow("new-profile window") << "new profile" << true << false;
}

// Settings is open with an unsaved edit (and, for the new-profile window, a typed name).
void TestEscapeKey::escape()
{
    QFETCH(QString, pressedIn);
    QTemporaryDir home;
    const QString folder = testenv::windowHome(home) + "/Zelvatrin/";
    Marvolund window;
    window.show();
    window.findChild<QPushButton *>("settings")->click();
    QPointer<Settings> settings = visible<Settings>();
    QVERIFY(settings);
    auto *xwidth = settings->findChild<QLineEdit *>("xwidth");
    xwidth->selectAll();
    QTest::keyClicks(xwidth, "350");
    if (pressedIn == "new profile") {
        settings->findChild<QPushButton *>("saveasBtn")->click();
        QVERIFY(visible<Addini>());
        QTest::keyClicks(visible<Addini>(), "Bench");
    }
    const QStringList filesBefore = folderFiles(folder);
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    // Where the key lands: the focused field or button, which hands it to its window.
    QWidget *target = pressedIn == "main" ? window.findChild<QWidget *>("Select_Btn")
                      : pressedIn == "settings" ? static_cast<QWidget *>(xwidth)
                                                : visible<Addini>();
    QTest::keyClick(target, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(window.isVisible());
    QCOMPARE(lastClosed.count(), 0);
    QTEST(settings && settings->isVisible(), "settingsOpen");
    QTEST(visible<Addini>() != nullptr, "newProfileOpen");
    if (settings)
        QCOMPARE(xwidth->text(), QStringLiteral("350"));
    QCOMPARE(folderFiles(folder), filesBefore);
    QCOMPARE(converter.profilename, QStringLiteral("Zorpek_3D_Printer.ini"));
    QCOMPARE(converter.xwidth, QStringLiteral("400"));
    delete settings;
}

ZV_TEST_MAIN(TestEscapeKey)
#include "tst_escapekey.moc"
