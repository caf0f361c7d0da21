/*
 * Cuts a test process off from the real user's folders and gives the tests file, link and
 * child-process helpers. prepareProcess() goes first, before the QApplication exists, and sets a
 * process-wide home; freshDocuments() and windowHome() later move to a new one through useHome().
 * The environment is the state they share, so the latest call counts for the whole process and for
 * programs started by runProgram(), which builds on the environment of that moment. The file
 * helpers report trouble by their return value and leave the check to the test.
 */
#include "testenvironment.h"

#include "core/platform/platformfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace testenv {

void useHome(const QString &home)
{
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + "/.runtime").toLocal8Bit());
    // A value inherited from the user's session could name a real folder, so it is removed.
    qunsetenv("XDG_DOCUMENTS_DIR");
#ifdef Q_OS_WIN
    // Windows takes Documents from the registry; the wine prefix of `make test-windows` names
    // it "%ZV_TEST_HOME%\Documents" there.
    qputenv("ZV_TEST_HOME", QDir::toNativeSeparators(home).toLocal8Bit());
#endif
    // The runtime folder has to be its owner's alone (mode 0700), which Qt checks before it uses
    // the folder.
    QDir(home).mkpath(".runtime");
    QFile::setPermissions(home + "/.runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString freshDocuments(QTemporaryDir &holder)
{
    useHome(holder.path());
    QDir(holder.path()).mkpath("Documents");
    return holder.path() + "/Documents";
}

QString windowHome(QTemporaryDir &holder)
{
    const QString documents = freshDocuments(holder);
    QDir(documents).mkdir("Zelvatrin");
    QDir(holder.path()).mkdir("prints");
    return documents;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // write() may do no more than fill QFile's buffer, so a full disk may not show before flush().
    // The folder must exist already.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
           && file.flush();
}

QString withoutPrinterTime(const QString &text)
{
    // The match takes the line feed before the time line, and the lookahead leaves the one after
    // it, so the lines above and below end up next to each other with no blank line between.
    static const QRegularExpression line(QStringLiteral("\n?On [^\n]*: about [^\n]* \\(moves [^\n]*, heating [^\n]*\\)\\.(?=\n|$)"));
    return QString(text).remove(line);
}

QByteArray withoutConversionTime(QByteArray gcode)
{
    const QByteArray key = "\n; Conversion time: ";
    const int start = gcode.indexOf(key);
    if (start >= 0) {
        // The key's own 20 bytes stay: with the key at 0 and "12:00" after it, bytes 20 to 24 are
        // replaced. Without a later line feed the rest of the text goes.
        const int from = start + key.size();
        const int end = gcode.indexOf('\n', from);
        gcode.replace(from, (end < 0 ? gcode.size() : end) - from, "<time>");
    }
    return gcode;
}

bool usePlate(const QString &documents, const QString &xwidth, const QString &ywidth)
{
    const QString folder = documents + "/Zelvatrin/";
    const QString profile = "Xwidth:" + xwidth + "\nYwidth:" + ywidth + "\n\nStart.gcode\nG28\n\nEnd.gcode\nM84\n";
    return writeFile(folder + "ZV_CACHE", "Default: Plate.ini\nLastfile: ")
           && writeFile(folder + "Plate.ini", profile.toLatin1());
}

QString fixturePath(const QString &name)
{
    return QStringLiteral(ZV_FIXTURES) + "/" + name;
}

QString systemReason(Missing what)
{
#ifdef Q_OS_WIN
    Q_UNUSED(what)
    return qt_error_string(ERROR_PATH_NOT_FOUND);
#else
    return QString::fromLocal8Bit(std::strerror(what == Missing::FolderIsAFile ? ENOTDIR : ENOENT));
#endif
}

bool makeSymbolicLink(const QString &target, const QString &link)
{
#ifdef Q_OS_WIN
    // Windows must be told when a link leads to a folder, so a target folder has to exist before
    // its link is made.
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
                        | (QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    // Wine says it made the link and makes nothing.
    return ::CreateSymbolicLinkW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(link).utf16()),
                                 reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()), flags)
           && QFileInfo(link).isSymLink();
#else
    return QFile::link(target, link);
#endif
}

bool makesSymbolicLinks()
{
    static const bool makes = [] {
        QTemporaryDir folder;
        return makeSymbolicLink(folder.path() + "/target", folder.path() + "/link");
    }();
    return makes;
}

void addConvertedExportRows()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<QString>("temperatures"); // as the fields get them; zelvatrin-cli names them

    QTest::newRow("current export") << "twotone.gcode"
                                    << QStringList{"You selected is  twotone.gcode",
                                                   "Left nozzle extrudes  0.412  grams",
                                                   "Right nozzle extrudes  1.085  grams", "Thickness : 0.2",
                                                   "Takes about 1 Hour 2 Mimutes"}
                                    << "E0 230 °C, E1 215 °C, Bed 110 °C";
    QTest::newRow("older export") << "older-ring.gcode"
                                  << QStringList{"You selected is  older-ring.gcode", "Thickness : 0.2",
                                                 "Takes about 0 Mimutes"}
                                  << "E0 225 °C, E1 0 °C, Bed 0 °C";
}

AnotherOwner::AnotherOwner(const QString &path)
{
    // For an owner with id 1000 the program counts as user 1001, so the owner's files no longer
    // match it.
    platformfiles::countAsOwnUser(QFileInfo(path).ownerId() + 1);
}

AnotherOwner::~AnotherOwner()
{
    // Drops the override instead of restoring an earlier one, so two of these objects must not
    // overlap.
    platformfiles::countAsOwnUser(std::nullopt);
}

void prepareProcess()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    // The headless platform there reads the fonts of one folder, without the aliases that give
    // Linux Arial's metric twin.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
#endif
    // A home of our own for the whole process; tests that need a fresh one call useHome again.
    static QTemporaryDir home;
    useHome(home.path());
}

// The hook runs in the child between fork and exec, and the death signal set there survives the
// exec. Linux ties it to the thread that started the child, so that thread must live as long as
// the child is needed.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
void ChildProcess::setupChildProcess()
{
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
}
QT_WARNING_POP

void ChildProcess::start(const QString &program, const QStringList &arguments)
{
#ifdef Q_OS_WIN
    QProcess::start(program, arguments, QIODevice::ReadWrite | QIODevice::Text);
#else
    QProcess::start(program, arguments);
#endif
}

ProgramRun runProgram(const QString &program, const QStringList &arguments, const QStringList &environment)
{
    ChildProcess process;
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // Cut at the first '=', so "A=b=c" sets A to "b=c".
        for (const QString &variable : environment)
            variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(variables);
    }
    process.start(program, arguments);
    ProgramRun run;
    // On a failed start, a crash or a timeout the exit code stays -1. After a timeout the child
    // still runs: what it has said so far is read, and the QProcess destructor kills it on return.
    if (process.waitForFinished(programWait) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

} // namespace testenv
