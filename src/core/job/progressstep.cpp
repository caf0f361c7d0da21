#include "core/job/progressstep.h"

#include "core/job/conversionprogress.h"

#include <limits>

namespace {
constexpr double smallestStep = 0.1;
constexpr float lastReportedBelow = 98;
// Further below a step than the rounding of the percentage can reach: it is rounded to float
// (a relative error under 1e-7) from a double quotient.
constexpr double checkMargin = 1e-6;
} // namespace

ProgressStep::ProgressStep(ConversionProgress &progress, qint64 filesize)
    : progress(progress)
    , filesize(filesize)
{
    findNextCheck();
}

void ProgressStep::check(qint64 offset)
{
    const float percent = float(double(offset) * 100 / double(filesize));
    if (percent > double(lastPercent) + smallestStep) {
        if (percent < lastReportedBelow)
            progress.reachedPosition(offset);
        lastPercent = percent;
    }
    findNextCheck();
}

void ProgressStep::findNextCheck()
{
    if (filesize <= 0) { // a source that reports no size has no percentage
        nextCheck = std::numeric_limits<qint64>::max();
        return;
    }
    const double step = (double(lastPercent) + smallestStep) * double(filesize) / 100;
    nextCheck = qint64(step * (1 - checkMargin));
}
