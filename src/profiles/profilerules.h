#pragma once

#include <QString>

// A profile file name (with ".ini") that names a plain file directly inside the
// configuration folder: no folder separator, parent-folder part, drive letter or
// character that Windows or Linux file names refuse.
bool isSafeProfileName(const QString &fileName);

// A plate width as the conversion needs it: a whole number of millimetres above 0.
bool isWholePlateWidth(const QString &width);
