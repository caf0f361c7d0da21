#pragma once

#include "core/timing/printerlimits.h"

#include <QString>

#include <vector>

struct PreviewProgress;

// The extruding moves that the printer's time model has a nozzle print more than `allowance`
// below its print temperature, as runs of such moves one after another.
struct ColdMoves
{
    // Every extruding move of `tool` whose line starts in [first, last] is cold.
    struct Run
    {
        qint64 first;
        qint64 last;
        int tool;
    };
    static constexpr double allowance = 5; // °C
    // More runs than this are counted, not kept (no real print has them).
    static constexpr size_t maxRuns = 1 << 16;

    bool checked[2] = {false, false}; // T0 and T1: those with a print temperature
    qint64 count[2] = {0, 0};
    std::vector<Run> runs; // in file order
    bool failed = false;   // the file could not be read to its end

    // Reads all of `path` through the time model with the heaters at `rates`; `printAt`: the
    // print temperature of T0 and T1, 0 for a nozzle not to check. Cut short when cancelled.
    static ColdMoves find(const QString &path, const int (&printAt)[2], const HeaterRates &rates,
                          PreviewProgress *progress = nullptr);
};
