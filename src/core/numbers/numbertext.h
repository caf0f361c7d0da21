#pragma once

#include "core/numbers/eightdigits.h"

#include <QByteArray>

#include <cmath>

// Number <-> text conversions of the hot loop, written by hand for speed and kept
// byte-identical to the Qt routines they replace.

// Appends v in fixed-point notation with `decimals` decimals, exactly as
// QString::number(v, 'f', decimals) writes it (exact ties round away from zero: 0.0625 -> "0.063").
void appendFixed(QByteArray &out, double v, int decimals);

// The values writeShortFixed takes (nan is not one of them).
inline bool isShortFixed(double v, int decimals)
{
    return std::fabs(v) < 8589934592.0 && decimals >= 0 && decimals <= 9; // 2^33: v * 10^9 fits 64 bits
}
// The bytes writeShortFixed may write: the longest text (a sign, ten whole digits, the point,
// nine decimals) and the eight-byte steps it writes the digits in.
constexpr int shortFixedRoom = 32;
// appendFixed in place for a value that isShortFixed: writes the text at `to`, using at most
// shortFixedRoom bytes there, and returns the end of the text.
char *writeShortFixed(char *to, double v, int decimals);
// The same for decimals known where it is called (0 to 9), without the choice at run time.
template <int decimals>
char *writeShortFixed(char *to, double v);

// No number text longer than this is read: a word whose value text is longer is damaged text,
// which the rules copy as it stands. Reading it would cost memory in proportion to it.
constexpr size_t longestNumberText = 4096;

// The text [begin, end) read as QString::toFloat reads it from a line in the files' 8-bit
// encoding, filetext's (parsed to double, then rounded to float; 0 when it is not a number).
float parseFloat(const char *begin, const char *end);
// The run of number bytes (digits, '-' and '.') at `begin`, in a text that ends at `end`, read
// in the same scan that finds its end: returns the end and sets `value` to parseFloat of the run.
const char *readNumberRun(const char *begin, const char *end, float &value);

namespace numbertext {
// Up to this many digits a decimal's digits make an exact double (10^15 < 2^53), and so does
// the power of ten that divides them.
constexpr int maxExactDigits = 15;
constexpr double exactPowersOfTen[maxExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
} // namespace numbertext

// readNumberRun for a text whose end is followed by at least 16 readable bytes, the first of
// them no number byte, as the lines of a LineBlock are: the usual shape (an optional '-', up to
// seven digits, optionally a point and up to seven more) is read eight bytes at a time without
// looking for the end, which no run of digits can pass. Up to fourteen digits make an exact
// double, and one division of exact doubles is correctly rounded: the double Qt's parser finds.
inline const char *readPaddedNumberRun(const char *begin, const char *end, float &value)
{
    const bool negative = *begin == '-';
    const char *const p = begin + negative;
    const std::uint64_t head = eightdigits::load(p);
    const std::uint64_t stops = eightdigits::nonDigits(head);
    const int whole = eightdigits::firstMarked(stops);
    bool usual = whole < 8;
    std::uint64_t digits = 0;
    int decimals = 0;
    const char *q = p + whole;
    if (usual && *q == '.') {
        const std::uint64_t stopsAfterPoint = stops & (stops - 1);
        if (stopsAfterPoint) {
            // The decimals end in the same eight bytes: without the point, all digits at once.
            const int runLength = eightdigits::firstMarked(stopsAfterPoint);
            decimals = runLength - whole - 1;
            const std::uint64_t below = (std::uint64_t(1) << (8 * whole)) - 1;
            const std::uint64_t joined = (head & below) | ((head >> 8) & ~below);
            if (whole + decimals > 0)
                digits = eightdigits::value(joined, whole + decimals);
            q = p + runLength;
        } else {
            const std::uint64_t tail = eightdigits::load(q + 1);
            decimals = eightdigits::leadingDigits(tail);
            usual = decimals < 8;
            if (usual && whole > 0)
                digits = eightdigits::value(head, whole) * eightdigits::powersOfTen[decimals];
            if (usual && decimals > 0)
                digits += eightdigits::value(tail, decimals);
            q += 1 + decimals;
        }
    } else if (usual && whole > 0) {
        digits = eightdigits::value(head, whole);
    }
    if (usual && whole + decimals > 0 && !isNumberByte(*q)) {
        // The sign by multiplication with a factor looked up: a coordinate's sign cannot be
        // predicted, and a choice between two constants still compiles to a jump.
        static constexpr double signs[2] = {1.0, -1.0};
        value = float(signs[negative] * (double(digits) / numbertext::exactPowersOfTen[decimals]));
        return q;
    }
    return readNumberRun(begin, end, value);
}
