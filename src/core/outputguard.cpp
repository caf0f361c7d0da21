/*
 * Gives the reason against writing to a path, or an empty string when neither test matches.
 */
#include "core/outputguard.h"

#include "core/gcodetexts.h"
#include "core/platformfiles.h"
#include "core/samefile.h"

QString outputRefusal(const QString &path, const QString &source)
{
    // Tested first, since a link to the source would also count as the same file.
    if (platformfiles::isSymbolicLink(path))
        return QString::fromUtf8(gcodetext::isLinkReason);
    if (!source.isEmpty() && isSameFile(path, source))
        return QString::fromUtf8(gcodetext::isSourceReason);
    return QString();
}
