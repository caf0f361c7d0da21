#pragma once

#include <QString>

// Where a conversion of `source` writes: "ZV_" + its name, in its folder (the current folder
// for a bare name).
QString outputPathFor(const QString &source);
