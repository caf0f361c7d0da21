/*
 * Hands out the lines of a byte range from the runs that a BlockLineReader reads. next takes lines
 * off the current run and fetches another when it is used up, first passing the rest of a line
 * that the last run broke off in. The reader exists only when both open and seek succeeded, so its
 * absence stands for a file that cannot be read.
 */
#include "preview/stretchlines.h"

#include <cstring>
#include <vector>

StretchLines::StretchLines(const QString &path, qint64 begin, qint64 end, std::atomic<qint64> *progress)
    : file(path)
    , runEnd(begin)
    , begin(begin)
    , end(end)
    , progress(progress)
{
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && file.seek(begin))
        reader.emplace(file, BlockLineReader::defaultBlockSize, BlockLineReader::heldLineLimit);
}

bool StretchLines::next(std::string_view &line, qint64 &offset)
{
    if (!reader)
        return false;
    if (run.empty()) {
        if (reader->runEndsInsideLine() && !passRestOfLine())
            return false;
        // Any further line would start at runEnd or later, so nothing is read once that reaches
        // end.
        if (runEnd >= end || !reader->nextRun(run))
            return false;
        runData = run.data();
        runStart = begin + reader->runOffset();
        noteRead();
    }
    // The line's distance from the run's first byte gives its place in the file.
    offset = runStart + (run.data() - runData);
    if (offset >= end)
        return false;
    if (reader->runEndsInsideLine()) {
        // Such a run is the start of one line and nothing else.
        line = run;
        run = std::string_view();
    } else {
        line = BlockLineReader::takeLine(run);
    }
    return true;
}

bool StretchLines::passRestOfLine()
{
    return reader->eachPiece([this](std::string_view) { noteRead(); });
}

void StretchLines::noteRead()
{
    // Only the bytes since the last call are added, so none is counted twice.
    const qint64 readTo = begin + reader->offsetAfter();
    if (progress)
        progress->fetch_add(readTo - runEnd, std::memory_order_relaxed);
    runEnd = readTo;
}

qint64 StretchLines::lineStartFrom(QFile &file, qint64 offset)
{
    if (offset <= 0)
        return 0;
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
