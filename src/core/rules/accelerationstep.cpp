/*
 * Picks acceleration lines from a move's labels and a state byte that belongs to the caller, so
 * each change is seen there at once.
 */
#include "core/rules/accelerationstep.h"

#include "core/rules/gcodetexts.h"

AccelerationStep::AccelerationStep(quint8 &state)
    : state(state)
{
}

std::string_view AccelerationStep::apply(MoveLabels labels)
{
    if (labels.has(MoveLabels::Restart)) {
        state = Restarted;
        return {};
    }
    // Needs a decided state, so further retracts write nothing until a restart and another move
    // have passed.
    if (labels.has(MoveLabels::Retract) && (state & Decided)) {
        state = RetractReset;
        return gcodetext::accelerationResetAtRetract;
    }
    // The state becomes Decided even when neither label matches and no line is written; with both,
    // inset wins.
    if (state & Restarted) {
        // The first move after a restart decides the acceleration.
        state = Decided;
        if (labels.has(MoveLabels::Inset))
            return gcodetext::accelerationNewForInset;
        if (labels.has(MoveLabels::Infill))
            return gcodetext::accelerationResetForInfill;
    }
    return {};
}
