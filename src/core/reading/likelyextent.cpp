#include "core/reading/likelyextent.h"

#include "core/reading/blocklinereader.h"
#include "core/reading/gcodeline.h"
#include "core/rules/gcodetexts.h"
#include "core/numbers/numbertext.h"

#include <QIODevice>

#include <algorithm>
#include <string_view>

namespace {

constexpr int stretchCount = 16;
constexpr qint64 stretchSize = 1 << 14;

float wordValue(std::string_view command, char letter, bool &found)
{
    const size_t at = command.find(letter);
    found = at != std::string_view::npos;
    if (!found)
        return 0;
    const std::string_view value = command.substr(at + 1, command.find(' ', at) - at - 1);
    return parseFloat(value.data(), value.data() + value.size());
}

// A line's move as the move rule places it; false at the end marker, after which nothing is
// translated.
bool takeInLine(std::string_view line, qint32 halfWidth, qint32 halfDepth, ModelExtent &extent)
{
    if (gcodeline::startsWith(line, gcodetext::lastProgress))
        return false;
    if (!gcodeline::startsWith(line, gcodetext::move))
        return true;
    const std::string_view command = line.substr(0, line.find(';'));
    bool found;
    const float x = wordValue(command, 'X', found);
    if (found)
        extent.x.include(halfWidth + x);
    const float y = wordValue(command, 'Y', found);
    if (found)
        extent.y.include(halfDepth + y);
    const float z = wordValue(command, 'Z', found);
    if (found)
        extent.z.include(z);
    return true;
}

// The moves of the whole lines that begin in the stretch [from, end) of the source, after the
// first one, which may have begun before it, as the move rule places them; false at the end
// marker. A line longer than a stretch ends the stretch.
bool takeIn(QIODevice &source, qint64 from, qint64 end, qint32 halfWidth, qint32 halfDepth, ModelExtent &extent)
{
    if (!source.seek(from))
        return false;
    BlockLineReader reader(source, stretchSize, stretchSize);
    bool first = from > 0;
    std::string_view run;
    while (reader.nextRun(run) && !reader.runEndsInsideLine()) {
        const char *const runStart = run.data();
        if (first) {
            BlockLineReader::takeLine(run);
            first = false;
        }
        while (!run.empty()) {
            if (from + reader.runOffset() + (run.data() - runStart) >= end)
                return true;
            const std::string_view line = BlockLineReader::takeLine(run);
            if (!takeInLine(line, halfWidth, halfDepth, extent))
                return false;
        }
    }
    return true;
}

void widen(AxisRange &a, const AxisRange &b)
{
    if (b.isEmpty())
        return;
    a.include(b.minimum);
    a.include(b.maximum);
}

} // namespace

ModelExtent likelyExtent(QIODevice &source, qint32 halfWidth, qint32 halfDepth)
{
    ModelExtent extent;
    const qint64 size = source.size();
    for (int k = 1; k <= stretchCount; ++k) {
        const qint64 end = size * k / stretchCount;
        const qint64 from = std::max<qint64>(0, end - stretchSize);
        if (!takeIn(source, from, end, halfWidth, halfDepth, extent))
            break;
    }
    source.seek(0);
    return extent;
}

void widen(ModelExtent &a, const ModelExtent &b)
{
    widen(a.x, b.x);
    widen(a.y, b.y);
    widen(a.z, b.z);
}
