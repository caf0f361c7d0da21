#pragma once

#include "core/plainmove.h"

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

class BlockLineReader;

// The source's lines as the text stream reads them (no line ends, the file's byte-order mark
// dropped), read and split on a thread of its own a few blocks ahead of the caller, the plain
// moves among them already read. That work depends on nothing of the job's state, so the
// rules stay on the caller's thread, line by line in order, and the output is the same.
class ReadAhead
{
public:
    struct Line
    {
        std::string_view text;
        qint64 endOffset;      // in the file, just past the line and its line end
        const PlainMove *move; // the line read as a plain move, or nullptr
    };

    explicit ReadAhead(BlockLineReader &source);
    // Stops the thread wherever it is.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next line, valid until the next call; false at the end of the source or when it
    // could not be read (then the source tells it).
    bool next(Line &line)
    {
        while (!current || lineIndex == current->lines.size()) {
            if (!nextBlock())
                return false;
        }
        const Entry &entry = current->lines[lineIndex++];
        line.text = std::string_view(current->bytes.data() + entry.begin, entry.length);
        line.endOffset = current->offset + entry.end;
        line.move = entry.move < 0 ? nullptr : &current->moves[size_t(entry.move)];
        return true;
    }

private:
    struct Entry
    {
        quint32 begin;
        quint32 length;
        quint32 end; // past the line end
        qint32 move; // index into the block's moves, or -1
    };
    struct Block
    {
        std::vector<char> bytes; // whole lines of the file, and what the reader leaves after them
        qint64 offset = 0;       // of the first byte
        std::vector<Entry> lines;
        std::vector<PlainMove> moves;
    };
    // One block is read by the caller while the others are filled.
    static constexpr int blockCount = 3;

    void fillBlocks();
    bool fill(Block &block);
    bool nextBlock();

    BlockLineReader &source;
    Block blocks[blockCount];
    bool atFileStart = true; // of the filling side
    PlainMove scratch;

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
