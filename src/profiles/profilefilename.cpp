/*
 * Maps profile names to file names and back.
 */
#include "profiles/profilefilename.h"

QString profileFileName(const QString &typedName)
{
    const QString suffix = QStringLiteral(".ini");
    if (typedName.endsWith(suffix, Qt::CaseSensitive))
        return typedName;
    return typedName + suffix;
}

QString shownProfileName(const QString &fileName)
{
    // Four characters or fewer give an empty name.
    return fileName.chopped(qMin(4, fileName.size()));
}
