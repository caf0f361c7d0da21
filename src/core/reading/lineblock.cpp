#include "core/reading/lineblock.h"

#include "core/reading/blocklinereader.h"
#include "core/reading/gcodeline.h"
#include "core/rules/gcodetexts.h"

#include <utility>

static_assert(BlockLineReader::spareAfterRun >= PlainMove::readablePastEnd,
              "PlainMove reads past the end of a line");

void LineBlock::split(std::string_view run, qint64 runOffset, bool atFileStart, bool endsInsideLine)
{
    offset = runOffset;
    goesOn = endsInsideLine;
    lines.clear();
    moves.clear();
    const char *const start = bytes.data();
    std::string_view rest = run;
    while (!rest.empty()) {
        // The start of a line that goes on is all of the run, and never a whole move.
        std::string_view line =
            endsInsideLine ? std::exchange(rest, rest.substr(rest.size())) : BlockLineReader::takeLine(rest);
        if (atFileStart && gcodeline::startsWith(line, gcodetext::byteOrderMark))
            line.remove_prefix(gcodetext::byteOrderMark.size());
        atFileStart = false;
        // The entry and the move are filled where they stay, with no copy per line.
        Entry &entry = lines.emplace_back();
        entry.begin = quint32(line.data() - start);
        entry.length = quint32(line.size());
        entry.end = quint32(rest.data() - start);
        entry.move = -1;
        if (!endsInsideLine && gcodeline::startsWith(line, gcodetext::move)) {
            if (moves.emplace_back().read(line))
                entry.move = qint32(moves.size() - 1);
            else
                moves.pop_back();
        }
    }
}
