#include "core/blocklinereader.h"

#include <QIODevice>

#include <cstring>

BlockLineReader::BlockLineReader(QIODevice &device, qint64 blockSize)
    : device(device)
    , buffer(size_t(blockSize + spareAfterRun))
{
}

bool BlockLineReader::nextRun(std::string_view &run)
{
    qsizetype runSize;
    if (!fillRun(runSize))
        return false;
    run = std::string_view(buffer.data(), size_t(runSize));
    carryBegin = runSize;
    return true;
}

bool BlockLineReader::nextRun(std::vector<char> &block, std::string_view &run)
{
    qsizetype runSize;
    if (!fillRun(runSize))
        return false;
    // The unfinished line goes to the front of the new buffer; the old one, with the run, is
    // handed over.
    const qsizetype carried = carryEnd - runSize;
    if (block.size() < buffer.size())
        block.resize(buffer.size());
    std::memcpy(block.data(), buffer.data() + runSize, size_t(carried));
    buffer.swap(block);
    run = std::string_view(block.data(), size_t(runSize));
    carryBegin = 0;
    carryEnd = carried;
    return true;
}

bool BlockLineReader::fillRun(qsizetype &runSize)
{
    // The unfinished line of the last run moves to the front; it holds no line feed.
    const qsizetype carried = carryEnd - carryBegin;
    std::memmove(buffer.data(), buffer.data() + carryBegin, size_t(carried));
    carryBegin = carryEnd = 0;
    currentRunOffset = nextRunOffset;
    qsizetype filled = carried;

    for (;;) {
        if (filled + spareAfterRun == qsizetype(buffer.size()))
            buffer.resize(buffer.size() * 2); // a line longer than the buffer
        const qint64 got = device.read(buffer.data() + filled, qint64(buffer.size()) - spareAfterRun - filled);
        if (got < 0) {
            hasFailed = true;
            return false;
        }
        if (got == 0) {
            // End of the file: what is left is its last line.
            if (filled == 0)
                return false;
            buffer[size_t(filled)] = '\0';
            runSize = filled;
            carryEnd = filled;
            nextRunOffset = currentRunOffset + filled;
            return true;
        }
        const std::string_view fresh(buffer.data() + filled, size_t(got));
        const size_t lastFeed = fresh.rfind('\n');
        filled += qsizetype(got);
        if (lastFeed != std::string_view::npos) {
            runSize = qsizetype(fresh.data() - buffer.data()) + qsizetype(lastFeed) + 1;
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
