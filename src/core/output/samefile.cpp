/*
 * Compares files by what the file system reports rather than by spelling.
 */
#include "core/output/samefile.h"

#include "core/platform/platformfiles.h"

#include <QFileInfo>

#include <system_error>

bool isSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    std::error_code error;
    // This overload reports failure through `error` instead of throwing, so a missing file gives
    // false.
    return std::filesystem::equivalent(platformfiles::nativePath(a), platformfiles::nativePath(b), error) && !error;
}

bool isSamePlace(const QString &a, const QString &b)
{
    if (isSameFile(a, b))
        return true;
    const QFileInfo first(a);
    const QFileInfo second(b);
    // The folders can be compared even while the file itself does not exist.
    return first.fileName() == second.fileName() && isSameFile(first.absolutePath(), second.absolutePath());
}
