#pragma once

#include <QString>

// Where the system gives the save file no unnamed temporary (FAT and exFAT cards, many network
// shares), the temporary is the saved file's name, a point and six random characters, and a
// killed conversion leaves it behind. So there the output is saved under a name of the
// program's own beside it and then takes the output's name; the next conversion of the same
// source recognises what a killed one left and removes it.

// Whether the save file's temporary for `path` fits in a file name.
bool temporaryNameFits(const QString &path);
// The name `output` is saved under first: its own name with a recognisable ending, or, where
// that and its temporary's ending would not fit in a file name, a short one made from it.
QString partialPathFor(const QString &output);
// Removes what a killed conversion to `output` left: the partial file and the save file's
// temporaries of it. Only regular files of this user with exactly such names go, so nothing
// this program did not make.
void removeLeftoversOf(const QString &output);
