/*
 * Puts the output prefix between the folder part and the file name.
 */
#include "core/output/outputpath.h"

#include "core/rules/gcodetexts.h"

QString outputPathFor(const QString &source)
{
    // Without a slash this is -1 + 1 = 0, so the prefix leads.
    const int nameStart = source.lastIndexOf(QLatin1Char('/')) + 1;
    return source.left(nameStart) + QLatin1String(gcodetext::outputPrefix) + source.mid(nameStart);
}
