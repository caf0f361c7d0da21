#pragma once

#include "testenvironment.h"
#include "ui/marvolund.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

// What the reliability tests share: a home of their own, sources of any size, the real
// programs, and the window driven as a user drives it.
namespace reliability {

// A fresh home with Documents and a folder for sources; the configuration folder is made by
// the first start of a window or of the command-line program.
struct Home
{
    Home()
        : documents(testenv::freshDocuments(dir))
        , prints(dir.path() + QStringLiteral("/prints/"))
        , config(documents + QStringLiteral("/Zelvatrin/"))
    {
        QDir().mkpath(prints);
    }
    // The work file of older versions, which this one never writes, and the lock beside it.
    QString olderWorkFile() const { return config + QStringLiteral("TEMP_GCODE"); }
    QString workLock() const { return olderWorkFile() + QStringLiteral(".lock"); }

    QTemporaryDir dir;
    const QString documents;
    const QString prints;
    const QString config;
};

// A two-nozzle print that the scan offers for conversion, of at least `size` bytes: the head
// of the fixture, its chunk 2 (tool changes, moves, fan and acceleration cases) as often as
// needed, and its ending.
inline QByteArray largeSource(qint64 size)
{
    const QByteArray fixture = testenv::readFile(testenv::fixturePath("ui/twotone.gcode"));
    const int chunk = fixture.indexOf("; Chunk 2");
    const int ending = fixture.indexOf("M73 P100");
    const QByteArray layer = fixture.mid(chunk, ending - chunk);
    QByteArray source = fixture.left(chunk);
    source.reserve(int(size + fixture.size()));
    while (source.size() < size)
        source += layer;
    return source + fixture.mid(ending);
}

// Just enough for the scan to offer what follows it for conversion: no start block to skip.
inline QByteArray makerBotHead()
{
    return QByteArrayLiteral("M73 P0; Update Progress\n; Chunk 1\n");
}

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end; a program that hangs fails the test instead of stalling it.
// A crash gives the exit code -1; what the program said stays in `out` and `err`.
inline Run finish(QProcess &process)
{
    Run run;
    // An event loop that ran meanwhile may have seen the end already.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(testenv::programWait)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The environment of a program run with the save shim preloaded and set as `settings` say
// (see saveshim.cpp).
inline QProcessEnvironment withSaveShim(const QList<QPair<QString, QString>> &settings)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZV_SAVESHIM));
    // A sanitizer's runtime would insist on coming first.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    for (const auto &setting : settings)
        environment.insert(setting.first, setting.second);
    return environment;
}

inline Run runCli(const QStringList &arguments)
{
    testenv::ChildProcess process;
    process.start(QStringLiteral(ZV_CLI), arguments);
    return finish(process);
}

// Reads a running program's standard error until `text` has come, or the program ended.
inline bool waitForError(QProcess &process, const QByteArray &text, QByteArray &seen)
{
    process.setReadChannel(QProcess::StandardError); // what waitForReadyRead waits for
    while (!seen.contains(text)) {
        if (!process.waitForReadyRead(testenv::programWait))
            return false;
        seen += process.readAllStandardError();
    }
    return true;
}

inline QString paneOf(Marvolund &window)
{
    return window.findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText();
}

inline QPushButton *button(Marvolund &window, const char *name)
{
    return window.findChild<QPushButton *>(QLatin1String(name));
}

// Select with `path` chosen in the file dialog.
inline void select(Marvolund &window, const QString &path)
{
    Marvolund::setFileChooser([path](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    });
    button(window, "Select_Btn")->click();
    Marvolund::setFileChooser(nullptr);
}

} // namespace reliability
