#include "core/job/worklock.h"

#include "core/record/configfolder.h"
#include "core/job/conversionprogress.h"
#include "core/rules/gcodetexts.h"
#include "core/job/progresscodes.h"

#include <QDeadlineTimer>
#include <QSysInfo>
#include <QThread>

namespace {

// How often a held lock is looked at again: a waiting job starts soon after the other ends.
constexpr unsigned long recheckMilliseconds = 100;

} // namespace

QString olderWorkFilePath()
{
    const QString folder = configFolderPath();
    return folder.isEmpty() ? QString() : folder + QLatin1String(gcodetext::workFileName);
}

QString lockFilePath()
{
    const QString workFile = olderWorkFilePath();
    return workFile.isEmpty() ? QString() : workFile + QLatin1String(gcodetext::workLockSuffix);
}

WorkLock::WorkLock(const QString &path)
    : lock(path)
{
    // Age says nothing: a long conversion is not stale. The holder decides.
    lock.setStaleLockTime(0);
}

bool WorkLock::take(ConversionProgress &progress, std::chrono::milliseconds unjudgedWait)
{
    bool saidWaiting = false;
    bool saidUnjudged = false;
    int unknownLooks = 0;
    QDeadlineTimer giveUp;
    forever {
        // QLockFile takes over a lock itself when its process has ended, or runs another program.
        if (lock.tryLock(0) || lock.error() != QLockFile::LockFailedError)
            return true;
        switch (holder()) {
        case Holder::Gone:
            continue;
        case Holder::Live:
            if (!saidWaiting)
                progress.report(ProgressCode::WaitingForLock);
            saidWaiting = true;
            unknownLooks = 0;
            break;
        case Holder::Unknown:
            // A lock that its holder is writing or removing right now looks so for a moment.
            if (++unknownLooks < 2)
                break;
            if (!saidUnjudged) {
                progress.report(ProgressCode::LockUnjudged);
                giveUp.setRemainingTime(unjudgedWait);
            }
            saidUnjudged = true;
            if (giveUp.hasExpired()) {
                progress.report(ProgressCode::LockGivenUp);
                return false;
            }
            break;
        }
        QThread::msleep(recheckMilliseconds);
    }
}

// Gone: the lock of this computer that no process holds any more has just been removed.
WorkLock::Holder WorkLock::holder()
{
    qint64 pid = 0;
    QString hostname, appname;
    if (!lock.getLockInfo(&pid, &hostname, &appname))
        return Holder::Unknown;
    if (!hostname.isEmpty() && hostname != QSysInfo::machineHostName())
        return Holder::Unknown;
    // A live lock stays locked by its holder's process; only a lock that nobody holds can be
    // locked and removed (a process id reused by another program of the same name).
    return lock.removeStaleLockFile() ? Holder::Gone : Holder::Live;
}
