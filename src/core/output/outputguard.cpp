#include "core/output/outputguard.h"

#include "core/rules/gcodetexts.h"
#include "core/platform/platformfiles.h"
#include "core/output/samefile.h"

QString outputRefusal(const QString &path, const QString &source)
{
    if (platformfiles::isSymbolicLink(path))
        return QString::fromUtf8(gcodetext::isLinkReason);
    if (!source.isEmpty() && isSameFile(path, source))
        return QString::fromUtf8(gcodetext::isSourceReason);
    return QString();
}
