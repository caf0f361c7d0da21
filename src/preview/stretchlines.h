#pragma once

#include "core/reading/blocklinereader.h"

#include <QFile>

#include <atomic>
#include <optional>
#include <string_view>

// The lines that start in [begin, end) of a file, through the conversion's line reader. A line
// longer than the reader holds comes as its first BlockLineReader::heldLineLimit bytes, where a
// move's words are; the rest of it is read past, never held.
class StretchLines
{
public:
    // `begin` must be a line start. Bytes read are added to `progress`, if given.
    StretchLines(const QString &path, qint64 begin, qint64 end, std::atomic<qint64> *progress = nullptr);

    bool isOpen() const { return reader.has_value(); }
    // The next line without its line end, and where it starts; false at `end`, at the end of
    // the file or on a read error.
    bool next(std::string_view &line, qint64 &offset);
    bool failed() const { return !reader || reader->failed(); }

    // The start of the first line at or after `offset`: a line start stays, anything else
    // moves past the next line feed. The end of the file when there is none.
    static qint64 lineStartFrom(QFile &file, qint64 offset);

private:
    // Past the rest of a line that the last run ended inside; false on a read error.
    bool passRestOfLine();
    // What the reader has read up to now counts as read.
    void noteRead();

    QFile file;
    std::optional<BlockLineReader> reader;
    std::string_view run;
    const char *runData = nullptr; // where the current run's first byte is
    qint64 runStart = 0;           // and its file offset
    qint64 runEnd;                 // just past what the reader has read
    qint64 begin;
    qint64 end;
    std::atomic<qint64> *progress;
};
