#pragma once

#include <QByteArray>

// Number <-> text conversions of the hot loop, written by hand for speed and kept
// byte-identical to the Qt routines they replace.

// Appends v in fixed-point notation with `decimals` decimals, exactly as
// QString::number(v, 'f', decimals) writes it (exact ties round away from zero: 0.0625 -> "0.063").
void appendFixed(QByteArray &out, double v, int decimals);

// The text [begin, end) read as QString::toFloat reads it (parsed to double, then rounded
// to float; 0 when it is not a number).
float parseFloat(const char *begin, const char *end);
