#pragma once

#include <QString>
#include <QtGlobal>

// Hints to the system's page cache that only make a conversion's end wait less; they change no
// byte of any file, and where the system has no such call they do nothing.
namespace pagecache {

// Starts writing [offset, offset + length) of the open file to the disk without waiting for
// it, so that the sync of the finished file finds little left to write.
void startWriteBack(int handle, qint64 offset, qint64 length);

// Drops the cached pages of the file at `path`, if there is one: the output about to be
// replaced, whose pages the rename over it would otherwise free while the result waits.
void forget(const QString &path);

} // namespace pagecache
