/*
 * Finds a number run in two scans, to its first byte and past its last: "X12.5 Y3" gives "12.5".
 */
#include "core/numbers/numberrun.h"

std::pair<const char *, const char *> numberRun(const char *begin, const char *end)
{
    const char *p = begin;
    while (p != end && *p != '\0' && !isNumberByte(*p))
        ++p;
    const char *runBegin = p;
    while (p != end && isNumberByte(*p))
        ++p;
    return {runBegin, p};
}
