#include "core/platform/lockfile.h"

#include <QFileInfo>
#include <QSysInfo>

QByteArray LockFile::computerName()
{
#ifdef Q_OS_WIN
    // QLockFile asks no name service there: the NetBIOS name, in capitals, not the host name.
    return qEnvironmentVariable("COMPUTERNAME").toUtf8();
#else
    return QSysInfo::machineHostName().toUtf8();
#endif
}

#ifdef ZV_HAVE_KERNEL_LOCKS

#include <QCoreApplication>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A process that looks at a new lock holds it for a moment only.
constexpr int kernelLockTries = 100;

// As QLockFile writes it, so that each instance of any version reads the other's.
QByteArray ownContents()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n'
           + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
           + LockFile::computerName() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

bool writeAll(int handle, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(handle, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool holdKernelLock(int handle)
{
    for (int attempt = 0; attempt < kernelLockTries; ++attempt) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK)
            return false;
        QThread::msleep(1);
    }
    return false;
}

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

bool isFile(const struct stat &status, quint64 device, quint64 inode)
{
    return quint64(status.st_dev) == device && quint64(status.st_ino) == inode;
}

} // namespace

LockFile::LockFile(const QString &path)
    : path(path)
{
}

LockFile::~LockFile()
{
    forgetLook();
    if (handle < 0)
        return;
    // Only while the name still leads to this lock: a user may have deleted it, and another
    // instance made a new one.
    struct stat mine;
    struct stat named;
    if (::fstat(handle, &mine) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
        && isFile(named, quint64(mine.st_dev), quint64(mine.st_ino)))
        ::unlink(QFile::encodeName(path).constData());
    ::close(handle);
}

LockFile::Made LockFile::make()
{
    const QByteArray name = QFile::encodeName(path);
    const int made = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (made < 0)
        return errno == EEXIST ? Made::Taken : Made::Impossible;
    // A file system without kernel locks leaves only the contents to judge it by.
    holdKernelLock(made);
    if (!writeAll(made, ownContents())) {
        ::unlink(name.constData());
        ::close(made);
        return Made::Impossible;
    }
    ::fdatasync(made);
    handle = made;
    return Made::Held;
}

bool LockFile::isHeld() const
{
    return handle >= 0;
}

void LockFile::forgetLook()
{
    if (looked >= 0)
        ::close(looked);
    looked = -1;
}

LockFile::Found LockFile::look()
{
    forgetLook();
    seen.clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat named;
    if (::lstat(name.constData(), &named) != 0)
        return errno == ENOENT ? Found::Gone : Found::NotALockFile;
    if (!S_ISREG(named.st_mode) || named.st_size > longestContents)
        return Found::NotALockFile;
    int opened = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (opened < 0 && (errno == EACCES || errno == EROFS))
        opened = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (opened < 0)
        return errno == ENOENT ? Found::Gone : Found::NotALockFile;
    struct stat status;
    // Another file may have taken the name since it was looked at.
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)
        || !isFile(status, quint64(named.st_dev), quint64(named.st_ino))) {
        ::close(opened);
        return Found::NotALockFile;
    }
    lookedDevice = quint64(status.st_dev);
    lookedInode = quint64(status.st_ino);
    looked = opened;
    seen.resize(longestContents + 1);
    const ssize_t read = ::pread(opened, seen.data(), size_t(seen.size()), 0);
    seen.resize(read < 0 ? 0 : int(read));
    if (read < 0 || read > longestContents) {
        forgetLook();
        return Found::NotALockFile;
    }
    if (::flock(opened, LOCK_EX | LOCK_NB) == 0) {
        // Let go at once: the process that made it may want it this moment.
        ::flock(opened, LOCK_UN);
        unheld = true;
        return Found::Unheld;
    }
    unheld = false;
    if (errno == EWOULDBLOCK) {
        forgetLook();
        return Found::Held;
    }
    return Found::CannotTell;
}

LockFile::Removal LockFile::removeAbandoned(qint64 pid)
{
    if (looked < 0)
        return Removal::StillHeld;
    const bool abandoned = unheld ? ::flock(looked, LOCK_EX | LOCK_NB) == 0 : !processRuns(pid);
    if (!abandoned)
        return Removal::StillHeld;
    // Another file that took the name meanwhile is the next look's.
    const QByteArray name = QFile::encodeName(path);
    struct stat named;
    const bool removed = ::lstat(name.constData(), &named) != 0 || !isFile(named, lookedDevice, lookedInode)
                         || ::unlink(name.constData()) == 0 || errno == ENOENT;
    forgetLook();
    return removed ? Removal::Removed : Removal::CannotRemove;
}

#else

LockFile::LockFile(const QString &path)
    : path(path)
    , lock(path)
{
    // Age says nothing: a long conversion is not stale. The holder decides.
    lock.setStaleLockTime(0);
}

LockFile::~LockFile() = default;

void LockFile::forgetLook() {}

// QLockFile reads a lock that is there already; it is looked at first.
LockFile::Made LockFile::make()
{
    const QFileInfo named(path);
    if (named.exists() || named.isSymLink())
        return Made::Taken;
    if (lock.tryLock(0))
        return Made::Held;
    return lock.error() == QLockFile::LockFailedError ? Made::Taken : Made::Impossible;
}

bool LockFile::isHeld() const
{
    return lock.isLocked();
}

LockFile::Found LockFile::look()
{
    seen.clear();
    const QFileInfo named(path);
    if (!named.exists() && !named.isSymLink())
        return Found::Gone;
    if (named.isSymLink() || !named.isFile() || named.size() > longestContents)
        return Found::NotALockFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QFileInfo::exists(path) ? Found::NotALockFile : Found::Gone;
    seen = file.read(longestContents + 1);
    return seen.size() > longestContents ? Found::NotALockFile : Found::CannotTell;
}

// QLockFile removes a lock only where no process holds it.
LockFile::Removal LockFile::removeAbandoned(qint64)
{
    return lock.removeStaleLockFile() ? Removal::Removed : Removal::StillHeld;
}

#endif
