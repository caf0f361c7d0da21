#include "core/numbertext.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Below this magnitude a value times 10^9 still fits a 64-bit integer.
constexpr double fixedFastLimit = 8589934592.0; // 2^33
constexpr int maxFastDecimals = 9;
constexpr std::uint64_t powersOfTen[maxFastDecimals + 1] = {
    1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u};

// A plain decimal of at most this many characters can neither overflow nor underflow a float,
// so narrowing it needs none of the range checks that QString::toFloat applies.
constexpr std::ptrdiff_t maxFastNumberLength = 38;

// |v| * 10^decimals rounded to a whole number, exact ties away from zero. The double is split
// into mantissa and power of two, so the product and the rounding are exact integer steps.
std::uint64_t scaledMagnitude(double v, int decimals)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biasedExponent = int((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    int shift = 1074; // subnormal (or zero): mantissa * 2^-1074
    if (biasedExponent != 0) {
        mantissa |= std::uint64_t(1) << 52;
        shift = 1075 - biasedExponent; // at least 20 below the fast limit
    }
    const unsigned __int128 scaled = (unsigned __int128)mantissa * powersOfTen[decimals];
    if (shift > 100) // scaled < 2^83, so less than half a unit
        return 0;
    const std::uint64_t whole = std::uint64_t(scaled >> shift);
    const unsigned __int128 rest = scaled - ((unsigned __int128)whole << shift);
    const unsigned __int128 half = (unsigned __int128)1 << (shift - 1);
    return rest >= half ? whole + 1 : whole;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Optional '-', digits, optional '.' and digits, at least one digit in all.
bool isPlainDecimal(const char *begin, const char *end)
{
    const char *p = begin;
    if (p != end && *p == '-')
        ++p;
    bool digits = false;
    while (p != end && isDigit(*p)) {
        ++p;
        digits = true;
    }
    if (p != end && *p == '.')
        ++p;
    while (p != end && isDigit(*p)) {
        ++p;
        digits = true;
    }
    return digits && p == end;
}

} // namespace

// Written by hand because QString::number costs a QString and a locale pass per call; this is
// about four times as fast and byte-identical to it.
void appendFixed(QByteArray &out, double v, int decimals)
{
    // The negated test also sends nan to Qt.
    if (!(std::fabs(v) < fixedFastLimit) || decimals < 0 || decimals > maxFastDecimals) {
        out += QString::number(v, 'f', decimals).toLatin1();
        return;
    }

    // Digits from the last one backwards, so the point and the leading zero fall into place.
    std::uint64_t scaled = scaledMagnitude(v, decimals);
    char text[32]; // sign, up to 19 digits, point
    char *const end = text + sizeof text;
    char *p = end;
    for (int i = 0; i < decimals; ++i) {
        *--p = char('0' + scaled % 10);
        scaled /= 10;
    }
    if (decimals > 0)
        *--p = '.';
    do {
        *--p = char('0' + scaled % 10);
        scaled /= 10;
    } while (scaled != 0);
    // Qt writes a sign for every negative value, even one that rounds to zero, but none for -0.0.
    if (v < 0)
        *--p = '-';
    out.append(p, int(end - p));
}

float parseFloat(const char *begin, const char *end)
{
    if (end - begin <= maxFastNumberLength && isPlainDecimal(begin, end)) {
        double value = 0;
        const std::from_chars_result result = std::from_chars(begin, end, value, std::chars_format::fixed);
        if (result.ec == std::errc() && result.ptr == end)
            return float(value);
    }
    // Everything else (spaces, '+', exponents, inf and nan, out of float range) as Qt reads it.
    return QString::fromLatin1(begin, int(end - begin)).toFloat();
}
