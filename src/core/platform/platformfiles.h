#pragma once

#include <QFile>
#include <QString>

#include <filesystem>
#include <optional>

// The few file questions and operations whose system call differs between platforms, each
// with a fallback on Qt or the standard library where the system lacks it (or everywhere with
// ZV_PORTABLE_FALLBACKS, so this machine can check the fallbacks).
namespace platformfiles {

// Whether `path` itself is a symbolic link, whether or not it leads anywhere.
bool isSymbolicLink(const QString &path);

// Whether `path` is a regular file, not through a link, that belongs to this process's user.
bool isOwnRegularFile(const QString &path);
// A seam for tests: while set, the files of `user` count as this process's own instead, so the
// owner check above is tested by a user who cannot give a file away. Unset with no value.
void countAsOwnUser(std::optional<uint> user);

// Waits until what was written to the open file `handle` is on the disk, where the system can.
void syncToDisk(int handle);

// Whether Windows shows a shortcut under the name `path`: the file `path` + ".lnk", whose
// ending it hides. Never elsewhere.
bool isShortcutShownAt(const QString &path);

// Whether another program has the file at `path` open and keeps it from being replaced, as
// Windows lets a program do; never elsewhere, where locks only bind the programs that ask.
bool isHeldOpenElsewhere(const QString &path);

// Opens `file` at `path` for reading, only when it is a regular file: a named pipe or a device
// put at the name is never opened so that it waits. What is read is that file, whatever takes
// the name later.
bool openRegularFile(QFile &file, const QString &path);

// Opens `reader` for reading on a handle of its own on the open file `handle`; on failure
// `reason` tells why.
bool openReaderOn(QFile &reader, int handle, QString &reason);

// Gives the file `from` the name `to`, replacing any file there in one step; on failure
// `reason` tells why.
bool replaceWith(const QString &from, const QString &to, QString &reason);

// `path` as the standard library's file functions take it.
std::filesystem::path nativePath(const QString &path);

// The longest file name, in bytes of the encoded name, that a folder takes.
int longestName();

} // namespace platformfiles
