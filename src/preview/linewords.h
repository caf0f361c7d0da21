#pragma once

#include <string_view>

// The words of a G-code line that move the printer or change how it reads moves. Only the
// command part counts: a letter in the comment after ';' is no word.
struct LineWords
{
    enum class Kind { Other, Move, SetPosition, AbsoluteMoves, RelativeMoves, AbsoluteExtrusion,
                      RelativeExtrusion, Tool, EndOfModel };

    Kind kind = Kind::Other;
    bool hasX = false, hasY = false, hasZ = false, hasE = false;
    double x = 0, y = 0, z = 0, e = 0;
    int tool = 0;

    static LineWords read(std::string_view line);
    // The X, Y, Z and E words of any line, after its code.
    static LineWords axesOf(std::string_view line);
};
