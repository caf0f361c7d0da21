/*
 * Takes a file's size and modification time and compares two such stamps; a file that was missing
 * at the scan and exists now has changed.
 */
#include "ui/sourcestamp.h"

#include <QFileInfo>

SourceStamp SourceStamp::of(const QString &path)
{
    const QFileInfo info(path);
    SourceStamp stamp;
    stamp.exists = info.exists();
    if (stamp.exists) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
    }
    return stamp;
}

bool SourceStamp::changedSince(const SourceStamp &scanned) const
{
    return exists && (!scanned.exists || size != scanned.size || modified != scanned.modified);
}
