/*
 * Reads one G-code line at a time into a LineWords, keeping nothing between lines. read() picks
 * the kind from the first letter and the whole code, and has readAxes() collect the axis words for
 * moves and G92 alone. axesOf() collects them whatever the code is. Lines not recognised, G2 and
 * G3 among them, stay Kind::Other with no words set.
 */
#include "preview/linewords.h"

#include "core/numbers/numbertext.h"
#include "core/reading/gcodeline.h"
#include "core/rules/gcodetexts.h"

namespace {

// A word's value: its run of number bytes, read as the conversion reads numbers.
double readValue(const char *&p, const char *end)
{
    float value;
    p = readNumberRun(p, end, value);
    return value;
}

using gcodeline::startsWith;

// "G1" and the like: the code, then the end of the line, a blank, a tab or a comment.
bool isCode(std::string_view line, std::string_view code)
{
    if (!startsWith(line, code))
        return false;
    if (line.size() == code.size())
        return true;
    // The character after the code decides: "G10" is not taken for G1, and neither is "G1X5",
    // which has no blank.
    const char next = line[code.size()];
    return next == ' ' || next == '\t' || next == ';';
}

void readAxes(std::string_view line, LineWords &words)
{
    // Skips the code's letter and first digit. What is left of a longer code, such as the 2 of
    // G92, matches no case below and is passed over; min() keeps the start within a shorter line.
    const char *p = line.data() + std::min<size_t>(line.size(), 2);
    const char *const end = line.data() + line.size();
    while (p < end && *p != ';') {
        const char letter = *p++;
        switch (letter) {
        case 'X': words.x = readValue(p, end); words.hasX = true; break;
        case 'Y': words.y = readValue(p, end); words.hasY = true; break;
        case 'Z': words.z = readValue(p, end); words.hasZ = true; break;
        case 'E': words.e = readValue(p, end); words.hasE = true; break;
        default: break;
        }
    }
}

} // namespace

LineWords LineWords::axesOf(std::string_view line)
{
    LineWords words;
    readAxes(line, words);
    return words;
}

LineWords LineWords::read(std::string_view line)
{
    LineWords words;
    // No code looked for here is shorter than two characters, and the check makes line[0] and
    // line[1] valid below.
    if (line.size() < 2)
        return words;
    switch (line[0]) {
    case 'G':
        if (isCode(line, "G1") || isCode(line, "G0")) {
            words.kind = Kind::Move;
            readAxes(line, words);
        } else if (isCode(line, "G92")) {
            words.kind = Kind::SetPosition;
            readAxes(line, words);
        } else if (isCode(line, "G90")) {
            words.kind = Kind::AbsoluteMoves;
        } else if (isCode(line, "G91")) {
            words.kind = Kind::RelativeMoves;
        }
        break;
    case 'M':
        if (isCode(line, "M82"))
            words.kind = Kind::AbsoluteExtrusion;
        else if (isCode(line, "M83"))
            words.kind = Kind::RelativeExtrusion;
        break;
    case 'T':
        if (isCode(line, "T0") || isCode(line, "T1")) {
            words.kind = Kind::Tool;
            words.tool = line[1] - '0';
        }
        break;
    case ';':
        // The one comment that counts: it marks where the model ends.
        if (startsWith(line, gcodetext::endingModel))
            words.kind = Kind::EndOfModel;
        break;
    default:
        break;
    }
    return words;
}
