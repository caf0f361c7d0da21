#include "core/reading/likelyextent.h"

#include "core/reading/gcodeline.h"
#include "core/rules/gcodetexts.h"
#include "core/numbers/numbertext.h"

#include <QByteArray>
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

// The moves of the whole lines in `text`, as the move rule places them; false at the end
// marker, after which nothing is translated.
bool takeIn(std::string_view text, qint32 halfWidth, qint32 halfDepth, ModelExtent &extent)
{
    while (!text.empty()) {
        const size_t feed = text.find('\n');
        const std::string_view line = text.substr(0, feed);
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        if (gcodeline::startsWith(line, gcodetext::lastProgress))
            return false;
        if (!gcodeline::startsWith(line, gcodetext::move))
            continue;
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
        if (!source.seek(from))
            break;
        const QByteArray bytes = source.read(end - from);
        std::string_view text(bytes.constData(), size_t(bytes.size()));
        // From the first whole line to the last.
        text.remove_prefix(std::min(text.size(), text.find('\n') + 1));
        text = text.substr(0, text.rfind('\n') + 1);
        if (!takeIn(text, halfWidth, halfDepth, extent))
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
