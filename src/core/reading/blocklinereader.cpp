/*
 * Cuts a device's bytes into runs that end on a line feed, using one buffer and one leftover range
 * from carryBegin to carryEnd. Each nextRun() or nextPiece() call first moves that range to the
 * front, then reads behind it, which is why views into the buffer die with the next call. When a
 * run ends inside its line, nextPiece() has to be called until it reports the last piece;
 * otherwise the remainder would come out as if it began a line.
 */
#include "core/reading/blocklinereader.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

// The first `size` bytes of a line without a carriage return at their end, which belongs to
// the line end.
qsizetype withoutReturn(const char *text, qsizetype size)
{
    return size > 0 && text[size - 1] == '\r' ? size - 1 : size;
}

} // namespace

// A limit of at least 2 keeps long lines moving: with 1, a lone carriage return could fill the
// buffer, be held back and leave an empty piece, over and over.
BlockLineReader::BlockLineReader(QIODevice &device, qint64 blockSize, qint64 lineLimit)
    : device(device)
    , lineLimit(std::max(lineLimit, qint64(2)))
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
    // The block becomes the next read buffer, so it must not be smaller than the current one,
    // which may have grown for a long line.
    if (block.size() < buffer.size())
        block.resize(buffer.size());
    std::memcpy(block.data(), buffer.data() + runSize, size_t(carried));
    buffer.swap(block);
    run = std::string_view(block.data(), size_t(runSize));
    carryBegin = 0;
    carryEnd = carried;
    return true;
}

qsizetype BlockLineReader::moveCarryToFront()
{
    const qsizetype carried = carryEnd - carryBegin;
    std::memmove(buffer.data(), buffer.data() + carryBegin, size_t(carried));
    carryBegin = carryEnd = 0;
    // nextRunOffset already names the file position of the first carried byte, which now starts
    // the buffer.
    currentRunOffset = nextRunOffset;
    return carried;
}

qsizetype BlockLineReader::cutInsideLine(qsizetype filled)
{
    const qsizetype size = withoutReturn(buffer.data(), filled);
    // The carry reaches to the full count: of 20 bytes ending in a carriage return, 19 go out and
    // the last one opens the next piece. The caller sets carryBegin.
    carryEnd = filled;
    nextRunOffset = currentRunOffset + size;
    insideLine = true;
    return size;
}

bool BlockLineReader::fillRun(qsizetype &runSize)
{
    // What the last run or piece left moves to the front: an unfinished line, or after the
    // end of a long line any number of lines.
    qsizetype filled = moveCarryToFront();
    insideLine = false;
    const size_t carriedFeed = std::string_view(buffer.data(), size_t(filled)).rfind('\n');
    if (carriedFeed != std::string_view::npos) {
        runSize = qsizetype(carriedFeed) + 1;
        carryEnd = filled;
        nextRunOffset = currentRunOffset + runSize;
        return true;
    }

    for (;;) {
        // Reads stop spareAfterRun short of the buffer's end. With the default block and a limit
        // of 1048576, the buffer grows from 262160 to 524320 and then to 1048592, not 1048640,
        // after which the line is cut.
        if (filled + spareAfterRun == qsizetype(buffer.size())) {
            if (filled >= lineLimit) {
                runSize = cutInsideLine(filled);
                return true;
            }
            // A line longer than the buffer.
            buffer.resize(size_t(std::min(qint64(buffer.size()) * 2, lineLimit + spareAfterRun)));
        }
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
        // Only the new bytes are searched, as those before them are known to hold no line feed.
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

bool BlockLineReader::nextPiece(std::string_view &piece, bool &last)
{
    qsizetype filled = moveCarryToFront();
    qsizetype searched = 0;
    for (;;) {
        // The first feed is wanted here, not the last: lines after it stay carried, and fillRun()
        // finds them without reading.
        const char *feed = static_cast<const char *>(std::memchr(buffer.data() + searched, '\n', size_t(filled - searched)));
        if (feed) {
            const qsizetype end = qsizetype(feed - buffer.data());
            piece = std::string_view(buffer.data(), size_t(withoutReturn(buffer.data(), end)));
            carryBegin = end + 1;
            carryEnd = filled;
            nextRunOffset = currentRunOffset + end + 1;
            insideLine = false;
            last = true;
            return true;
        }
        searched = filled;
        if (filled + spareAfterRun == qsizetype(buffer.size())) {
            piece = std::string_view(buffer.data(), size_t(cutInsideLine(filled)));
            carryBegin = qsizetype(piece.size());
            last = false;
            return true;
        }
        const qint64 got = device.read(buffer.data() + filled, qint64(buffer.size()) - spareAfterRun - filled);
        if (got < 0) {
            hasFailed = true;
            return false;
        }
        if (got == 0) {
            // The file ends inside the line, which then has no line feed.
            piece = std::string_view(buffer.data(), size_t(withoutReturn(buffer.data(), filled)));
            // The offset counts a dropped carriage return too. The carry is already empty, so the
            // next run starts with nothing left over.
            nextRunOffset = currentRunOffset + filled;
            insideLine = false;
            last = true;
            return true;
        }
        filled += qsizetype(got);
    }
}

bool BlockLineReader::readAgain(qint64 offset, qint64 size, const std::function<void(std::string_view)> &take)
{
    const qint64 resume = device.pos();
    std::vector<char> piece(size_t(std::clamp(size, qint64(1), lineLimit)));
    bool read = device.seek(offset);
    for (qint64 done = 0; read && done < size;) {
        const qint64 got = device.read(piece.data(), std::min(qint64(piece.size()), size - done));
        // No bytes before `size` is reached means the file is too short, which counts as a
        // failure.
        read = got > 0;
        if (read)
            take(std::string_view(piece.data(), size_t(got)));
        done += got;
    }
    // The seek back stands first in the condition, so the position is restored even when reading
    // failed.
    if (!(device.seek(resume) && read))
        hasFailed = true;
    return !hasFailed;
}

std::string_view BlockLineReader::takeLine(std::string_view &run)
{
    const size_t feed = run.find('\n');
    std::string_view line = run.substr(0, feed);
    // Without a feed the whole run is the line and nothing remains, so loops over a run end.
    run.remove_prefix(feed == std::string_view::npos ? run.size() : feed + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}
