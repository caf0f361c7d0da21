#include "core/outputguard.h"

#include "core/gcodetexts.h"
#include "core/samefile.h"

#include <QFile>

#include <sys/stat.h>

QString outputRefusal(const QString &path, const QString &source)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode))
        return QString::fromUtf8(gcodetext::isLinkReason);
    if (!source.isEmpty() && isSameFile(path, source))
        return QString::fromUtf8(gcodetext::isSourceReason);
    return QString();
}
