#include "preview/linewords.h"

#include "core/reading/gcodeline.h"
#include "core/rules/gcodetexts.h"

namespace {

constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// A decimal as G-code writes it (sign, digits, point, digits); reads what it can and stops at
// the first other byte. Precise enough for a picture, and far faster than a locale-aware parse.
double readDecimal(const char *&p, const char *end)
{
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    unsigned long long digits = 0;
    int significant = 0;
    int scale = 0; // decimals read, minus whole digits dropped for want of room
    for (; p < end && unsigned(*p - '0') < 10; ++p) {
        if (significant < 18) {
            digits = digits * 10 + unsigned(*p - '0');
            significant += digits != 0;
        } else {
            --scale;
        }
    }
    if (p < end && *p == '.') {
        for (++p; p < end && unsigned(*p - '0') < 10; ++p) {
            if (significant < 18) {
                digits = digits * 10 + unsigned(*p - '0');
                significant += digits != 0;
                ++scale;
            }
        }
    }
    double value = double(digits);
    if (scale > 0)
        value /= powersOfTen[scale];
    else
        for (; scale < 0; ++scale)
            value *= 10;
    return negative ? -value : value;
}

using gcodeline::startsWith;

// "G1" and the like: the code, then the end of the line, a blank, a tab or a comment.
bool isCode(std::string_view line, std::string_view code)
{
    if (!startsWith(line, code))
        return false;
    if (line.size() == code.size())
        return true;
    const char next = line[code.size()];
    return next == ' ' || next == '\t' || next == ';';
}

void readAxes(std::string_view line, LineWords &words)
{
    const char *p = line.data() + std::min<size_t>(line.size(), 2);
    const char *const end = line.data() + line.size();
    while (p < end && *p != ';') {
        const char letter = *p++;
        switch (letter) {
        case 'X': words.x = readDecimal(p, end); words.hasX = true; break;
        case 'Y': words.y = readDecimal(p, end); words.hasY = true; break;
        case 'Z': words.z = readDecimal(p, end); words.hasZ = true; break;
        case 'E': words.e = readDecimal(p, end); words.hasE = true; break;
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
        if (startsWith(line, gcodetext::endingModel))
            words.kind = Kind::EndOfModel;
        break;
    default:
        break;
    }
    return words;
}
