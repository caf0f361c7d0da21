#include "core/reading/movelabels.h"

#include "core/reading/gcodeline.h"

#include <algorithm>

namespace {

// Whether a byte is the first of some label: only there the texts are compared.
constexpr std::array<bool, 256> labelStarts = [] {
    std::array<bool, 256> table{};
    for (std::string_view text : MoveLabels::texts)
        table[static_cast<unsigned char>(text[0])] = true;
    return table;
}();

// Labels that begin this many bytes before the end of a piece may go on in the next.
constexpr size_t labelReach = [] {
    size_t longest = 0;
    for (std::string_view text : MoveLabels::texts)
        longest = std::max(longest, text.size());
    return longest - 1;
}();

} // namespace

MoveLabels MoveLabels::in(std::string_view text)
{
    unsigned found = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (!labelStarts[static_cast<unsigned char>(text[at])])
            continue;
        const std::string_view rest = text.substr(at);
        for (size_t k = 0; k < texts.size(); ++k) {
            if (gcodeline::startsWith(rest, texts[k]))
                found |= 1u << k;
        }
    }
    return MoveLabels(found);
}

void LabelScan::take(std::string_view piece)
{
    tail.append(piece.substr(0, labelReach));
    found = found | MoveLabels::in(tail) | MoveLabels::in(piece);
    if (piece.size() >= labelReach)
        tail.assign(piece.substr(piece.size() - labelReach));
    else if (tail.size() > labelReach)
        tail.erase(0, tail.size() - labelReach);
}

void LabelScan::clear()
{
    found = MoveLabels();
    tail.clear();
}
