/*
 * Collects insertions and replacements by body offset in whatever order they come, and hands out a
 * sorted copy.
 */
#include "core/output/lineinsertions.h"

#include <algorithm>

void LineInsertions::insertBefore(qint64 offset, const QByteArray &lines)
{
    added.push_back({offset, lines});
}

void LineInsertions::replace(qint64 offset, qint64 length, const QByteArray &lines)
{
    added.push_back({offset, lines, length});
}

void LineInsertions::add(const LineInsertions &other)
{
    added.insert(added.end(), other.added.begin(), other.added.end());
}

std::vector<LineInsertions::Insertion> LineInsertions::inOrder() const
{
    std::vector<Insertion> sorted = added;
    // The sort is stable, so entries with the same offset stay in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Insertion &a, const Insertion &b) { return a.offset < b.offset; });
    return sorted;
}
