/*
 * Picks the acceleration line, if any, to go before a move, from texts in that move and a state
 * the caller owns, which carries over between calls.
 */
#include "core/accelerationstep.h"

#include "core/gcodetexts.h"
#include "core/gcodeline.h"

AccelerationStep::AccelerationStep(quint8 &state)
    : state(state)
{
}

std::string_view AccelerationStep::apply(std::string_view line)
{
    // Checked first, so a restart counts in every state.
    if (gcodeline::contains(line, gcodetext::restart)) {
        state = Restarted;
        return {};
    }
    if (gcodeline::contains(line, gcodetext::retract) && (state & Decided)) {
        state = RetractReset;
        return gcodetext::accelerationResetAtRetract;
    }
    if (state & Restarted) {
        // The first move after a restart decides the acceleration.
        state = Decided;
        // The restart is already used up here, even if neither text matches and no line results.
        if (gcodeline::contains(line, gcodetext::inset))
            return gcodetext::accelerationNewForInset;
        if (gcodeline::contains(line, gcodetext::infill))
            return gcodetext::accelerationResetForInfill;
    }
    return {};
}
