#include "core/reading/movelabels.h"

#include "core/reading/gcodeline.h"

namespace {

// Whether a byte is the first of some label: only there the texts are compared.
constexpr std::array<bool, 256> labelStarts = [] {
    std::array<bool, 256> table{};
    for (std::string_view text : MoveLabels::texts)
        table[static_cast<unsigned char>(text[0])] = true;
    return table;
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
