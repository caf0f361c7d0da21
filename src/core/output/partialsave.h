#pragma once

#include <QString>

// Where the system makes no unnamed files (FAT and exFAT cards, many network shares), a file is
// saved under a name of the program's own beside it and then takes its name, and a killed save
// leaves that behind; the next save of the same file recognises what a killed one left and
// removes it.

// The name `output` is saved under first: its own name with a recognisable ending, or, where
// that and a fresh name's ending would not fit in a file name, a short one made from it.
QString partialPathFor(const QString &output);
// Removes what a killed save of `output` left: the partial file and the fresh names made from
// it. Only regular files of this user with exactly such names go, so nothing this program did
// not make.
void removeLeftoversOf(const QString &output);
