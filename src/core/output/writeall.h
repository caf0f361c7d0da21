#pragma once

#include <QIODevice>

// All `size` bytes of `data` to `device`, however many calls that takes; false on a failed
// write. A short write leaves no error behind: writing on has the system give its reason.
inline bool writeAll(QIODevice &device, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}
