#include "core/readahead.h"

#include "core/blocklinereader.h"

#include <system_error>

ReadAhead::ReadAhead(BlockLineReader &source)
    : source(source)
{
    try {
        filler = std::thread(&ReadAhead::fillBlocks, this);
    } catch (const std::system_error &) {
        sameThread = true;
    }
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (filler.joinable())
        filler.join();
}

// The filling thread: the next free block, filled outside the lock, handed over; until the
// source ends or the caller stops.
void ReadAhead::fillBlocks()
{
    for (;;) {
        Block *block;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return stopping || filled - released < blockCount; });
            if (stopping)
                return;
            block = &blocks[filled % blockCount];
        }
        const bool got = fill(*block);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (got)
                ++filled;
            else
                ended = true;
        }
        changed.notify_all();
        if (!got)
            return;
    }
}

// The next run of the source, in the block's own buffer so the reader can go on, split.
bool ReadAhead::fill(Block &block)
{
    std::string_view run;
    if (!source.nextRun(block.bytes, run))
        return false;
    block.split(run, source.runOffset(), atFileStart);
    atFileStart = false;
    return true;
}

// Hands the current block back and waits for the next one; false when none follows.
bool ReadAhead::nextBlock()
{
    std::unique_lock<std::mutex> lock(mutex);
    if (current) {
        ++released;
        current = nullptr;
        changed.notify_all();
    }
    if (sameThread && !ended && filled == released) {
        if (fill(blocks[filled % blockCount]))
            ++filled;
        else
            ended = true;
    }
    changed.wait(lock, [this] { return filled > released || ended; });
    if (filled == released)
        return false;
    current = &blocks[released % blockCount];
    lineIndex = 0;
    return true;
}
