// Linked beside the window program's own main.cpp: drives the window as a user would.
//   zelvatrin-windowdriver SOURCE wait|progress|finish
// Selects SOURCE, presses Switch and closes the window when the conversion reports that it
// waits for the lock (wait), its first percentage (progress) or its end (finish), then
// lets main end the program its own way. Prints what it did and, at exit, its peak memory.
#include "core/job/mythread.h"
#include "core/job/progresscodes.h"
#include "ui/marvolund.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

ProgressCode closingCode(const QString &mode)
{
    if (mode == QLatin1String("wait"))
        return ProgressCode::WaitingForLock;
    if (mode == QLatin1String("progress"))
        return ProgressCode::Position;
    return ProgressCode::Finished;
}

void say(const char *text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// VmHWM, not getrusage: that counts the process it was forked from as well.
void printPeakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            std::printf("peak memory kB: %s\n", line.mid(6).trimmed().replace(" kB", "").constData());
    }
    std::fflush(stdout);
}

void drive()
{
    const QStringList arguments = QCoreApplication::arguments();
    Marvolund *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<Marvolund *>(widget))
            window = candidate;
    }
    if (!window || arguments.size() != 3) {
        say("usage: zelvatrin-windowdriver SOURCE wait|progress|finish\n");
        std::exit(2);
    }
    const QString source = arguments.at(1);
    const ProgressCode closeOn = closingCode(arguments.at(2));
    QObject::connect(&mythread, &Mythread::pleaseUpdateOutput, window, [window, closeOn](int sent) {
        const ProgressCode code = ProgressCode(sent);
        static bool closed = false;
        if (closed)
            return;
        if (code == closeOn)
            say(mythread.isRunning() ? "closed while converting\n" : "closed after converting\n");
        else if (code == ProgressCode::Finished)
            say("finished before the moment to close came\n"); // so a test never waits for ever
        else
            return;
        closed = true;
        window->close();
    });
    Marvolund::setFileChooser([source](QWidget *, const QString &, const QString &, const QString &) {
        return source;
    });
    window->findChild<QPushButton *>(QStringLiteral("Select_Btn"))->click();
    QPushButton *convert = window->findChild<QPushButton *>(QStringLiteral("Switch_Btn"));
    if (!convert->isVisible()) {
        say("the source is not offered for conversion\n");
        std::exit(2);
    }
    convert->click();
}

// Runs in the application's constructor, before main builds the window: the window is driven
// once the event loop runs.
void scheduleDrive()
{
    std::atexit(printPeakMemory);
    QTimer::singleShot(0, drive);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleDrive)
