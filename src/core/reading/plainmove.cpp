#include "core/reading/plainmove.h"

#include "core/rules/gcodetexts.h"
#include "core/reading/movelabels.h"
#include "core/numbers/numberrun.h"
#include "core/numbers/numbertext.h"

#include <array>

namespace {

// What a command byte is to the scan: an axis letter (its axis + 1), the first byte of a label,
// the ';' that ends the command, or nothing of interest (0).
enum : unsigned char { axisBits = 7, labelStart = 8, semicolon = 16 };

constexpr std::array<unsigned char, 256> byteClasses = [] {
    std::array<unsigned char, 256> table{};
    for (std::string_view text : MoveLabels::texts)
        table[static_cast<unsigned char>(text[0])] = labelStart;
    // A label that starts with an axis letter fails the word tests below ("Bridge": B without
    // its number), so only the letter counts.
    const char letters[] = "XYZAB";
    for (int axis = 0; axis < PlainMove::axisCount; ++axis)
        table[static_cast<unsigned char>(letters[axis])] = static_cast<unsigned char>(axis + 1);
    table[';'] = semicolon;
    return table;
}();

// A second Z is passed over as text, so no label may start with it.
constexpr bool noLabelStartsWithZ = [] {
    for (std::string_view text : MoveLabels::texts) {
        if (text[0] == 'Z')
            return false;
    }
    return true;
}();
static_assert(noLabelStartsWithZ, "a label after a second Z would be missed");

} // namespace

bool PlainMove::read(std::string_view line)
{
    if (line.size() > maxLength)
        return false;
    const char *const begin = line.data();
    const char *const end = begin + line.size();
    unsigned seen = 0;
    int count = 0;
    bool labelSeen = false;
    for (float &axisValue : value)
        axisValue = 0;

    const char *p = begin + gcodetext::move.size();
    while (p != end) {
        const unsigned byteClass = byteClasses[static_cast<unsigned char>(*p)];
        if (byteClass == 0) {
            ++p;
            continue;
        }
        if (byteClass & semicolon)
            break;
        if (byteClass & labelStart) {
            labelSeen = true;
            ++p;
            continue;
        }
        const Axis axis = Axis((byteClass & axisBits) - 1);
        const unsigned bit = 1u << axis;
        if (seen & bit) {
            if (axis != Z) // a second copy would be rewritten too
                return false;
            ++p; // only the first Z is read
            continue;
        }
        const char *const valueEnd = readPaddedNumberRun(p + 1, end, value[axis]);
        if (axis == A || axis == B) {
            // Only a run without digits reads as 0; such a word is left to the general rule.
            if (value[axis] == 0 && !holdsDigit(p + 1, valueEnd))
                return false;
        } else if (valueEnd != end && *valueEnd != ' ' && *valueEnd != ';') {
            return false;
        }
        seen |= bit;
        if (axis != Z)
            words[count++] = {quint16(p - begin), quint16(valueEnd - begin), axis};
        p = valueEnd;
    }

    commandEnd = quint16(p - begin);
    commentBegin = 0;
    if (p != end) {
        const char *lastSemicolon = end - 1;
        while (*lastSemicolon != ';')
            --lastSemicolon;
        commentBegin = quint16(lastSemicolon + 1 - begin);
    }
    wordCount = quint8(count);
    present = quint8(seen);
    // Here rather than with the rules: it depends on nothing of the job's state, and the quick
    // look ahead, which every later block waits for, need not find them again.
    const MoveLabels commentLabels = MoveLabels::in(line.substr(commentBegin));
    labels = labelSeen ? MoveLabels::in(line.substr(0, commandEnd)) | commentLabels : commentLabels;
    return true;
}
