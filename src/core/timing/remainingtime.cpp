/*
 * Turns the timeline's marks into progress lines placed at line offsets, and blanks progress lines
 * already in a given range.
 */
#include "core/timing/remainingtime.h"

#include "core/output/lineinsertions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QByteArray progressLine(int percent, double secondsLeft)
{
    // The small subtraction absorbs rounding noise: 120.00000001 s stays 2 minutes instead of
    // becoming 3.
    const qint64 minutes = std::max<qint64>(0, qint64(std::ceil(secondsLeft / 60 - 1e-9)));
    return "M73 P" + QByteArray::number(percent) + " R" + QByteArray::number(minutes) + '\n';
}

} // namespace

LineInsertions remainingTimeLines(const Timeline &timeline, double total)
{
    LineInsertions lines;
    lines.insertBefore(0, progressLine(0, total));
    const Timeline::Mark *pending = nullptr;
    int pendingPercent = 0;
    for (int percent = 1; percent < 100; ++percent) {
        const Timeline::Mark *mark = timeline.firstAtOrAfter(total * percent / 100);
        // The timeline answers with its last mark when none is late enough, so the time is checked
        // again.
        if (!mark || mark->seconds < total * percent / 100)
            break; // no move starts this late
        // A line goes out once the next percent finds another mark: if 11 to 15 share one, P15
        // alone is written.
        if (pending && mark != pending)
            lines.insertBefore(pending->offset, progressLine(pendingPercent, total - pending->seconds));
        pending = mark;
        pendingPercent = percent;
    }
    if (pending)
        lines.insertBefore(pending->offset, progressLine(pendingPercent, total - pending->seconds));
    lines.insertBefore(std::numeric_limits<qint64>::max(), progressLine(100, 0));
    return lines;
}

void leaveOutProgressLines(const std::vector<TimeModel::ProgressLine> &lines, qint64 from, qint64 to,
                           LineInsertions &into)
{
    for (const TimeModel::ProgressLine &line : lines) {
        // A line that straddles either end of the range stays.
        if (line.offset >= from && line.offset + line.length <= to)
            into.replace(line.offset, line.length, QByteArray());
    }
}
