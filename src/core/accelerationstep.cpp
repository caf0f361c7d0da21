#include "core/accelerationstep.h"

#include "core/gcodetexts.h"
#include "core/linetests.h"

AccelerationStep::AccelerationStep(quint8 &state)
    : state(state)
{
}

std::string_view AccelerationStep::apply(std::string_view line)
{
    if (contains(line, gcodetext::restart)) {
        state = Restarted;
        return {};
    }
    if (contains(line, gcodetext::retract) && (state & Decided)) {
        state = RetractReset;
        return gcodetext::accelerationResetAtRetract;
    }
    if (state & Restarted) {
        // The first move after a restart decides the acceleration.
        state = Decided;
        if (contains(line, gcodetext::inset))
            return gcodetext::accelerationNewForInset;
        if (contains(line, gcodetext::infill))
            return gcodetext::accelerationResetForInfill;
    }
    return {};
}
