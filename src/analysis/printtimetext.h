#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The print duration as the report words it ("1 Day 1 Hour 1 Mimutes"), from a text holding
// seconds; seconds are dropped, and a text that is not a number counts as 0.
QString printTimeText(const QString &seconds);
// The whole minutes that the record's print-time text ("about 1 Day 2 Hours 3 Mimutes") says,
// or nothing when it says none.
std::optional<qint64> minutesOfPrintTime(const QString &printtime);
