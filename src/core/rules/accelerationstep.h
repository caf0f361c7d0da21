#pragma once

#include "core/reading/movelabels.h"

#include <QtGlobal>

#include <string_view>

// The acceleration marks around restarts, insets, infill and retracts. Its state is the job
// record's accelstate (0, 1, 2 or 4), which carries over from one job to the next.
class AccelerationStep
{
public:
    explicit AccelerationStep(quint8 &state);

    // Moves the state on for a move line with these labels; returns the line to put in front
    // of it, or an empty view.
    std::string_view apply(MoveLabels labels);
    quint8 value() const { return state; }
    void set(quint8 value) { state = value; }

private:
    enum : quint8 { Restarted = 1, RetractReset = 2, Decided = 4 };

    quint8 &state;
};
