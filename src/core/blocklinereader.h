#pragma once

#include <QtGlobal>

#include <string_view>
#include <vector>

class QIODevice;

// Reads a file in large blocks and hands it out as runs of whole lines, split in place.
// A run starts at a line start and ends just past a line feed; only the file's last line may
// lack one. A line that does not fit the rest of a block is carried to the next read here,
// and nowhere else; a line longer than a block grows the buffer.
class BlockLineReader
{
public:
    static constexpr qint64 defaultBlockSize = 1 << 18;

    explicit BlockLineReader(QIODevice &device, qint64 blockSize = defaultBlockSize);

    // The next run; false at the end of the file or on a read error. The view stays valid
    // until the next call.
    bool nextRun(std::string_view &run);
    // The same, but the run is handed over in `block`, which the reader takes in exchange for
    // its further reading: the run stays valid while the reader goes on. At least
    // spareAfterRun readable bytes follow the run; the byte after each of its lines is a line
    // end, or a zero byte after the file's last line.
    bool nextRun(std::vector<char> &block, std::string_view &run);
    static constexpr qsizetype spareAfterRun = 16;
    // File offset of the first byte of the current run.
    qint64 runOffset() const { return currentRunOffset; }
    bool failed() const { return hasFailed; }

    // Splits the first line off a run, without its line end: the line feed, and a carriage
    // return right before it (or at the very end of the file, where a line has no feed).
    static std::string_view takeLine(std::string_view &run);

private:
    // Reads on until the buffer starts with a run of `runSize` bytes; false at the end or on
    // an error.
    bool fillRun(qsizetype &runSize);

    QIODevice &device;
    std::vector<char> buffer;
    qsizetype carryBegin = 0;
    qsizetype carryEnd = 0;
    qint64 currentRunOffset = 0;
    qint64 nextRunOffset = 0;
    bool hasFailed = false;
};
