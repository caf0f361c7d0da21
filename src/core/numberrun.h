#pragma once

#include <utility>

// The first run of digits, '-' and '.' in [begin, end); a zero byte ends the text. An empty
// pair (first == second) when there is none. The run is not checked to be a valid number.
std::pair<const char *, const char *> numberRun(const char *begin, const char *end);
