/*
 * Prepares a replacement by tabulating where matching resumes after a mismatch: for "aab",
 * border[2] is 1 and border[3] is 0.
 */
#include "core/rules/piecereplace.h"

void PieceReplace::reset(std::string_view newPattern, std::string_view newReplacement)
{
    pattern.assign(newPattern);
    replacement.assign(newReplacement);
    matched = 0;
    border.assign(pattern.size() + 1, 0);
    for (size_t m = 2; m <= pattern.size(); ++m) {
        size_t k = border[m - 1];
        while (k > 0 && pattern[k] != pattern[m - 1])
            k = border[k];
        border[m] = pattern[k] == pattern[m - 1] ? k + 1 : 0;
    }
}
