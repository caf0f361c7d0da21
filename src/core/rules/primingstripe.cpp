/*
 * Places each nozzle's priming line by the plate's width, the model's lowest Y and the first-layer
 * height.
 */
#include "core/rules/primingstripe.h"

#include "core/record/conversioninputs.h"

namespace {

constexpr double nearSide = 0.2;
constexpr double farSide = 0.8;
constexpr double primeLength = 0.06;
constexpr float t0BelowModel = 4;
constexpr float t1BelowModel = 7;

} // namespace

PrimingStripe t0Stripe(const ConversionInputs &job)
{
    const float width = job.xwidth.toFloat();
    // On a plate 200 wide with minmodely 50: X 40 to 160 at Y 46, 12 mm of filament.
    return {nearSide * width, farSide * width, job.minmodely - t0BelowModel, job.thickness.toFloat(),
            primeLength * width};
}

PrimingStripe t1Stripe(const ConversionInputs &job)
{
    const float width = job.xwidth.toFloat();
    return {farSide * width, nearSide * width, job.minmodely - t1BelowModel, job.thickness.toFloat(),
            primeLength * width};
}
