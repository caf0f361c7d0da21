/*
 * Saves a file by writing a draft beside it and renaming the finished draft over the final name,
 * so a reader of that name meets the earlier file or the complete new one. The order is open, then
 * create, then writing through the draft's file, then commit or discard. A draft's folder pointer
 * and name record what is left to undo: its destructor calls discard while the pointer is set, and
 * discard removes a file only if the name is not empty. The first implementation passes names
 * relative to one open folder handle; the second builds full paths and uses Qt and platformfiles.
 */
#include "core/platform/savefolder.h"

#include "core/platform/platformfiles.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(Q_OS_UNIX) && !defined(ZV_PORTABLE_FALLBACKS)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define ZV_HAVE_FOLDER_CALLS 1
#endif

namespace {

// Enough for any folder that is not being filled on purpose.
constexpr int freshNameTries = 64;
// The point takes one of the seven characters of the ending, which leaves six letters.
// isFreshNameOf relies on the same number, so names made and names recognised stay in step.
constexpr int freshLetters = SaveFolder::freshEnding - 1;

QString freshName(const QString &spare, int attempt)
{
    if (attempt == 0)
        return spare;
    QString name = spare + QLatin1Char('.');
    for (int i = 0; i < freshLetters; ++i) {
        // The range is 0 to 51: 3 gives 'd', and 27 gives 'A' + 1, which is 'B'.
        const int letter = int(QRandomGenerator::global()->bounded(52));
        name += QLatin1Char(char(letter < 26 ? 'a' + letter : 'A' + letter - 26));
    }
    return name;
}

// Plain ASCII letters only, the ones freshName draws from; QChar's own test would accept letters
// it never makes.
bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

enum class Try { Made, Taken, Failed };

// `make` tries one name; a name that is taken gives way to a fresh one.
template <class Make>
bool underFreshName(const QString &spare, QString &name, Make make)
{
    for (int attempt = 0; attempt < freshNameTries; ++attempt) {
        name = freshName(spare, attempt);
        const Try tried = make(name);
        if (tried == Try::Made)
            return true;
        if (tried == Try::Failed)
            break;
    }
    // An empty name means there is no file to remove, so a failed search must not leave its last
    // candidate behind.
    name.clear();
    return false;
}

} // namespace

SaveDraft::~SaveDraft()
{
    // Set only between a successful create and the commit or discard that ends the draft, so the
    // folder object has to outlive a draft still open.
    if (folder)
        folder->discard(*this);
}

bool SaveFolder::isFreshNameOf(const QString &entry, const QString &spare)
{
    if (entry == spare)
        return true;
    // With the spare name "a.tmp", "a.tmp.qWerTy" fits: 5 + 1 + 6 = 12 characters.
    if (entry.size() != spare.size() + 1 + freshLetters || !entry.startsWith(spare + QLatin1Char('.')))
        return false;
    const QString ending = entry.right(freshLetters);
    return std::all_of(ending.begin(), ending.end(), isLetter);
}

SaveFolder::SaveFolder(const QString &path, const QString &spareName)
    : filePath(path)
    , folderPath(QFileInfo(path).path())
    , fileName(QFileInfo(path).fileName())
    , spareName(spareName)
{
}

QString SaveFolder::draftPath(const QString &name) const
{
    // Keeps the folder part as the caller spelled it: "out/a.txt" gives "out/" and the draft's
    // name, while a bare "a.txt" gives the name alone.
    return filePath.left(filePath.size() - fileName.size()) + name;
}

#ifdef ZV_HAVE_FOLDER_CALLS

namespace {

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

Try triedWith(bool made)
{
    // Reads errno, so nothing may come between the system call and this test.
    return made ? Try::Made : errno == EEXIST ? Try::Taken : Try::Failed;
}

// A draft without a name gets one through the process's own view of its open files, or, where
// that is not mounted, by its handle (which needs more rights).
bool nameOpenFile(int folder, int handle, const QString &spare, QString &name)
{
    const QByteArray view = "/proc/self/fd/" + QByteArray::number(handle);
    return underFreshName(spare, name, [&](const QString &candidate) {
        const QByteArray to = encoded(candidate);
        // The entry in /proc is itself a link, so it has to be followed to reach the draft. linkat
        // never replaces a file: a name in use fails with EEXIST and the next one is tried.
        if (::linkat(AT_FDCWD, view.constData(), folder, to.constData(), AT_SYMLINK_FOLLOW) == 0)
            return Try::Made;
#ifdef AT_EMPTY_PATH
        if (errno == ENOENT)
            return triedWith(::linkat(handle, "", folder, to.constData(), AT_EMPTY_PATH) == 0);
#endif
        return triedWith(false);
    });
}

} // namespace

SaveFolder::~SaveFolder()
{
    if (folder >= 0)
        ::close(folder);
}

bool SaveFolder::open(QString &reason)
{
#ifdef O_PATH
    // A folder that may be written but not listed takes new files all the same.
    constexpr int access = O_PATH;
#else
    constexpr int access = O_RDONLY;
#endif
    folder = ::open(encoded(folderPath).constData(), access | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        reason = systemReason();
    return folder >= 0;
}

SaveFolder::Standing SaveFolder::standing() const
{
    struct stat status;
    // Any failure to read the status counts as nothing there, not only a missing name.
    if (::fstatat(folder, encoded(fileName).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Standing::Nothing;
    if (S_ISLNK(status.st_mode))
        return Standing::Link;
    if (S_ISDIR(status.st_mode))
        return Standing::Folder;
    if (::faccessat(folder, encoded(fileName).constData(), W_OK, 0) != 0)
        return Standing::ReadOnlyFile;
    return Standing::File;
}

bool SaveFolder::holds(const QString &other) const
{
    struct stat mine;
    struct stat theirs;
    // An inode number is unique only within its device, so both must match. If either file cannot
    // be examined, the answer is no.
    return ::fstatat(folder, encoded(fileName).constData(), &mine, AT_SYMLINK_NOFOLLOW) == 0
           && ::stat(encoded(other).constData(), &theirs) == 0 && mine.st_dev == theirs.st_dev
           && mine.st_ino == theirs.st_ino;
}

bool SaveFolder::create(SaveDraft &draft, QString &reason)
{
    int handle = -1;
#ifdef O_TMPFILE
    // Such a file has no name and vanishes when closed, so an interrupted save leaves nothing
    // behind. Any failure here leads to the named draft below.
    handle = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
#endif
    if (handle < 0) {
        const bool made = underFreshName(spareName, draft.name, [&](const QString &name) {
            handle = ::openat(folder, encoded(name).constData(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, 0666);
            return triedWith(handle >= 0);
        });
        if (!made) {
            reason = systemReason();
            return false;
        }
    }
    draft.folder = this;
    // As a file saved under its own name keeps the permissions of the one it replaces.
    struct stat earlier;
    if (::fstatat(folder, encoded(fileName).constData(), &earlier, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(earlier.st_mode))
        ::fchmod(handle, earlier.st_mode & 0777);
    // The QFile owns the handle only once this succeeds; after a failure it is closed by hand.
    if (draft.file.open(handle, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    reason = draft.file.errorString();
    ::close(handle);
    discard(draft);
    return false;
}

bool SaveFolder::commit(SaveDraft &draft, QString &reason)
{
    ::fdatasync(draft.file.handle()); // not every file system can; the rename is what counts
    // The unnamed draft is linked under a spare name first because linkat cannot replace the
    // earlier file, whereas the rename below can.
    if (draft.name.isEmpty() && !nameOpenFile(folder, draft.file.handle(), spareName, draft.name)) {
        reason = systemReason();
        discard(draft);
        return false;
    }
    if (::renameat(folder, encoded(draft.name).constData(), folder, encoded(fileName).constData()) != 0) {
        reason = systemReason();
        discard(draft);
        return false;
    }
    // From here the file belongs to the final name; clearing name and folder keeps the destructor
    // from removing anything.
    draft.name.clear();
    draft.file.close();
    draft.folder = nullptr;
    return true;
}

void SaveFolder::discard(SaveDraft &draft)
{
    draft.file.close();
    if (!draft.name.isEmpty())
        ::unlinkat(folder, encoded(draft.name).constData(), 0);
    draft.name.clear();
    draft.folder = nullptr;
}

#else

SaveFolder::~SaveFolder() = default;

bool SaveFolder::open(QString &)
{
    return true;
}

SaveFolder::Standing SaveFolder::standing() const
{
    // Links come first because the QFileInfo questions below would answer for the file a link
    // leads to.
    if (platformfiles::isSymbolicLink(filePath))
        return Standing::Link;
    if (platformfiles::isShortcutShownAt(filePath))
        return Standing::Shortcut;
    const QFileInfo file(filePath);
    if (file.isDir())
        return Standing::Folder;
    if (!file.exists())
        return Standing::Nothing;
    if (!file.isWritable())
        return Standing::ReadOnlyFile;
    return platformfiles::isHeldOpenElsewhere(filePath) ? Standing::HeldOpen : Standing::File;
}

bool SaveFolder::holds(const QString &other) const
{
    std::error_code error;
    return std::filesystem::equivalent(platformfiles::nativePath(filePath), platformfiles::nativePath(other), error)
           && !error;
}

// Every draft has a name here; opening only a new file follows no link.
bool SaveFolder::create(SaveDraft &draft, QString &reason)
{
    const bool made = underFreshName(spareName, draft.name, [&](const QString &name) {
        draft.file.setFileName(draftPath(name));
        if (draft.file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::NewOnly))
            return Try::Made;
        // A link that leads nowhere does not count as existing, yet its name is taken, hence the
        // second test.
        const QFileInfo taken(draft.file.fileName());
        return taken.exists() || taken.isSymLink() ? Try::Taken : Try::Failed;
    });
    if (!made) {
        reason = draft.file.errorString();
        return false;
    }
    draft.folder = this;
    if (QFileInfo(filePath).isFile())
        draft.file.setPermissions(QFile::permissions(filePath));
    return true;
}

bool SaveFolder::commit(SaveDraft &draft, QString &reason)
{
    platformfiles::syncToDisk(draft.file.handle());
    // The sync needs the open handle, but Windows may refuse to rename a file that is still open,
    // so closing comes between the two.
    draft.file.close();
    if (!platformfiles::replaceWith(draftPath(draft.name), filePath, reason)) {
        discard(draft);
        return false;
    }
    draft.name.clear();
    draft.folder = nullptr;
    return true;
}

void SaveFolder::discard(SaveDraft &draft)
{
    draft.file.close();
    if (!draft.name.isEmpty())
        QFile::remove(draftPath(draft.name));
    draft.name.clear();
    draft.folder = nullptr;
}

#endif
