/*
 * Turns heights and bridge labels into fan lines, with the flags in state keeping a line from
 * being repeated on each move. The bridge speed takes precedence: while bridgeFanOn is set,
 * heightCheck writes nothing.
 */
#include "core/rules/fanswitch.h"

#include "core/rules/gcodetexts.h"
#include "core/output/gcodewriter.h"
#include "core/record/jobnumbers.h"

FanSwitch::FanSwitch(const JobNumbers &numbers)
    : numbers(numbers)
{
}

void FanSwitch::heightCheck(float z, GcodeWriter &out)
{
    if (!state.heightFanOn && !state.bridgeFanOn && z >= numbers.fanOnHeight) {
        writeFanOn(numbers.heightFanValue, gcodetext::fanOnAtHeight, out);
        state.heightFanOn = true;
    }
}

void FanSwitch::bridgeStep(MoveLabels labels, float z, GcodeWriter &out)
{
    if (labels.has(MoveLabels::Bridge)) {
        if (!state.bridgeFanOn) {
            writeFanOn(numbers.bridgeFanValue, gcodetext::fanOnBridging, out);
            state.bridgeFanOn = true;
            state.bridgeZ = z;
        }
        return;
    }
    // Float sums on purpose: a bridge at 3.0 with layers of 0.2 switches off above 3.4, not at it.
    const float offAbove = state.bridgeZ + 2 * numbers.thickness;
    if (state.bridgeFanOn && z > offAbove) {
        out.writeLine(gcodetext::fanOffAfterBridging);
        state.bridgeFanOn = false;
        // Cleared too, since M107 stops the fan whichever rule started it: the next heightCheck at
        // or above fanOnHeight then turns it on again at heightFanValue.
        state.heightFanOn = false;
    }
}

void FanSwitch::writeFanOn(quint32 value, std::string_view note, GcodeWriter &out)
{
    out.write(gcodetext::fanOn);
    out.writeUnsigned(value);
    out.writeLine(note);
}
