#pragma once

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

// The text [begin, end) read as QString::toFloat reads it from a line in the locale's 8-bit
// encoding (parsed to double, then rounded to float; 0 when it is not a number).
float parseFloat(const char *begin, const char *end);
// The run of number bytes (digits, '-' and '.') that starts at `begin`, read in the same scan
// that finds its end: returns the end and sets `value` to parseFloat of the run.
const char *readNumberRun(const char *begin, const char *end, float &value);
