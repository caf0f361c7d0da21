/*
 * Reads a job's settings from text into numbers; text that Qt cannot parse counts as 0.
 */
#include "core/jobnumbers.h"

#include "core/conversioninputs.h"

namespace {
constexpr int heatedAbove = 70;
constexpr float printingT1Above = 150;
} // namespace

bool heatedForPrinting(const QString &temperature)
{
    return temperature.toInt() > heatedAbove;
}

// Scales percent to 0 to 255, rounding down: 50 gives 12750 / 100 = 127, and 100 gives 255.
quint32 fanValue(const QString &percent)
{
    return quint32(percent.toInt()) * 255u / 100u;
}

JobNumbers::JobNumbers(const ConversionInputs &job)
    : halfWidth(job.xwidth.toInt() / 2)
    , halfDepth(job.ywidth.toInt() / 2)
    , toolChangesKeepTool(job.e1temp.toFloat() > printingT1Above)
    , fanOnHeight(job.fanonheight.toFloat())
    , heightFanValue(fanValue(job.fanspeed))
    , bridgeFanValue(fanValue(job.bridgefanspeed))
    , thickness(job.thickness.toFloat())
{
}
