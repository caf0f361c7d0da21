#pragma once

#include <utility>

// The bytes a number run is made of: digits, '-' and '.'.
inline bool isNumberByte(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The first run of digits, '-' and '.' in [begin, end); a zero byte ends the text. An empty
// pair (first == second) when there is none. The run is not checked to be a valid number.
std::pair<const char *, const char *> numberRun(const char *begin, const char *end);
