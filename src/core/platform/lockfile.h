#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>

#if defined(Q_OS_UNIX) && !defined(ZV_PORTABLE_FALLBACKS)
#define ZV_HAVE_KERNEL_LOCKS 1
#endif

// A lock file as this system lets it be made, held and looked at, with QLockFile's contents
// (process id, program, computer, machine and boot ids, a line each), so that every program
// instance, older ones included, reads it. Where the system has kernel locks, the file is held
// with one while it is made and for as long as it is kept, so whether any process holds it is
// asked of the kernel; looking at it follows no link, waits for nothing and reads a bounded
// number of bytes. Elsewhere (Windows, or ZV_PORTABLE_FALLBACKS) QLockFile makes and holds it,
// and only a regular file that is no link and small enough is looked into.
class LockFile
{
public:
    enum class Made { Held, Taken, Impossible };
    // What a look found. `Unheld`: no process held it at the look; `CannotTell`: the system
    // cannot say (a file system without kernel locks, or the fallback, which does not ask).
    enum class Found { Gone, NotALockFile, Held, Unheld, CannotTell };
    // More than a lock file of any program instance holds.
    static constexpr int longestContents = 512;
    // This computer's name as QLockFile writes it into its third line.
    static QByteArray computerName();

    explicit LockFile(const QString &path);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Makes the file as this process's lock. Taken: a file has its name.
    Made make();
    bool isHeld() const;

    // Looks at the file that has the name now.
    Found look();
    // The bytes the last look read.
    const QByteArray &contents() const { return seen; }
    // Removes the file of the last look when nobody holds it: found unheld, or, where that
    // cannot be told, made by `pid` of this computer, which runs no more.
    enum class Removal { Removed, StillHeld, CannotRemove };
    Removal removeAbandoned(qint64 pid);

private:
    void forgetLook();

    const QString path;
    QByteArray seen;
#ifdef ZV_HAVE_KERNEL_LOCKS
    int handle = -1; // of the lock this process made
    // The file of the last look, until the next.
    int looked = -1;
    bool unheld = false;
    quint64 lookedDevice = 0;
    quint64 lookedInode = 0;
#else
    QLockFile lock;
#endif
};
