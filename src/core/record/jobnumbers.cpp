/*
 * Turns a job's text settings into numbers and temperature decisions; text that Qt cannot convert
 * counts as 0.
 */
#include "core/record/jobnumbers.h"

#include "core/record/conversioninputs.h"

namespace {
constexpr int heatedAbove = 70;
constexpr float printingT1Above = 150;
constexpr int leastExtrudingTemperature = 170;
} // namespace

bool heatedForPrinting(const QString &temperature)
{
    // A text with decimals such as "210.5" fails toInt and reads as 0, so it counts as unheated.
    return temperature.toInt() > heatedAbove;
}

bool everyToolChangeSelectsT0(const QString &e1temp)
{
    return !(e1temp.toFloat() > printingT1Above);
}

bool extrudesAt(const QString &temperature)
{
    return temperature.toInt() >= leastExtrudingTemperature;
}

quint32 fanValue(const QString &percent)
{
    // The division drops the remainder: 50 gives 12750 / 100 = 127. A negative percentage wraps to
    // a huge value.
    return quint32(percent.toInt()) * 255u / 100u;
}

// Halving is done in whole numbers, so a width of 225 gives 112.
JobNumbers::JobNumbers(const ConversionInputs &job)
    : halfWidth(job.xwidth.toInt() / 2)
    , halfDepth(job.ywidth.toInt() / 2)
    , toolChangesKeepTool(!everyToolChangeSelectsT0(job.e1temp))
    , fanOnHeight(job.fanonheight.toFloat())
    , heightFanValue(fanValue(job.fanspeed))
    , bridgeFanValue(fanValue(job.bridgefanspeed))
    , thickness(job.thickness.toFloat())
{
}
