#pragma once

#include <QApplication>
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// Every test runs headless with a home folder of its own, so no real Documents folder is touched.
namespace testenv {

// Points HOME, the XDG folders and, on Windows, ZV_TEST_HOME at `home`; the documents location
// becomes home + "/Documents".
void useHome(const QString &home);
// A fresh, empty home with an existing Documents folder; returns the documents path.
QString freshDocuments(QTemporaryDir &holder);
// A fresh home for a main window: Documents already holds the configuration folder, so the pane
// starts empty, and "prints" is a folder for sources. Returns the documents path.
QString windowHome(QTemporaryDir &holder);
// Bytes of a file, or an empty array when it cannot be read.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);
// A converted file with "<time>" for the date and time of its conversion, for comparing two
// conversions, or one with a fixture that holds "<time>" there.
QByteArray withoutConversionTime(QByteArray gcode);
// The pane's or zelvatrin-cli's text without the printer's time line ("On <profile>: about
// ..."), for tests of what surrounds it.
QString withoutPrinterTime(const QString &text);
// Makes a profile "Plate" of these widths, with a G28 Start and an M84 End block, the current
// profile of the configuration folder in `documents` (which must exist).
bool usePlate(const QString &documents, const QString &xwidth, const QString &ywidth);
// A fixture from tests/fixtures.
QString fixturePath(const QString &name);

// What the system says, in the words the program passes on, of a name whose folder is not
// there, and of one whose folder is a file (Windows says the same of both).
enum class Missing { Folder, FolderIsAFile };
QString systemReason(Missing what);

// A file name that looks like markup, for checks that names are shown as they stand. Windows
// refuses angle brackets in names, so there its markup is entities alone.
#ifdef Q_OS_WIN
inline const QString markupName = QStringLiteral("&lt;b&gt;cut&amp;.gcode");
#else
inline const QString markupName = QStringLiteral("<b>cut&amp;.gcode");
#endif

// A symbolic link at `link` that leads to `target`, as `ln -s` makes it. Windows makes one only
// in developer mode or with administrator rights, and wine makes none at all; QFile::link makes a
// shortcut there instead, which is an ordinary file to every file function.
bool makeSymbolicLink(const QString &target, const QString &link);
// Whether this system makes them; tests of links are skipped where it does not.
bool makesSymbolicLinks();
#define ZV_SKIP_WITHOUT_SYMBOLIC_LINKS()                                                           \
    do {                                                                                           \
        if (!testenv::makesSymbolicLinks())                                                        \
            QSKIP("this system makes no symbolic links (Windows without developer mode, or wine)"); \
    } while (false)

// Rows "source" (a file of fixtures/ui with its converted "ZV_" twin) and "report" (the scan's
// paragraphs), one for an export of each slicer generation.
void addConvertedExportRows();

// While it lives, the file at `path`, and every other file of its owner, counts as another
// user's: the owner checks are tested without giving a file away, which only root can.
class AnotherOwner
{
public:
    explicit AnotherOwner(const QString &path);
    ~AnotherOwner();
    AnotherOwner(const AnotherOwner &) = delete;
    AnotherOwner &operator=(const AnotherOwner &) = delete;
};

void prepareProcess();

// How long a test waits for a program it started, or for the end of a conversion, before it
// takes it as hung: a little less than ctest gives the whole test, so the test tells what hung.
constexpr int programWait = ZV_PROGRAM_WAIT_MS;

// A program that a test starts. It is killed with the test's process however that ends, by a
// failed check (which destroys it, as any QProcess) or by ctest's timeout, so no child outlives
// its test. What it says is read with "\n" line ends, as Windows programs end their lines in
// "\r\n".
class ChildProcess : public QProcess
{
public:
    void start(const QString &program, const QStringList &arguments);

protected:
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    void setupChildProcess() override;
    QT_WARNING_POP
};

// A program run to its end as a user runs it, with `environment` ("NAME=value") over the
// process's own: its exit code (-1 when it did not start, crashed or did not end) and what it
// said on standard error and on standard output.
struct ProgramRun
{
    int exitCode = -1;
    QString errors;
    QString output;
};
ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QStringList &environment = QStringList());

} // namespace testenv

#define ZV_TEST_MAIN_BODY(TestObject)                             \
    testenv::prepareProcess();                                    \
    QApplication app(argc, argv);                                 \
    TestObject tc;                                                \
    QTEST_SET_MAIN_SOURCE_PATH                                    \
    return QTest::qExec(&tc, argc, argv);

#define ZV_TEST_MAIN(TestObject)                                  \
    int main(int argc, char *argv[])                              \
    {                                                             \
        ZV_TEST_MAIN_BODY(TestObject)                             \
    }
