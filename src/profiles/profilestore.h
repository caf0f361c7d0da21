#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Whether the profile `fileName` (with ".ini") of the configuration folder can be loaded: a
// safe name and a plain text file within the store's size bound.
bool canLoadProfile(const QString &fileName);

// The plate keys ("Xwidth:", "Ywidth:") of the profile `fileName` without a line that gives a
// whole width above 0; nothing at all for a profile that cannot be loaded, as canLoadProfile
// would refuse it.
std::optional<QStringList> missingPlateLines(const QString &fileName);
