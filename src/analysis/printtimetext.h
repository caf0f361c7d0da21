#pragma once

#include <QString>

// The print duration as the report words it ("1 Day 1 Hour 1 Mimutes"), from a text holding
// seconds; seconds are dropped, and a text that is not a number counts as 0.
QString printTimeText(const QString &seconds);
