#include "core/conversioninputs.h"

#include "core/gcodetexts.h"
#include "core/gcodewriter.h"

namespace {

constexpr int primeDecimals = 3;
constexpr double nearSide = 0.2;
constexpr double farSide = 0.8;
constexpr double primeLength = 0.06;
constexpr float t0BelowModel = 4;
constexpr float t1BelowModel = 7;

// The two lines of one priming stripe: to its start at first-layer height, then across.
void writeStripe(GcodeWriter &out, double fromX, float y, float z, double toX, double length)
{
    out.write(gcodetext::moveX);
    out.writeFixed(fromX, primeDecimals);
    out.write(gcodetext::wordY);
    out.writeFixed(y, primeDecimals);
    out.write(gcodetext::wordZ);
    out.writeFixed(z, primeDecimals);
    out.writeLine(gcodetext::primeMoveNote);
    out.write(gcodetext::moveX);
    out.writeFixed(toX, primeDecimals);
    out.write(gcodetext::wordE);
    out.writeFixed(length, primeDecimals);
    out.writeLine(gcodetext::primeNote);
}

} // namespace

void ConversionInputs::primeT0(GcodeWriter &out) const
{
    const float width = xwidth.toFloat();
    out.writeLine(gcodetext::extrusionReset);
    out.writeLine(gcodetext::selectT0);
    writeStripe(out, nearSide * width, minmodely - t0BelowModel, thickness.toFloat(), farSide * width,
                primeLength * width);
    out.writeLine(gcodetext::extrusionReset);
}

// Runs the other way and 3 mm further out, beside the T0 stripe; then back to the source's last tool.
void ConversionInputs::primeT1(GcodeWriter &out) const
{
    const float width = xwidth.toFloat();
    out.writeLine(gcodetext::extrusionReset);
    out.writeLine(gcodetext::selectT1);
    writeStripe(out, farSide * width, minmodely - t1BelowModel, thickness.toFloat(), nearSide * width,
                primeLength * width);
    out.writeLine(gcodetext::extrusionReset);
    if (lasttool == 0)
        out.writeLine(gcodetext::selectT0);
    else if (lasttool == 1)
        out.writeLine(gcodetext::selectT1);
}
