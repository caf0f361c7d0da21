/*
 * Cuts a run of text into lines, kept as offsets from the start of `bytes`, so `run` has to lie
 * inside that buffer. Each line also holds the index of its parsed move, or -1.
 */
#include "core/lineblock.h"

#include "core/blocklinereader.h"
#include "core/gcodeline.h"
#include "core/gcodetexts.h"

static_assert(BlockLineReader::spareAfterRun >= PlainMove::readablePastEnd,
              "PlainMove reads past the end of a line");

void LineBlock::split(std::string_view run, qint64 runOffset, bool atFileStart, PlainMove &scratch)
{
    offset = runOffset;
    lines.clear();
    moves.clear();
    const char *const start = bytes.data();
    std::string_view rest = run;
    while (!rest.empty()) {
        std::string_view line = BlockLineReader::takeLine(rest);
        // Dropped before the move test, which looks at the line's first bytes.
        if (atFileStart && gcodeline::startsWith(line, gcodetext::byteOrderMark))
            line.remove_prefix(gcodetext::byteOrderMark.size());
        atFileStart = false;
        qint32 move = -1;
        // A line that starts like a move but cannot be read as one keeps -1.
        if (gcodeline::startsWith(line, gcodetext::move) && scratch.read(line)) {
            move = qint32(moves.size());
            moves.push_back(scratch);
        }
        lines.push_back({quint32(line.data() - start), quint32(line.size()), quint32(rest.data() - start), move});
    }
}
