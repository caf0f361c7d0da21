/*
 * Holds checkpoints of one view sorted by file offset, within a limit that useFor() sets from the
 * size of one. Call useFor() before the other two, so that nothing of another view is found. A
 * pointer from nearestBefore() points into the list and must not be used after a later keep() or
 * useFor().
 */
#include "preview/belowcache.h"

#include <algorithm>

void BelowCache::useFor(const PictureView &view, qint64 bytesEach)
{
    if (!(view == this->view)) {
        this->view = view;
        checkpoints.clear();
    }
    capacity = size_t(std::max<qint64>(2, budget / std::max<qint64>(1, bytesEach)));
}

const BelowCheckpoint *BelowCache::nearestBefore(qint64 offset) const
{
    const BelowCheckpoint *nearest = nullptr;
    for (const BelowCheckpoint &checkpoint : checkpoints) {
        if (checkpoint.offset <= offset)
            nearest = &checkpoint;
    }
    return nearest;
}

void BelowCache::keep(BelowCheckpoint checkpoint)
{
    const auto at = std::lower_bound(checkpoints.begin(), checkpoints.end(), checkpoint.offset,
                                     [](const BelowCheckpoint &kept, qint64 offset) { return kept.offset < offset; });
    if (at != checkpoints.end() && at->offset == checkpoint.offset)
        return;
    checkpoints.insert(at, std::move(checkpoint));
    while (checkpoints.size() > capacity) {
        // The one closest behind another adds least: they stay spread over the file.
        size_t closest = 1;
        // With offsets 0, 100, 900 and 1000 and room for three, the gaps are 100, 800 and 100; the
        // first smallest wins, so 100 goes. The first checkpoint is never let go.
        for (size_t i = 1; i < checkpoints.size(); ++i) {
            if (checkpoints[i].offset - checkpoints[i - 1].offset
                < checkpoints[closest].offset - checkpoints[closest - 1].offset)
                closest = i;
        }
        checkpoints.erase(checkpoints.begin() + std::ptrdiff_t(closest));
    }
}
