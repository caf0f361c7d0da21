/*
 * Cuts a byte range of a file into lines through one buffer of fixed size. The bytes from used to
 * filled are read but not yet handed out; next looks for a line feed among them, and refill moves
 * them to the front and reads on when there is none. A line handed out points into that buffer, so
 * it holds only until the following call of next.
 */
#include "preview/rangereader.h"

#include <cstring>

RangeReader::RangeReader(const QString &path, qint64 begin, qint64 end, std::atomic<qint64> *progress)
    : file(path)
    , buffer(size_t(blockSize))
    , bufferOffset(begin)
    , end(end)
    , progress(progress)
{
    // A failed seek closes the file, so isOpen answers for both steps.
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && !file.seek(begin))
        file.close();
}

bool RangeReader::next(std::string_view &line, qint64 &offset)
{
    for (;;) {
        const char *start = buffer.data() + used;
        const void *feed = std::memchr(start, '\n', filled - used);
        if (skippingRest) {
            // The rest of a line too long for a block.
            if (feed) {
                used = size_t(static_cast<const char *>(feed) - buffer.data()) + 1;
                skippingRest = false;
                continue;
            }
            used = filled;
            if (atFileEnd || !refill())
                return false;
            continue;
        }
        offset = bufferOffset + qint64(used);
        // Only the line's start counts: a line that begins before end is handed out even when it
        // runs past it, so neighbouring ranges neither share nor lose a line.
        if (offset >= end)
            return false;
        if (feed) {
            const size_t length = size_t(static_cast<const char *>(feed) - start);
            used += length + 1;
            line = std::string_view(start, length);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            return true;
        }
        if (atFileEnd) {
            // The file's last line, without a line feed.
            if (used == filled)
                return false;
            line = std::string_view(start, filled - used);
            used = filled;
            return true;
        }
        if (used == 0 && filled == buffer.size()) {
            // A line longer than a block: its head goes out now, the rest is skipped later.
            line = std::string_view(start, filled);
            // With the buffer full from its first byte, refill would have no room to read into. If
            // the line is exactly one block long, the next call finds its line feed at once and
            // skips just that.
            used = filled;
            skippingRest = true;
            return true;
        }
        if (!refill())
            return false;
    }
}

// Moves the unread rest to the front and reads on behind it; false on a read error.
bool RangeReader::refill()
{
    const size_t rest = filled - used;
    std::memmove(buffer.data(), buffer.data() + used, rest);
    // Rises by what used loses, so the file offset of the unread rest stays the same.
    bufferOffset += qint64(used);
    used = 0;
    filled = rest;
    const qint64 got = file.isOpen() ? file.read(buffer.data() + filled, qint64(buffer.size() - filled)) : -1;
    if (got < 0) {
        readFailed = true;
        return false;
    }
    // The end of the file is no failure: next goes round once more and hands out a last line
    // without a line feed.
    if (got == 0)
        atFileEnd = true;
    filled += size_t(got);
    if (progress)
        progress->fetch_add(got, std::memory_order_relaxed);
    return true;
}

qint64 RangeReader::lineStartFrom(QFile &file, qint64 offset)
{
    if (offset <= 0)
        return 0;
    // Starting one byte early lets a line start stay: in "ab\ncd" offset 3 finds the line feed at
    // 2 and returns 3.
    if (!file.seek(offset - 1))
        return file.size();
    std::vector<char> block(4096);
    qint64 position = offset - 1;
    for (;;) {
        const qint64 got = file.read(block.data(), qint64(block.size()));
        if (got <= 0)
            return file.size();
        const void *feed = std::memchr(block.data(), '\n', size_t(got));
        if (feed)
            return position + (static_cast<const char *>(feed) - block.data()) + 1;
        position += got;
    }
}
