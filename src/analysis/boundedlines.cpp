/*
 * Hands out a file's lines one by one from the block reader's runs, cutting a line too long for
 * one.
 */
#include "analysis/boundedlines.h"

#include <QFile>

#include <utility>

BoundedLines::BoundedLines(QFile &file)
    : reader(file, scanLineLimit, scanLineLimit)
{
}

bool BoundedLines::next(QByteArray &line)
{
    if (run.empty()) {
        // Without passing over the rest of a cut line, it would come out as a line of its own.
        if (reader.runEndsInsideLine() && !reader.eachPiece([](std::string_view) {}))
            return false;
        if (!reader.nextRun(run))
            return false;
    }
    // The start of a line that goes on is all of its run.
    const std::string_view text = reader.runEndsInsideLine() ? std::exchange(run, std::string_view())
                                                             : BlockLineReader::takeLine(run);
    line = QByteArray(text.data(), int(text.size()));
    return true;
}
