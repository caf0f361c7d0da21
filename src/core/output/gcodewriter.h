#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>
#include <string_view>
#include <vector>

class QIODevice;

// Buffered byte output for G-code files: collects writes into large blocks and hands them to
// the device in one call each. A failed device write is remembered and later writes are
// dropped, so the caller checks failed() once per block or at the end.
class GcodeWriter
{
public:
    static constexpr int defaultBlockSize = 1 << 20;

    explicit GcodeWriter(QIODevice &device, int blockSize = defaultBlockSize);

    void write(std::string_view bytes)
    {
        if (used + bytes.size() > buffer.size() || bytes.size() >= directSize)
            writeLarge(bytes);
        else if (!bytes.empty()) { // an empty view may hold a null pointer, which memcpy must not get
            std::memcpy(buffer.data() + used, bytes.data(), bytes.size());
            used += bytes.size();
        }
    }
    void put(char c)
    {
        if (used == buffer.size())
            flush();
        buffer[used++] = c;
    }
    void writeLine(std::string_view line)
    {
        write(line);
        put('\n');
    }
    // Space for up to `size` bytes written in place: write them at the returned pointer, then
    // hand the end of what was written to commit().
    char *room(size_t size)
    {
        if (used + size > buffer.size())
            makeRoom(size);
        return buffer.data() + used;
    }
    void commit(const char *end) { used = size_t(end - buffer.data()); }
    // v with `decimals` decimals, as QString::number(v, 'f', decimals) writes it.
    void writeFixed(double v, int decimals);
    void writeUnsigned(quint32 v);
    // A record text in the system's 8-bit encoding, as a text stream with no codec writes it.
    void writeText(const QString &text);

    // Hands the buffered bytes to the device; false if any write so far has failed.
    bool flush();
    bool failed() const { return hasFailed; }
    // Bytes written so far, buffered ones included.
    qint64 written() const { return handed + qint64(used); }

private:
    void makeRoom(size_t size);
    void writeLarge(std::string_view bytes);
    void writeToDevice(const char *data, qint64 size);

    QIODevice &device;
    std::vector<char> buffer;
    const size_t directSize; // pieces this large skip the buffer
    size_t used = 0;
    qint64 handed = 0;
    QByteArray numberText;
    bool hasFailed = false;
};
