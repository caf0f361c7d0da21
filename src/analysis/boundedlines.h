#pragma once

#include "core/reading/blocklinereader.h"

#include <QByteArray>

#include <string_view>

class QFile;

// No more of a line is held: a longer one is judged by its start alone. No G-code line comes
// near it, and a damaged file may hold one of gigabytes.
constexpr int scanLineLimit = 64 * 1024;

// The lines of a file without their line ends, no more than scanLineLimit bytes of each, read
// through the conversion's line reader in modest blocks. The rest of a longer line is passed
// over only when the next line is asked for, so a line judged from its start ends the reading
// at once.
class BoundedLines
{
public:
    explicit BoundedLines(QFile &file);

    // False at the end, or at a read error.
    bool next(QByteArray &line);

private:
    BlockLineReader reader;
    std::string_view run; // the lines of the last run not yet handed out
};
