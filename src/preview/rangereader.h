#pragma once

#include <QFile>

#include <atomic>
#include <string_view>
#include <vector>

// Reads the lines that start in [begin, end) of a file, in blocks of a fixed size, so memory
// stays the same whatever the file holds: of a line longer than a block only its first block
// is handed out (the words that move the printer come first), the rest is passed over.
class RangeReader
{
public:
    static constexpr qint64 blockSize = 1 << 18;

    // `begin` must be a line start. Bytes read are added to `progress`, if given.
    RangeReader(const QString &path, qint64 begin, qint64 end, std::atomic<qint64> *progress = nullptr);

    bool isOpen() const { return file.isOpen(); }
    // The next line without its line end, and where it starts; false at `end`, at the end of
    // the file or on a read error.
    bool next(std::string_view &line, qint64 &offset);
    bool failed() const { return readFailed; }

    // The start of the first line at or after `offset`: a line start stays, anything else
    // moves past the next line feed. The end of the file when there is none.
    static qint64 lineStartFrom(QFile &file, qint64 offset);

private:
    bool refill();

    QFile file;
    std::vector<char> buffer;
    qint64 bufferOffset; // file offset of buffer[0]
    size_t used = 0;     // bytes consumed in buffer
    size_t filled = 0;   // bytes valid in buffer
    qint64 end;
    bool atFileEnd = false;
    bool skippingRest = false;
    bool readFailed = false;
    std::atomic<qint64> *progress;
};
