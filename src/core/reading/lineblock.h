#pragma once

#include "core/reading/plainmove.h"

#include <QtGlobal>

#include <string_view>
#include <vector>

// One run of the source split into lines as the text stream reads them (no line ends, the
// file's byte-order mark dropped), the plain moves among them already read. That work depends
// on nothing of the job's state, so it can be done for many blocks at once, ahead of the rules.
struct LineBlock
{
    struct Line
    {
        std::string_view text;
        qint64 endOffset;      // in the file, just past the line and its line end
        const PlainMove *move; // the line read as a plain move, or nullptr
        bool goesOn;           // only the line's start: the rest comes in pieces from the reader
    };

    // `run` lies in `bytes` and starts at `runOffset` in the file; `endsInsideLine` when it is
    // the start of a line that goes on.
    void split(std::string_view run, qint64 runOffset, bool atFileStart, bool endsInsideLine = false);
    size_t lineCount() const { return lines.size(); }
    Line line(size_t index) const
    {
        const Entry &entry = lines[index];
        return {std::string_view(bytes.data() + entry.begin, entry.length), offset + entry.end,
                entry.move < 0 ? nullptr : &moves[size_t(entry.move)], goesOn && index + 1 == lines.size()};
    }

    std::vector<char> bytes; // whole lines of the file, and what the reader leaves after them

private:
    struct Entry
    {
        quint32 begin;
        quint32 length;
        quint32 end; // past the line end
        qint32 move; // index into moves, or -1
    };

    qint64 offset = 0; // of the first byte
    bool goesOn = false;
    std::vector<Entry> lines;
    std::vector<PlainMove> moves;
};
