#pragma once

#include <cstdint>

// a * b / 2^shift rounded to nearest, exact ties up, for a product of up to 128 bits and a
// result that fits 64: with the compiler's 128-bit integers where it has them, in 64-bit halves
// elsewhere (or everywhere with ZV_PORTABLE_FALLBACKS, so this machine can check it).
namespace wideproduct {

namespace portable {

inline std::uint64_t roundedShift(std::uint64_t a, std::uint64_t b, int shift)
{
    const std::uint64_t mask = 0xffffffffu;
    const std::uint64_t low = (a & mask) * (b & mask);
    const std::uint64_t middle1 = (a >> 32) * (b & mask);
    const std::uint64_t middle2 = (a & mask) * (b >> 32);
    const std::uint64_t carry = ((low >> 32) + (middle1 & mask) + (middle2 & mask)) >> 32;
    const std::uint64_t productLow = a * b;
    const std::uint64_t productHigh = (a >> 32) * (b >> 32) + (middle1 >> 32) + (middle2 >> 32) + carry;
    // The product shifted by one bit less than asked: its lowest bit is the rounding bit.
    const int s = shift - 1;
    const std::uint64_t halves = s == 0    ? productLow
                                 : s < 64 ? (productLow >> s) | (productHigh << (64 - s))
                                          : productHigh >> (s - 64);
    return (halves >> 1) + (halves & 1);
}

} // namespace portable

#if defined(__SIZEOF_INT128__) && !defined(ZV_PORTABLE_FALLBACKS)
inline std::uint64_t roundedShift(std::uint64_t a, std::uint64_t b, int shift)
{
    const std::uint64_t halves = std::uint64_t(((unsigned __int128)a * b) >> (shift - 1));
    return (halves >> 1) + (halves & 1);
}
#else
using portable::roundedShift;
#endif

} // namespace wideproduct
