#include "core/platform/pagecache.h"

#include <QFile>

#if defined(__linux__) && !defined(ZV_PORTABLE_FALLBACKS)
#include <fcntl.h>
#include <unistd.h>
#define ZV_HAVE_PAGE_CACHE_HINTS 1
#endif

namespace pagecache {

#ifdef ZV_HAVE_PAGE_CACHE_HINTS

// Failures are not reported: the final sync and rename tell what went wrong, if anything did.
void startWriteBack(int handle, qint64 offset, qint64 length)
{
    ::sync_file_range(handle, offset, length, SYNC_FILE_RANGE_WRITE);
}

void forget(const QString &path)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return;
    ::posix_fadvise(handle, 0, 0, POSIX_FADV_DONTNEED);
    ::close(handle);
}

#else

void startWriteBack(int, qint64, qint64) {}
void forget(const QString &) {}

#endif

} // namespace pagecache
