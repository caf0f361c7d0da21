#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>

// Where the printer is and how it reads its moves, as far as a picture of the print needs.
struct MachineState
{
    // The tool a stretch of the file was started with, while that stretch has not named one.
    static constexpr int startTool = 2;

    double x = 0;
    double y = 0;
    double z = 0;
    double e = 0;
    int tool = 0; // 0 or 1, or startTool
    bool relativeMoves = false;     // G91
    bool relativeExtrusion = false; // M83

    bool sameModes(const MachineState &other) const
    {
        return relativeMoves == other.relativeMoves && relativeExtrusion == other.relativeExtrusion;
    }
};

// Filament counted in steps of 0.00001 mm (the converted files' E has five decimals): whole
// numbers add up to the same total in any grouping, so stretches read apart agree with one
// reading to the last digit. A retraction counts back, so a total is what leaves the spool. A
// total stops at its limits rather than wrap round.
namespace filamentsteps {
constexpr double perMm = 1e5;
constexpr qint64 limit = qint64(1) << 62;

inline qint64 of(double mm)
{
    if (std::isnan(mm))
        return 0;
    if (mm <= -double(limit) / perMm)
        return -limit;
    if (mm >= double(limit) / perMm)
        return limit;
    return std::llround(mm * perMm);
}

inline void add(qint64 &total, qint64 steps)
{
    total = std::clamp(total + steps, -limit, limit); // both within the limits: no overflow
}
} // namespace filamentsteps

// A layer of the model: where its first extruding move stands in the file, its height, and
// the printer's state before that move, from which the layer can be read alone.
struct LayerStart
{
    qint64 offset = 0;
    double z = 0;
    bool zFromStart = false; // the stretch had no Z word before it: its height is the start's
    MachineState before;
};
