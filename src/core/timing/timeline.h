#pragma once

#include <QtGlobal>

#include <vector>

// When the lines of a file happen: marks of (offset of a line, seconds when the printer
// reaches it), taken at the moves at least `resolution()` apart. The marks stay few whatever the
// file's length: when they grow too many every other one goes and the resolution doubles.
class Timeline
{
public:
    struct Mark
    {
        qint64 offset;
        double seconds;
    };

    // A move's line and its start, offsets and times rising.
    void note(qint64 offset, double seconds);

    // The first mark at or after `seconds`; the last mark when none is, nothing when there
    // are no marks.
    const Mark *firstAtOrAfter(double seconds) const;
    const std::vector<Mark> &marks() const { return kept; }
    double resolution() const { return step; }

    // Lines put into the file: what happens at or after `seconds` comes that much `later`.
    void putOff(double seconds, double later);
    // The lines from `offset` to `offset + length` are replaced: their marks go.
    void leaveOut(qint64 offset, qint64 length);

private:
    std::vector<Mark> kept;
    double step = 0.1;
    double next = 0;
};
