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
}

bool WorkLock::take(ConversionProgress &progress, std::chrono::milliseconds unjudgedWait)
{
    bool saidWaiting = false;
    bool saidUnjudged = false;
    int unknownLooks = 0;
    QDeadlineTimer giveUp;
    forever {
        if (lock.make() != LockFile::Made::Taken)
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

// Gone: the lock that no process holds any more has just been removed, or went itself.
WorkLock::Holder WorkLock::holder()
{
    const LockFile::Found found = lock.look();
    if (found == LockFile::Found::Gone)
        return Holder::Gone;
    if (found == LockFile::Found::NotALockFile)
        return Holder::Unknown;
    const QByteArray &contents = lock.contents();
    // Made and held, not written yet; or left so by a process killed right after making it.
    if (contents.isEmpty()) {
        if (found == LockFile::Found::Held)
            return Holder::Live;
        return found == LockFile::Found::Unheld ? removed(0) : Holder::Unknown;
    }
    const QList<QByteArray> lines = contents.split('\n');
    bool isNumber = false;
    const qint64 pid = lines.first().toLongLong(&isNumber);
    if (!isNumber || pid <= 0)
        return Holder::Unknown;
    const QByteArray computer = lines.value(2);
    const QByteArray machine = lines.value(3);
    if ((!computer.isEmpty() && computer != LockFile::computerName())
        || (!machine.isEmpty() && machine != QSysInfo::machineUniqueId()))
        return Holder::Unknown;
    return found == LockFile::Found::Held ? Holder::Live : removed(pid);
}

// A lock that nobody holds but that stays (a folder that takes no changes) can only be judged by
// the user.
WorkLock::Holder WorkLock::removed(qint64 pid)
{
    switch (lock.removeAbandoned(pid)) {
    case LockFile::Removal::Removed:
        return Holder::Gone;
    case LockFile::Removal::StillHeld:
        return Holder::Live;
    case LockFile::Removal::CannotRemove:
        break;
    }
    return Holder::Unknown;
}
