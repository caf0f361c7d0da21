#include "core/platform/platformfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#if defined(Q_OS_UNIX) && !defined(ZV_PORTABLE_FALLBACKS)
#include <fcntl.h>
#include <sys/stat.h>
#define ZV_HAVE_FILE_STATUS 1
#endif

namespace platformfiles {

namespace {

// The user that countAsOwnUser set, or -1.
std::atomic<qint64> ownUserSet{-1};

} // namespace

void countAsOwnUser(std::optional<uint> user)
{
    ownUserSet = user ? qint64(*user) : -1;
}

#ifdef ZV_HAVE_FILE_STATUS

bool isSymbolicLink(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool openRegularFile(QFile &file, const QString &path)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status;
    if (::fstat(handle, &status) == 0 && S_ISREG(status.st_mode)
        && file.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(handle);
    return false;
}

bool isOwnRegularFile(const QString &path)
{
    struct stat status;
    const qint64 set = ownUserSet;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
           && status.st_uid == (set < 0 ? ::geteuid() : uid_t(set));
}

#else

namespace {

// Qt names no process's user, but it names the owner of a file this process has just made.
// Where Qt tells no owners at all (Windows), every file has the same unknown one, and only the
// folder's permissions keep another user's files from being removed.
std::optional<uint> ownUserId()
{
    static const std::optional<uint> id = []() -> std::optional<uint> {
        QTemporaryFile probe;
        if (!probe.open())
            return std::nullopt;
        return QFileInfo(probe.fileName()).ownerId();
    }();
    return id;
}

} // namespace

// Also true for Windows shortcut files and junctions, which are refused like links then.
bool isSymbolicLink(const QString &path)
{
    const QFileInfo file(path);
    return file.isSymLink() || file.isJunction();
}

// Qt cannot open without waiting; a pipe put at the name after this look still can.
bool openRegularFile(QFile &file, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool isOwnRegularFile(const QString &path)
{
    const QFileInfo file(path);
    const qint64 set = ownUserSet;
    const std::optional<uint> user = set < 0 ? ownUserId() : std::optional<uint>(uint(set));
    return !file.isSymLink() && file.isFile() && user && file.ownerId() == *user;
}

#endif

#ifdef Q_OS_WIN

// Any file with that ending is a shortcut to Windows; Qt's own look would follow it to where it
// leads, or call a missing one a shortcut too.
bool isShortcutShownAt(const QString &path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(nativePath(path + QLatin1String(".lnk")), error));
}

// Replacing a file takes opening it for deletion, which a program that has it open without
// sharing deletion refuses.
bool isHeldOpenElsewhere(const QString &path)
{
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                        DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(handle);
    return false;
}

#else

bool isShortcutShownAt(const QString &)
{
    return false;
}

bool isHeldOpenElsewhere(const QString &)
{
    return false;
}

#endif

bool openReaderOn(QFile &reader, int handle, QString &reason)
{
#ifdef Q_OS_WIN
    const int copy = ::_dup(handle);
#else
    const int copy = ::dup(handle);
#endif
    if (copy < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (reader.open(copy, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    reason = reader.errorString();
#ifdef Q_OS_WIN
    ::_close(copy);
#else
    ::close(copy);
#endif
    return false;
}

void syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    ::_commit(handle);
#else
    ::fsync(handle);
#endif
}

// The standard library's rename replaces an existing file on every system; std::rename does not.
bool replaceWith(const QString &from, const QString &to, QString &reason)
{
    std::error_code error;
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (error)
        reason = QString::fromLocal8Bit(error.message().c_str());
    return !error;
}

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

int longestName()
{
#ifdef NAME_MAX
    return NAME_MAX;
#else
    return 255; // NTFS, APFS and most others
#endif
}

} // namespace platformfiles
