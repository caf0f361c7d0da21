#pragma once

#include <QString>

// True when both paths name one existing file, however they are spelled (symbolic links,
// "..", hard links).
bool isSameFile(const QString &a, const QString &b);
// True when a file written at `a` would be the file at `b`: one existing file as isSameFile
// tells, or the same name in one folder (however it is reached, a second mount of it included)
// for a file not made yet.
bool isSamePlace(const QString &a, const QString &b);
