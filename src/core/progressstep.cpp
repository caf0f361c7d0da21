/*
 * Publishes the reading position on each call, and signals progress only once the percentage has
 * grown enough since the last recorded one.
 */
#include "core/progressstep.h"

#include "core/mythread.h"
#include "core/progresscodes.h"

namespace {
constexpr double smallestStep = 0.1;
constexpr float lastReportedBelow = 98;
} // namespace

ProgressStep::ProgressStep(std::atomic<qint64> &fileposition, qint64 filesize)
    : fileposition(fileposition)
    , filesize(filesize)
{
}

void ProgressStep::step(qint64 offset)
{
    // Stored before the size test, so the position moves on even when no percentage can be formed.
    fileposition.store(offset, std::memory_order_relaxed);
    if (filesize <= 0) // a source that reports no size has no percentage
        return;
    const float percent = float(double(offset) * 100 / double(filesize));
    if (percent > double(lastPercent) + smallestStep) {
        if (percent < lastReportedBelow)
            emit mythread.pleaseUpdateOutput(ProgressCode::Position);
        lastPercent = percent;
    }
}
