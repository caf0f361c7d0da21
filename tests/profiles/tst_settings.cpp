#include "testenvironment.h"

#include "core/configfolder.h"
#include "core/converter.h"
#include "profiles/addini.h"
#include "profiles/settings.h"
#include "profiles/settingstexts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include <memory>

namespace {

const QString defaultFile = QStringLiteral("Zorpek_3D_Printer.ini");
const QString lastFile = QStringLiteral("C:/prints/cube.gcode");

QByteArray profileBytes(const QByteArray &x, const QByteArray &y, const QByteArray &start,
                        const QByteArray &end)
{
    return "Xwidth:" + x + "\nYwidth:" + y + "\n\nStart.gcode\n" + start + "\nEnd.gcode\n" + end;
}

QByteArray cacheBytes(const QString &current)
{
    return "Default: " + current.toUtf8() + "\nLastfile: " + lastFile.toUtf8();
}

QString text(const char *fixed)
{
    return QString::fromUtf8(fixed);
}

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

    QStringList entries() const
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        return names;
    }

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
    field->selectAll();
    if (value.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, value);
}

Addini *visibleAddini()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *addini = qobject_cast<Addini *>(w); addini && addini->isVisible())
            return addini;
    }
    return nullptr;
}

void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home;
    QString folder;
    QPointer<Settings> dialog;

    void writeProfile(const QString &fileName, const QByteArray &bytes)
    {
        QVERIFY(testenv::writeFile(folder + fileName, bytes));
    }
    QByteArray fileBytes(const QString &fileName) const { return testenv::readFile(folder + fileName); }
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
        if (dialog && dialog->isVisible())
            return false;
        deleteClosedWindows();
        return dialog.isNull();
    }

private slots:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        testenv::freshDocuments(*home);
        folder = configFolderPath();
        QVERIFY(QDir().mkpath(folder));
        // A first start: the cache file and the default profile, then the current profile.
        converter.profilename = defaultFile;
        converter.inputfile = lastFile;
        converter.saveCache(converter.profilename, false);
        converter.writeProfile(false);
        converter.loadCache();
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
    }

    void cleanup()
    {
        delete dialog;
        deleteClosedWindows();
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
        QVERIFY(!f.x->validator());
        QVERIFY(!f.y->validator());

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
        QTest::newRow("400 by 400") << "400" << "400" << "(200,200)" << more;
        QTest::newRow("200 by 200") << "200" << "200" << "(100,100)" << xLess;
        QTest::newRow("200 by 100") << "200" << "100" << "(100,50)" << less;
        QTest::newRow("300 by 100") << "300" << "100" << "(150,50)" << yLess;
        QTest::newRow("286 by 154") << "286" << "154" << "(143,77)" << more;
        QTest::newRow("odd width halves truncated") << "301" << "400" << "(150,200)" << more;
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

    // Each plate is shown once as read from a hand-edited profile file and once as typed.
    void showPlate()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, center);
        QFETCH(QString, advice);
        const QString centerText = "Print center is " + center;

        writeProfile("Plate.ini", profileBytes(x.toUtf8(), y.toUtf8(), "G28", "M84"));
        converter.profilename = "Plate.ini";
        Form f(showSettings());
        QCOMPARE(f.list->currentText(), QStringLiteral("Plate"));
        QCOMPARE(f.x->text(), x);
        QCOMPARE(f.y->text(), y);
        QCOMPARE(f.center->text(), centerText);
        QCOMPARE(f.note->text(), advice);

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

    // Typing a width changes the plate only: the user's unsaved block edits stay, and so
    // does the cursor in the width field.
    void widthEditKeepsBlocks()
    {
        Form f(openSettings());
        f.start->setPlainText("G28 mine");
        f.end->setPlainText("M84 mine");
        f.x->setCursorPosition(1);
        QTest::keyClick(f.x, Qt::Key_5);
        QCOMPARE(f.x->text(), QStringLiteral("4500"));
        QCOMPARE(f.x->cursorPosition(), 2);
        retype(f.y, "200");
        QCOMPARE(f.center->text(), QStringLiteral("Print center is (2250,100)"));
        QCOMPARE(f.start->toPlainText(), QStringLiteral("G28 mine"));
        QCOMPARE(f.end->toPlainText(), QStringLiteral("M84 mine"));
        QCOMPARE(converter.xwidth, QStringLiteral("400"));
    }

    void listing()
    {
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
        QVERIFY(QFile::link(folder + "Small.ini", folder + "link.ini"));
        QVERIFY(QDir().mkpath(folder + "folder.ini"));

        Form f(openSettings());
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

        QCOMPARE(f.list->currentText(), selected);
        QCOMPARE(converter.xwidth, x);
        QCOMPARE(converter.startgcode, start);
        QCOMPARE(f.x->text(), x);
        QCOMPARE(f.start->toPlainText(), converter.startgcode);
        QCOMPARE(f.remove->isEnabled(), deletable);
        QCOMPARE(converter.profilename, profilename);
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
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
        writeProfile(fileName, profileBytes("300", "200", "M117 <b>Go</b> &lt;\nG28", "M84 old"));
        Form f(openSettings());
        f.select(name);
        retype(f.x, "350");
        retype(f.y, "250");
        f.end->setPlainText("M84\n");
        QTest::mouseClick(f.save, Qt::LeftButton);

        QVERIFY(dialogEnded());
        QCOMPARE(fileBytes(fileName), profileBytes("350", "250", "M117 <b>Go</b> &lt;\nG28\n", "M84\n"));
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(fileName));
        QCOMPARE(converter.profilename, fileName);
        QCOMPARE(converter.xwidth, QStringLiteral("350"));
    }

    void saveRefusesWidths_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<bool>("asNew");

        QTest::newRow("decimal x, save") << "400.5" << "400" << false;
        QTest::newRow("zero y, save") << "400" << "0" << false;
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

        Form f(openSettings());
        retype(f.x, x);
        retype(f.y, y);
        QTest::mouseClick(asNew ? f.saveAs : f.save, Qt::LeftButton);

        QCOMPARE(f.note->text(), text(settingstexts::wholeWidthRefusal));
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!visibleAddini());
        QCOMPARE(folderFiles(), filesBefore);
        QCOMPARE(fileBytes(defaultFile), before);
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
        QCOMPARE(converter.profilename, defaultFile);
        QCOMPARE(converter.xwidth, QStringLiteral("400"));
        QCOMPARE(converter.ywidth, QStringLiteral("400"));
    }

    void saveAs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("plain name") << "Bench" << "Bench.ini";
        QTest::newRow("suffix typed") << "Bench.ini" << "Bench.ini";
        QTest::newRow("suffix in capitals") << "Bench.INI" << "Bench.INI.ini";
        QTest::newRow("empty name") << "" << ".ini";
        QTest::newRow("leading blanks kept") << "  Bench" << "  Bench.ini";
        QTest::newRow("default name") << "Zorpek_3D_Printer" << defaultFile;
        QTest::newRow("existing name") << "Other" << "Other.ini";
    }

    void saveAs()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        writeProfile("Other.ini", profileBytes("100", "100", "G28 other", "M84 other"));
        QStringList expectedFiles = folderFiles() << fileName;
        expectedFiles.removeDuplicates();
        expectedFiles.sort();

        Form f(openSettings());
        retype(f.x, "350");
        f.start->setPlainText("G28 saved");
        f.end->setPlainText("M84 saved");
        QTest::mouseClick(f.saveAs, Qt::LeftButton);
        Addini *addini = visibleAddini();
        QVERIFY(addini);
        QCOMPARE(addini->text(), QString());
        QTest::keyClicks(addini, name);
        QTest::keyClick(addini, Qt::Key_Return);

        QVERIFY(!addini->isVisible());
        QVERIFY(dialogEnded());
        QCOMPARE(fileBytes(fileName), profileBytes("350", "400", "G28 saved", "M84 saved"));
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(fileName));
        QCOMPARE(converter.profilename, fileName);
        QCOMPARE(folderFiles(), expectedFiles);
    }

    void saveAsRefusesNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../outside";
        QTest::newRow("parent folder, backslash") << "..\\outside";
        QTest::newRow("drive letter") << "C:outside";
        QTest::newRow("refused character") << "out*side";
    }

    // Neither the new-profile window nor a name sent to the dialog directly saves such a name.
    void saveAsRefusesNames()
    {
        QFETCH(QString, name);
        const QStringList filesBefore = folderFiles();
        const QStringList documentsBefore = QDir(folder + "..").entryList(QDir::AllEntries | QDir::Hidden);

        Form f(openSettings());
        retype(f.x, "350");
        QTest::mouseClick(f.saveAs, Qt::LeftButton);
        Addini *addini = visibleAddini();
        QVERIFY(addini);
        QTest::keyClicks(addini, name);
        QTest::keyClick(addini, Qt::Key_Return);
        QVERIFY(addini->isVisible());
        QCOMPARE(addini->text(), name);
        QCOMPARE(addini->toolTip(), text(settingstexts::unsafeNameHint));

        addini->close();
        emit addini->havenameit_signal(name);
        QCOMPARE(f.note->text(), text(settingstexts::unsafeNameRefusal));
        QVERIFY(dialog && dialog->isVisible());

        QCOMPARE(folderFiles(), filesBefore);
        QCOMPARE(QDir(folder + "..").entryList(QDir::AllEntries | QDir::Hidden), documentsBefore);
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
        QCOMPARE(converter.profilename, defaultFile);
        QCOMPARE(converter.xwidth, QStringLiteral("400"));
    }

    // The deleted profile was the current one; the cache file goes on naming it.
    void deleteProfile()
    {
        writeProfile("Bench.ini", profileBytes("300", "200", "G28 bench", "M84 bench"));
        converter.saveCache("Bench.ini", true);
        Form f(openSettings());
        QCOMPARE(f.list->currentText(), QStringLiteral("Bench"));
        QVERIFY(f.remove->isEnabled());

        QTest::mouseClick(f.remove, Qt::LeftButton);

        QVERIFY(!QFile::exists(folder + "Bench.ini"));
        QCOMPARE(f.entries(), QStringList({"Zorpek_3D_Printer"}));
        QCOMPARE(f.list->currentText(), QStringLiteral("Zorpek_3D_Printer"));
        QVERIFY(!f.remove->isEnabled());
        QCOMPARE(converter.profilename, defaultFile);
        QCOMPARE(converter.xwidth, QStringLiteral("400"));
        QCOMPARE(f.x->text(), QStringLiteral("400"));
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes("Bench.ini"));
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
        QVERIFY(QFile::remove(folder + "Bench.ini"));
        if (folderInItsPlace)
            QVERIFY(QDir().mkpath(folder + "Bench.ini/inside"));

        QTest::mouseClick(f.remove, Qt::LeftButton);

        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
        if (folderInItsPlace) {
            const QString reason = text(settingstexts::deleteFailedPrefix) + "Bench.ini"
                                   + text(settingstexts::deleteFailedSeparator);
            QVERIFY2(f.note->text().startsWith(reason) && f.note->text().size() > reason.size(),
                     qPrintable(f.note->text()));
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
        QVERIFY(QFile::remove(folder + defaultFile));
        converter.profilename = "Bench.ini";
        const QStringList filesBefore = folderFiles();
        Form f(showSettings());
        QCOMPARE(f.list->count(), 0);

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
        QPointer<Addini> addini = visibleAddini();
        QVERIFY(addini);
        addini->close();

        dialog->close();

        QVERIFY(dialogEnded());
        QVERIFY(addini.isNull());
        QCOMPARE(converter.profilename, defaultFile);
        QCOMPARE(converter.xwidth, QStringLiteral("300"));
        QCOMPARE(fileBytes("ZV_CACHE"), cacheBytes(defaultFile));
        QCOMPARE(fileBytes("Bench.ini"), bench);
        QCOMPARE(fileBytes(defaultFile), defaultBefore);
    }
};

ZV_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
