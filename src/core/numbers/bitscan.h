#pragma once

#include <cstdint>

// Bit counts of the number routines: the compiler's instruction where it has one, plain C++
// elsewhere (or everywhere with ZV_PORTABLE_FALLBACKS, so this machine can check it).
namespace bitscan {

namespace portable {

// For n != 0: the index of its lowest set bit, by the lowest bit alone times a de Bruijn
// sequence, whose top six bits then differ for each index.
inline int trailingZeros(std::uint64_t n)
{
    static constexpr unsigned char indexOf[64] = {
        0,  1,  2,  53, 3,  7,  54, 27, 4,  38, 41, 8,  34, 55, 48, 28, 62, 5,  39, 46, 44, 42,
        22, 9,  24, 35, 59, 56, 49, 18, 29, 11, 63, 52, 6,  26, 37, 40, 33, 47, 61, 45, 43, 21,
        23, 58, 17, 10, 51, 25, 36, 32, 60, 20, 57, 16, 50, 31, 19, 15, 30, 14, 13, 12};
    return indexOf[((n & (~n + 1)) * 0x022fdd63cc95386du) >> 58];
}

// For n != 0: how many bits above its highest set bit, by halving the range.
inline int leadingZeros(std::uint64_t n)
{
    int zeros = 0;
    for (int half = 32; half > 0; half /= 2) {
        if ((n >> (64 - half)) == 0) {
            zeros += half;
            n <<= half;
        }
    }
    return zeros;
}

} // namespace portable

#if defined(__GNUC__) && !defined(ZV_PORTABLE_FALLBACKS)
inline int trailingZeros(std::uint64_t n) { return __builtin_ctzll(n); }
inline int leadingZeros(std::uint64_t n) { return __builtin_clzll(n); }
#else
using portable::leadingZeros;
using portable::trailingZeros;
#endif

} // namespace bitscan
