#pragma once

#include <QString>

// The profile file name for a name typed by the user: ".ini" is appended unless the name
// already ends in exactly ".ini" (case-sensitive). Nothing else is changed.
QString profileFileName(const QString &typedName);

// The name the user sees for a profile file name: the file name without its last 4 characters.
QString shownProfileName(const QString &fileName);
