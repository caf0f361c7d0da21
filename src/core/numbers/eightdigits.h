#pragma once

#include "core/numbers/bitscan.h"
#include "core/numbers/numberrun.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

// Decimal digits eight at a time in a 64-bit word, the first byte of the text in the lowest
// byte on every platform: the number text routines read and write digits this way.
namespace eightdigits {

constexpr std::uint64_t powersOfTen[19] = {1u,
                                           10u,
                                           100u,
                                           1000u,
                                           10000u,
                                           100000u,
                                           1000000u,
                                           10000000u,
                                           100000000u,
                                           1000000000u,
                                           10000000000u,
                                           100000000000u,
                                           1000000000000u,
                                           10000000000000u,
                                           100000000000000u,
                                           1000000000000000u,
                                           10000000000000000u,
                                           100000000000000000u,
                                           1000000000000000000u};

constexpr std::uint64_t eachByte(unsigned char b)
{
    return 0x0101010101010101u * b;
}

inline std::uint64_t load(const char *p)
{
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return qFromLittleEndian(bytes);
}

inline void store(char *p, std::uint64_t bytes)
{
    bytes = qToLittleEndian(bytes);
    std::memcpy(p, &bytes, sizeof bytes);
}

// The top bit of every byte that is no digit.
inline std::uint64_t nonDigits(std::uint64_t bytes)
{
    const std::uint64_t values = bytes ^ eachByte('0'); // a digit becomes its value, 0 to 9
    return (((values & eachByte(0x7f)) + eachByte(0x76)) | values) & eachByte(0x80);
}

// The index of the first byte marked in `marks` (top bits), 8 when none is.
inline int firstMarked(std::uint64_t marks)
{
    return marks ? bitscan::trailingZeros(marks) >> 3 : 8;
}

// How many of the eight digits of a text, from the first, are '0'.
inline int leadingZeros(std::uint64_t text)
{
    const std::uint64_t values = text ^ eachByte('0');
    return firstMarked((((values & eachByte(0x7f)) + eachByte(0x7f)) | values) & eachByte(0x80));
}

// How many of the eight bytes, from the first, are digits.
inline int leadingDigits(std::uint64_t bytes)
{
    return firstMarked(nonDigits(bytes));
}

// The first `count` (1 to 8) of the eight bytes, all digits, as a number: moved up so that the
// bytes below are leading zeros, then pairs, fours and eights of digits are summed.
inline std::uint64_t value(std::uint64_t bytes, int count)
{
    std::uint64_t values = (bytes ^ eachByte('0')) << (8 * (8 - count));
    values = values * 10 + (values >> 8);
    return (((values & 0x000000ff000000ffu) * (100 + (std::uint64_t(1000000) << 32)))
            + (((values >> 16) & 0x000000ff000000ffu) * (1 + (std::uint64_t(10000) << 32))))
           >> 32;
}

// n < 10^8 as eight digits with leading zeros: split into halves, the halves into pairs, the
// pairs into digits, each step a division by a multiplication in every lane at once.
inline std::uint64_t text(std::uint64_t n)
{
    const std::uint64_t halves = n / 10000 | (n % 10000) << 32;
    const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007f0000007fu;
    const std::uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
    const std::uint64_t tens = (pairs * 103 >> 10) & 0x000f000f000f000fu;
    return (tens | (pairs - tens * 10) << 8) + eachByte('0');
}

} // namespace eightdigits
