#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

class QIODevice;

// Buffered byte output for G-code files: collects writes into large blocks and hands them to
// the device in one call each. The first failed device write is remembered; later writes are
// dropped, so the caller checks failed() once per block or at the end.
class GcodeWriter
{
public:
    static constexpr int defaultBlockSize = 1 << 20;

    explicit GcodeWriter(QIODevice &device, int blockSize = defaultBlockSize);

    void write(std::string_view bytes);
    void put(char c);
    void writeLine(std::string_view line);
    // Appends v with `decimals` decimals, as QString::number(v, 'f', decimals) writes it.
    void writeFixed(double v, int decimals);
    void writeUnsigned(quint32 v);
    // A record text in the system's 8-bit encoding, as a text stream with no codec writes it.
    void writeText(const QString &text);

    // Hands the buffered bytes to the device; false if any write so far has failed.
    bool flush();
    bool failed() const { return hasFailed; }
    QString errorString() const { return firstError; }

private:
    void flushIfFull();
    void writeToDevice(const char *data, qint64 size);

    QIODevice &device;
    const int blockSize;
    QByteArray buffer;
    bool hasFailed = false;
    QString firstError;
};
