#include "core/numbers/numbertext.h"

#include "core/numbers/bitscan.h"
#include "core/numbers/eightdigits.h"
#include "core/numbers/numberrun.h"
#include "core/numbers/wideproduct.h"
#include "core/platform/filetext.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using eightdigits::powersOfTen;
using numbertext::exactPowersOfTen;
using numbertext::maxExactDigits;

// |v| * 10^decimals rounded to a whole number, exact ties away from zero. The double is split
// into mantissa and power of two, so the product and the rounding are exact integer steps;
// with the mantissa's trailing zero bits dropped, they mostly fit 64 bits.
template <int decimals>
std::uint64_t scaledMagnitude(double v)
{
    constexpr std::uint64_t scale = powersOfTen[decimals];
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biasedExponent = int((bits >> 52) & 0x7ff);
    if (biasedExponent == 0) // zero or subnormal: below half a unit
        return 0;
    std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    int shift = 1075 - biasedExponent; // v = mantissa * 2^-shift, shift at least 20 below 2^33
    const int zeros = bitscan::trailingZeros(mantissa);
    mantissa >>= zeros;
    shift -= zeros;
    if (shift <= 0) // a whole number
        return (mantissa * scale) << -shift;
    if (shift < 64 && mantissa <= ~std::uint64_t(0) / scale) {
        // Shifted one bit less, the lowest bit is the one that rounds.
        const std::uint64_t halves = (mantissa * scale) >> (shift - 1);
        return (halves >> 1) + (halves & 1);
    }
    if (shift > 100) // scaled < 2^83, so less than half a unit
        return 0;
    return wideproduct::roundedShift(mantissa, scale, shift);
}

// Decimal digits of n, for 0 < n < 10^19: the bit length gives the count or one more.
int digitCount(std::uint64_t n)
{
    const int estimate = ((64 - bitscan::leadingZeros(n | 1)) * 1233) >> 12; // 1233 / 4096 ~ log10(2)
    return estimate - (n < powersOfTen[estimate]) + 1;
}

// The last `count` (1 to 8) digits of n < 10^8, in place; the eight bytes at p are written.
char *putDigits(char *p, std::uint64_t n, int count)
{
    eightdigits::store(p, eightdigits::text(n) >> (8 * (8 - count)));
    return p + count;
}

// n < 10^10, at least one digit.
char *putWhole(char *p, std::uint64_t n)
{
    constexpr std::uint64_t eightDigitLimit = powersOfTen[8];
    if (n < eightDigitLimit)
        return putDigits(p, n, digitCount(n | 1)); // n | 1 has the digits of n, and 0 has one
    const unsigned high = unsigned(n / eightDigitLimit);
    if (high >= 10)
        *p++ = char('0' + high / 10);
    *p++ = char('0' + high % 10);
    return putDigits(p, n % eightDigitLimit, 8);
}

template <int decimals>
char *writeFixedDigits(char *to, double v)
{
    constexpr std::uint64_t unit = powersOfTen[decimals];
    const std::uint64_t scaled = scaledMagnitude<decimals>(v);
    char *p = to;
    // Qt writes a sign for every negative value, even one that rounds to zero, but none for -0.0.
    *p = '-';
    p += v < 0;
    if (decimals > 0 && decimals < 8 && scaled < powersOfTen[8]) {
        // All digits from one eight-digit text: the whole part, then the point and the decimals.
        const std::uint64_t digits = eightdigits::text(scaled);
        const int wholeDigits = std::max(1, 8 - decimals - eightdigits::leadingZeros(digits));
        eightdigits::store(p, digits >> (8 * (8 - decimals - wholeDigits)));
        p += wholeDigits;
        eightdigits::store(p, '.' | (digits >> (8 * (8 - decimals))) << 8);
        return p + 1 + decimals;
    }
    p = putWhole(p, scaled / unit);
    if (decimals == 0)
        return p;
    *p++ = '.';
    std::uint64_t fraction = scaled % unit;
    if (decimals == 9) {
        *p++ = char('0' + fraction / powersOfTen[8]);
        fraction %= powersOfTen[8];
    }
    return putDigits(p, fraction, decimals == 9 ? 8 : decimals);
}

// Scans the run of number bytes at `begin` and returns its end. `exact` tells whether the run
// is an optional '-', then digits with at most one '.' among them, with at least one digit and
// at most maxExactDigits: such a text is exactly its digits divided by a power of ten, and that
// one division of exact doubles is correctly rounded, the double that Qt's parser finds.
const char *scanNumberRun(const char *begin, const char *end, double &value, bool &exact)
{
    const char *p = begin;
    const bool negative = p != end && *p == '-';
    p += negative;
    std::uint64_t digits = 0;
    int count = 0;
    const char *point = nullptr;
    bool wellFormed = true;
    for (; p != end; ++p) {
        const unsigned digit = unsigned(*p) - '0';
        if (digit < 10) {
            digits = digits * 10 + digit;
            ++count;
        } else if (*p == '.') {
            wellFormed = wellFormed && !point;
            point = p;
        } else if (*p == '-') {
            wellFormed = false;
        } else {
            break;
        }
    }
    exact = wellFormed && count > 0 && count <= maxExactDigits;
    if (exact) {
        double magnitude = double(digits);
        if (point)
            magnitude /= exactPowersOfTen[p - point - 1];
        value = negative ? -magnitude : magnitude;
    }
    return p;
}

// Everything but the exact runs (spaces, '+', exponents, inf and nan, long or out of range)
// as Qt reads it. A zero byte makes no number, whatever an encoding's conversion does with it.
float qtFloat(const char *begin, const char *end)
{
    if (std::memchr(begin, 0, size_t(end - begin)))
        return 0.0f;
    return filetext::decoded(begin, int(end - begin)).toFloat();
}

} // namespace

// Written by hand because QString::number costs a QString and a locale pass per call; this is
// several times as fast and byte-identical to it.
void appendFixed(QByteArray &out, double v, int decimals)
{
    if (!isShortFixed(v, decimals)) {
        out += QString::number(v, 'f', decimals).toLatin1();
        return;
    }
    char text[shortFixedRoom];
    out.append(text, int(writeShortFixed(text, v, decimals) - text));
}

template <int decimals>
char *writeShortFixed(char *to, double v)
{
    return writeFixedDigits<decimals>(to, v);
}

template char *writeShortFixed<0>(char *, double);
template char *writeShortFixed<1>(char *, double);
template char *writeShortFixed<2>(char *, double);
template char *writeShortFixed<3>(char *, double);
template char *writeShortFixed<4>(char *, double);
template char *writeShortFixed<5>(char *, double);
template char *writeShortFixed<6>(char *, double);
template char *writeShortFixed<7>(char *, double);
template char *writeShortFixed<8>(char *, double);
template char *writeShortFixed<9>(char *, double);

char *writeShortFixed(char *to, double v, int decimals)
{
    switch (decimals) {
    case 0: return writeShortFixed<0>(to, v);
    case 1: return writeShortFixed<1>(to, v);
    case 2: return writeShortFixed<2>(to, v);
    case 3: return writeShortFixed<3>(to, v);
    case 4: return writeShortFixed<4>(to, v);
    case 5: return writeShortFixed<5>(to, v);
    case 6: return writeShortFixed<6>(to, v);
    case 7: return writeShortFixed<7>(to, v);
    case 8: return writeShortFixed<8>(to, v);
    default: return writeShortFixed<9>(to, v);
    }
}

float parseFloat(const char *begin, const char *end)
{
    double value;
    bool exact;
    if (scanNumberRun(begin, end, value, exact) == end && exact)
        return float(value); // no exact run is out of float range
    return qtFloat(begin, end);
}

const char *readNumberRun(const char *begin, const char *end, float &value)
{
    double exactValue;
    bool exact;
    const char *const runEnd = scanNumberRun(begin, end, exactValue, exact);
    value = exact ? float(exactValue) : qtFloat(begin, runEnd);
    return runEnd;
}
