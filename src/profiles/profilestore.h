#pragma once

#include <QString>

// Whether the profile `fileName` (with ".ini") of the configuration folder can be loaded: a
// safe name and a plain text file within the store's size bound.
bool canLoadProfile(const QString &fileName);
