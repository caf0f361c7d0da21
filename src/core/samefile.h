#pragma once

#include <QString>

// True when both paths name one existing file, however they are spelled (symbolic links,
// "..", hard links).
bool isSameFile(const QString &a, const QString &b);
