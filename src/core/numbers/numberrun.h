#pragma once

#include <utility>

inline bool isDigitByte(char c)
{
    return c >= '0' && c <= '9';
}

// The bytes a number run is made of: digits, '-' and '.'.
inline bool isNumberByte(char c)
{
    return isDigitByte(c) || c == '-' || c == '.';
}

// Whether [begin, end) holds a digit: a run of '-' and '.' alone is no number of its own.
inline bool holdsDigit(const char *begin, const char *end)
{
    for (; begin != end; ++begin) {
        if (isDigitByte(*begin))
            return true;
    }
    return false;
}

// The first run of digits, '-' and '.' in [begin, end); a zero byte ends the text. An empty
// pair (first == second) when there is none. The run is not checked to be a valid number.
std::pair<const char *, const char *> numberRun(const char *begin, const char *end);
