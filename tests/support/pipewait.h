#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace testenv {

#ifndef Q_OS_WIN
// Runs `work` on a thread of its own and tells whether it was still waiting after 30 s, which
// a named pipe at `pipe` with no writer would make it do. A stuck `work` is then let go by a
// writer that opens and closes the pipe, so the test fails instead of hanging.
inline bool waitedForPipe(const QByteArray &pipe, const std::function<void()> &work)
{
    std::atomic<bool> done{false};
    std::thread running([&] {
        work();
        done = true;
    });
    const QDeadlineTimer bound(30000);
    while (!done && !bound.hasExpired())
        QThread::msleep(10);
    const bool waited = !done;
    if (waited) {
        const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    running.join();
    return waited;
}
#endif

} // namespace testenv
