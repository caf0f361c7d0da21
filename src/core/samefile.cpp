/*
 * Tells whether two paths lead to one file, or would once it is written.
 */
#include "core/samefile.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

bool isSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // With an error code, equivalent does not throw; a missing file ends up as false.
    std::error_code error;
    return std::filesystem::equivalent(nativePath(a), nativePath(b), error) && !error;
}

bool isSamePlace(const QString &a, const QString &b)
{
    if (isSameFile(a, b))
        return true;
    const QFileInfo first(a);
    const QFileInfo second(b);
    const QString folder = QFileInfo(first.absolutePath()).canonicalFilePath();
    // An unresolved folder gives an empty path, and two of those would otherwise compare equal.
    // File names are compared as spelled.
    return !folder.isEmpty() && first.fileName() == second.fileName()
           && folder == QFileInfo(second.absolutePath()).canonicalFilePath();
}
