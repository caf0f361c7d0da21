/*
 * Writes the G-code that primes each nozzle: the tool select and the two moves of its stripe,
 * between two extrusion resets. PrimingStripe supplies the positions and writeStripe the moves.
 * primeT1 belongs after primeT0, because it also leaves selected the tool that the model starts
 * with.
 */
#include "core/rules/priming.h"

#include "core/record/conversioninputs.h"
#include "core/record/jobnumbers.h"
#include "core/rules/gcodetexts.h"
#include "core/output/gcodewriter.h"
#include "core/rules/primingstripe.h"

namespace {

constexpr int primeDecimals = 3;

// The two lines of one priming stripe: to its start at first-layer height, then across.
void writeStripe(GcodeWriter &out, const PrimingStripe &stripe)
{
    out.write(gcodetext::moveX);
    out.writeFixed(stripe.fromX, primeDecimals);
    out.write(gcodetext::wordY);
    out.writeFixed(stripe.y, primeDecimals);
    out.write(gcodetext::wordZ);
    out.writeFixed(stripe.z, primeDecimals);
    out.writeLine(gcodetext::primeMoveNote);
    // This line names only X and E, so it prints at the Y and Z that the line before it set.
    out.write(gcodetext::moveX);
    out.writeFixed(stripe.toX, primeDecimals);
    out.write(gcodetext::wordE);
    out.writeFixed(stripe.length, primeDecimals);
    out.writeLine(gcodetext::primeNote);
}

} // namespace

void primeT0(const ConversionInputs &job, GcodeWriter &out)
{
    out.writeLine(gcodetext::extrusionReset);
    out.writeLine(gcodetext::selectT0);
    writeStripe(out, t0Stripe(job));
    out.writeLine(gcodetext::extrusionReset);
}

void primeT1(const ConversionInputs &job, GcodeWriter &out)
{
    out.writeLine(gcodetext::extrusionReset);
    out.writeLine(gcodetext::selectT1);
    writeStripe(out, t1Stripe(job));
    out.writeLine(gcodetext::extrusionReset);
    // A lasttool other than 0 or 1 adds no select here, so T1 stays selected.
    if (job.lasttool == 0 || everyToolChangeSelectsT0(job.e1temp))
        out.writeLine(gcodetext::selectT0);
    else if (job.lasttool == 1)
        out.writeLine(gcodetext::selectT1);
}
