// Loaded with LD_PRELOAD into a program under test, for what a test cannot make the system do:
// - ZV_NO_TMPFILE set: opening an unnamed temporary file (O_TMPFILE) fails, as on FAT and
//   exFAT cards and many network shares;
// - ZV_KILL_RENAMING_INTO=<folder>: the program is killed at its first rename of a file into
//   that folder, as kill -9 or a power cut at that moment would; ZV_KILL_SKIP=<n> lets the
//   first n such renames through;
// - ZV_KILL_REMOVING_IN=<folder>: the same at its first removal of a file in that folder;
// - ZV_NO_KERNEL_LOCKS=<file>: a kernel lock (flock) on <file> cannot be had, as on a file
//   system without them;
// - ZV_HALF_WRITTEN=<file>: until the program first sleeps, reading <file> gives nothing, as
//   reading a file caught between its making and its writing does.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <string>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

std::atomic<bool> slept{false};

bool refused(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE && std::getenv("ZV_NO_TMPFILE");
}


mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

template <class Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// `path` as seen from the folder open as `folder`, in full.
std::string fullPath(int folder, const char *path)
{
    if (folder == AT_FDCWD || path[0] == '/')
        return path;
    char name[PATH_MAX];
    const std::string view = "/proc/self/fd/" + std::to_string(folder);
    const ssize_t length = ::readlink(view.c_str(), name, sizeof name - 1);
    return length < 0 ? std::string(path) : std::string(name, size_t(length)) + "/" + path;
}

// Whether the open `handle` is the file that `variable` names.
bool isNamedIn(const char *variable, int handle)
{
    const char *named = std::getenv(variable);
    char wanted[PATH_MAX];
    if (!named || !::realpath(named, wanted))
        return false;
    char name[PATH_MAX];
    const std::string view = "/proc/self/fd/" + std::to_string(handle);
    const ssize_t length = ::readlink(view.c_str(), name, sizeof name - 1);
    return length > 0 && std::string(name, size_t(length)) == wanted;
}

void killWhenIn(const char *variable, int &steps, int folder, const char *path)
{
    const char *watched = std::getenv(variable);
    if (!watched || fullPath(folder, path).rfind(watched, 0) != 0)
        return;
    const char *skip = std::getenv("ZV_KILL_SKIP");
    if (steps++ >= (skip ? std::atoi(skip) : 0))
        ::kill(::getpid(), SIGKILL);
}

void killWhenRenamingInto(int folder, const char *to)
{
    static int renames = 0;
    killWhenIn("ZV_KILL_RENAMING_INTO", renames, folder, to);
}

void killWhenRemovingIn(int folder, const char *path)
{
    static int removals = 0;
    killWhenIn("ZV_KILL_REMOVING_IN", removals, folder, path);
}

// `next`, the function the system would have called, unless the open is refused.
template <class Function, class... Arguments>
int openUnlessRefused(const char *next, int flags, Arguments... arguments)
{
    if (refused(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real<Function>(next)(arguments...);
}

using Open = int (*)(const char *, int, ...);
using OpenAt = int (*)(int, const char *, int, ...);

} // namespace

// The mode follows the flags only when a file is made.
#define ZV_MODE_AFTER(flags)                              \
    va_list arguments;                                    \
    va_start(arguments, flags);                           \
    const mode_t mode = modeOf(flags, arguments);         \
    va_end(arguments)

extern "C" {

int open(const char *path, int flags, ...)
{
    ZV_MODE_AFTER(flags);
    return openUnlessRefused<Open>("open", flags, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    ZV_MODE_AFTER(flags);
    return openUnlessRefused<Open>("open64", flags, path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    ZV_MODE_AFTER(flags);
    return openUnlessRefused<OpenAt>("openat", flags, folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    ZV_MODE_AFTER(flags);
    return openUnlessRefused<OpenAt>("openat64", flags, folder, path, flags, mode);
}

int rename(const char *from, const char *to)
{
    killWhenRenamingInto(AT_FDCWD, to);
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    return next(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    killWhenRenamingInto(toFolder, to);
    static const auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    return next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    killWhenRenamingInto(toFolder, to);
    static const auto next = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return next(fromFolder, from, toFolder, to, flags);
}

int flock(int handle, int operation)
{
    if (isNamedIn("ZV_NO_KERNEL_LOCKS", handle)) {
        errno = ENOLCK;
        return -1;
    }
    static const auto next = real<int (*)(int, int)>("flock");
    return next(handle, operation);
}

ssize_t pread(int handle, void *buffer, size_t size, off_t offset)
{
    if (!slept && isNamedIn("ZV_HALF_WRITTEN", handle))
        return 0;
    static const auto next = real<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    return next(handle, buffer, size, offset);
}

ssize_t pread64(int handle, void *buffer, size_t size, off64_t offset)
{
    if (!slept && isNamedIn("ZV_HALF_WRITTEN", handle))
        return 0;
    static const auto next = real<ssize_t (*)(int, void *, size_t, off64_t)>("pread64");
    return next(handle, buffer, size, offset);
}

int nanosleep(const struct timespec *duration, struct timespec *left)
{
    slept = true;
    static const auto next = real<int (*)(const struct timespec *, struct timespec *)>("nanosleep");
    return next(duration, left);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec *duration, struct timespec *left)
{
    slept = true;
    static const auto next = real<int (*)(clockid_t, int, const struct timespec *, struct timespec *)>("clock_nanosleep");
    return next(clock, flags, duration, left);
}

int unlink(const char *path)
{
    killWhenRemovingIn(AT_FDCWD, path);
    static const auto next = real<int (*)(const char *)>("unlink");
    return next(path);
}

int unlinkat(int folder, const char *path, int flags)
{
    killWhenRemovingIn(folder, path);
    static const auto next = real<int (*)(int, const char *, int)>("unlinkat");
    return next(folder, path, flags);
}

} // extern "C"
