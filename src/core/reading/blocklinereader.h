#pragma once

#include <QtGlobal>

#include <functional>
#include <limits>
#include <string_view>
#include <vector>

class QIODevice;

// Reads a file in large blocks and hands it out as runs of whole lines, split in place.
// A run starts at a line start and ends just past a line feed; only the file's last line may
// lack one. A line that does not fit the rest of a block is carried to the next read here,
// and nowhere else; a line longer than a block grows the buffer, up to `lineLimit` bytes. A
// longer line comes as a run of its first `lineLimit` bytes or more, which ends inside it, and
// the rest of it piece by piece, so no buffer ever holds more than about `lineLimit` bytes.
class BlockLineReader
{
public:
    static constexpr qint64 defaultBlockSize = 1 << 18;
    static constexpr qint64 noLineLimit = std::numeric_limits<qint64>::max() / 4;
    // What the conversion holds of a line at most; longer ones it reads in pieces. Its rules
    // tell a line by its first few bytes.
    static constexpr qint64 heldLineLimit = 1 << 20;

    explicit BlockLineReader(QIODevice &device, qint64 blockSize = defaultBlockSize, qint64 lineLimit = noLineLimit);

    // The next run; false at the end of the file or on a read error. The view stays valid
    // until the next call.
    bool nextRun(std::string_view &run);
    // The same, but the run is handed over in `block`, which the reader takes in exchange for
    // its further reading: the run stays valid while the reader goes on. At least
    // spareAfterRun readable bytes follow the run; the byte after each of its lines is a line
    // end, or a zero byte after the file's last line (not so after a run that ends inside its
    // line).
    bool nextRun(std::vector<char> &block, std::string_view &run);
    static constexpr qsizetype spareAfterRun = 16;
    // The last run ends inside its line; nextPiece() gives the rest of that line.
    bool runEndsInsideLine() const { return insideLine; }
    // The next piece of the line that the last run ended inside, without its line end; `last`
    // tells that the line ends with it. The view stays valid until the next call. False on a
    // read error.
    bool nextPiece(std::string_view &piece, bool &last);
    // Each further piece of that line in turn, given to `take`; false on a read error.
    template <class Take>
    bool eachPiece(Take take)
    {
        for (bool last = false; !last;) {
            std::string_view piece;
            if (!nextPiece(piece, last))
                return false;
            take(piece);
        }
        return true;
    }
    // The `size` bytes at `offset` of the file once more, in pieces given to `take`, for a line
    // that was too long to be held; the reading goes on where it was. False on an error.
    bool readAgain(qint64 offset, qint64 size, const std::function<void(std::string_view)> &take);
    // File offset of the first byte of the current run.
    qint64 runOffset() const { return currentRunOffset; }
    // File offset just past the current run or piece, and past the line end that ends it.
    qint64 offsetAfter() const { return nextRunOffset; }
    bool failed() const { return hasFailed; }

    // Splits the first line off a run, without its line end: the line feed, and a carriage
    // return right before it (or at the very end of the file, where a line has no feed).
    static std::string_view takeLine(std::string_view &run);

private:
    // Reads on until the buffer starts with a run of `runSize` bytes; false at the end or on
    // an error.
    bool fillRun(qsizetype &runSize);
    // The carried bytes to the front of the buffer; how many there are.
    qsizetype moveCarryToFront();
    // Hands out the buffer's `filled` bytes as the start or a piece of a long line, keeping
    // back a carriage return at their end, which may belong to the line end.
    qsizetype cutInsideLine(qsizetype filled);

    QIODevice &device;
    const qint64 lineLimit;
    std::vector<char> buffer;
    qsizetype carryBegin = 0;
    qsizetype carryEnd = 0;
    qint64 currentRunOffset = 0;
    qint64 nextRunOffset = 0;
    bool insideLine = false;
    bool hasFailed = false;
};
