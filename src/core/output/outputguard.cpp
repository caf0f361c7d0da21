/*
 * Takes a single reading of what stands at the target name and returns the text for the first
 * check that matches.
 */
#include "core/output/outputguard.h"

#include "core/platform/savefolder.h"
#include "core/rules/gcodetexts.h"

QString outputRefusal(const SaveFolder &folder, const QString &source)
{
    const SaveFolder::Standing standing = folder.standing();
    if (standing == SaveFolder::Standing::Link)
        return QString::fromUtf8(gcodetext::isLinkReason);
    if (standing == SaveFolder::Standing::Shortcut)
        return QString::fromUtf8(gcodetext::isShortcutReason);
    if (standing == SaveFolder::Standing::Folder)
        return QString::fromUtf8(gcodetext::isFolderReason);
    // With nothing at the name there is no file to compare. Tested ahead of the read-only case, so
    // a write-protected source is reported as the source.
    if (!source.isEmpty() && standing != SaveFolder::Standing::Nothing && folder.holds(source))
        return QString::fromUtf8(gcodetext::isSourceReason);
    if (standing == SaveFolder::Standing::ReadOnlyFile)
        return QString::fromUtf8(gcodetext::isReadOnlyReason).arg(folder.path());
    if (standing == SaveFolder::Standing::HeldOpen)
        return QString::fromUtf8(gcodetext::isHeldOpenReason);
    return QString();
}
