#pragma once

#include "core/numbers/numbertext.h"

#include <QByteArray>

#include <cstring>
#include <string_view>
#include <vector>

// A reusable byte buffer for building one output line: inline appends into memory kept from
// line to line, so a line costs no allocation and no library call per piece.
class LineBuffer
{
public:
    LineBuffer() { bytes.resize(512); }

    void clear() { length = 0; }
    void append(std::string_view piece)
    {
        const size_t n = piece.size();
        if (length + n > bytes.size())
            bytes.resize(2 * (length + n));
        char *to = bytes.data() + length;
        const char *from = piece.data();
        // The pieces of a G-code line are short: copy them with two fixed-size moves that
        // overlap in the middle, instead of a call to memcpy.
        if (n >= 8 && n <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else if (n < 4) {
            for (size_t i = 0; i < n; ++i)
                to[i] = from[i];
        } else {
            std::memcpy(to, from, n);
        }
        length += n;
    }
    void put(char c)
    {
        if (length == bytes.size())
            bytes.resize(2 * length);
        bytes[length++] = c;
    }
    // v as QString::number(v, 'f', decimals) writes it.
    void appendFixed(double v, int decimals)
    {
        if (isShortFixed(v, decimals)) {
            if (length + shortFixedRoom > bytes.size())
                bytes.resize(2 * (length + shortFixedRoom));
            length = size_t(writeShortFixed(bytes.data() + length, v, decimals) - bytes.data());
            return;
        }
        number.truncate(0);
        ::appendFixed(number, v, decimals);
        append(std::string_view(number.constData(), size_t(number.size())));
    }
    std::string_view view() const { return std::string_view(bytes.data(), length); }

private:
    std::vector<char> bytes;
    size_t length = 0;
    QByteArray number;
};
