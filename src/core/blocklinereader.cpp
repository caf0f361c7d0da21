#include "core/blocklinereader.h"

#include <QIODevice>

#include <cstring>

BlockLineReader::BlockLineReader(QIODevice &device, qint64 blockSize)
    : device(device)
    , buffer(size_t(blockSize))
{
}

bool BlockLineReader::nextRun(std::string_view &run)
{
    // The unfinished line of the last run moves to the front; it holds no line feed.
    const qsizetype carried = carryEnd - carryBegin;
    std::memmove(buffer.data(), buffer.data() + carryBegin, size_t(carried));
    carryBegin = carryEnd = 0;
    currentRunOffset = nextRunOffset;
    qsizetype filled = carried;

    for (;;) {
        if (filled == qsizetype(buffer.size()))
            buffer.resize(buffer.size() * 2); // a line longer than the buffer
        const qint64 got = device.read(buffer.data() + filled, qint64(buffer.size()) - filled);
        if (got < 0) {
            hasFailed = true;
            return false;
        }
        if (got == 0) {
            // End of the file: what is left is its last line.
            if (filled == 0)
                return false;
            run = std::string_view(buffer.data(), size_t(filled));
            nextRunOffset = currentRunOffset + filled;
            return true;
        }
        const std::string_view fresh(buffer.data() + filled, size_t(got));
        const size_t lastFeed = fresh.rfind('\n');
        filled += qsizetype(got);
        if (lastFeed != std::string_view::npos) {
            const qsizetype runSize = qsizetype(fresh.data() - buffer.data()) + qsizetype(lastFeed) + 1;
            run = std::string_view(buffer.data(), size_t(runSize));
            carryBegin = runSize;
            carryEnd = filled;
            nextRunOffset = currentRunOffset + runSize;
            return true;
        }
    }
}

std::string_view BlockLineReader::takeLine(std::string_view &run)
{
    const size_t feed = run.find('\n');
    std::string_view line = run.substr(0, feed);
    run.remove_prefix(feed == std::string_view::npos ? run.size() : feed + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}
