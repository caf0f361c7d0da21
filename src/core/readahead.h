#pragma once

#include "core/lineblock.h"

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

class BlockLineReader;

// The source's lines (see LineBlock), read and split on a thread of its own a few blocks ahead
// of the caller, so the rules stay on the caller's thread, line by line in order, and the
// output is the same.
class ReadAhead
{
public:
    using Line = LineBlock::Line;

    explicit ReadAhead(BlockLineReader &source);
    // Stops the thread wherever it is.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next line, valid until the next call; false at the end of the source or when it
    // could not be read (then the source tells it).
    bool next(Line &line)
    {
        while (!current || lineIndex == current->lineCount()) {
            if (!nextBlock())
                return false;
        }
        line = current->line(lineIndex++);
        return true;
    }

private:
    using Block = LineBlock;
    // One block is read by the caller while the others are filled.
    static constexpr int blockCount = 3;

    void fillBlocks();
    bool fill(Block &block);
    bool nextBlock();

    BlockLineReader &source;
    Block blocks[blockCount];
    bool atFileStart = true; // of the filling side

    std::mutex mutex;
    std::condition_variable changed;
    quint64 filled = 0;   // blocks handed over so far
    quint64 released = 0; // blocks the caller is done with
    bool ended = false;   // no block follows the filled ones
    bool stopping = false;

    Block *current = nullptr;
    size_t lineIndex = 0;
    bool sameThread = false; // no thread could be started: the caller fills the blocks itself
    std::thread filler;
};
