/*
 * Keeps a bounded, time-ordered list of marks that is thinned as it grows, searched by time, and
 * adjusted when lines are put in or replaced.
 */
#include "core/timing/timeline.h"

#include <algorithm>

namespace {

// A quarter of a megabyte at most.
constexpr size_t maxMarks = 1 << 14;

} // namespace

void Timeline::note(qint64 offset, double seconds)
{
    if (seconds < next)
        return;
    // Full at 16384 marks, the list keeps those at even places, the first among them, so 8192
    // remain and a step of 0.1 s becomes 0.2 s.
    if (kept.size() == maxMarks) {
        for (size_t i = 0; i < kept.size() / 2; ++i)
            kept[i] = kept[2 * i];
        kept.resize(kept.size() / 2);
        step *= 2;
    }
    kept.push_back({offset, seconds});
    next = seconds + step;
}

const Timeline::Mark *Timeline::firstAtOrAfter(double seconds) const
{
    if (kept.empty())
        return nullptr;
    // The binary search relies on times that rise along the list.
    const auto found = std::lower_bound(kept.begin(), kept.end(), seconds,
                                        [](const Mark &mark, double time) { return mark.seconds < time; });
    return found == kept.end() ? &kept.back() : &*found;
}

void Timeline::putOff(double seconds, double later)
{
    for (Mark &mark : kept) {
        if (mark.seconds >= seconds)
            mark.seconds += later;
    }
}

void Timeline::leaveOut(qint64 offset, qint64 length)
{
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const Mark &mark) { return mark.offset >= offset && mark.offset < offset + length; }),
               kept.end());
}
