/*
 * Gathers small writes in one byte array and passes them to the device in blocks, in the order
 * they came. Nothing is flushed on destruction, so the caller must end with flush() and check its
 * result.
 */
#include "core/gcodewriter.h"

#include "core/numbertext.h"

#include <QIODevice>

GcodeWriter::GcodeWriter(QIODevice &device, int blockSize)
    : device(device)
    , blockSize(blockSize)
{
    // Room for one block plus the longest number or word that can cross its end.
    buffer.reserve(blockSize + 64);
}

void GcodeWriter::write(std::string_view bytes)
{
    // With a block of 4096 and 4000 bytes held, 200 more flush the 4000 first and are then
    // buffered. A run of 5000 also waits for that flush, which keeps the order.
    if (buffer.size() + qsizetype(bytes.size()) > blockSize) {
        flush();
        // A run as large as a block goes straight to the device.
        if (qsizetype(bytes.size()) >= blockSize) {
            writeToDevice(bytes.data(), qint64(bytes.size()));
            return;
        }
    }
    buffer.append(bytes.data(), int(bytes.size()));
}

void GcodeWriter::put(char c)
{
    buffer.append(c);
    flushIfFull();
}

void GcodeWriter::writeLine(std::string_view line)
{
    write(line);
    put('\n');
}

void GcodeWriter::writeFixed(double v, int decimals)
{
    appendFixed(buffer, v, decimals);
    flushIfFull();
}

void GcodeWriter::writeUnsigned(quint32 v)
{
    buffer.append(QByteArray::number(v));
    flushIfFull();
}

void GcodeWriter::writeText(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    write(std::string_view(bytes.constData(), size_t(bytes.size())));
}

bool GcodeWriter::flush()
{
    if (!buffer.isEmpty()) {
        writeToDevice(buffer.constData(), buffer.size());
        // Unlike clear(), this keeps the reserved memory for the next block.
        buffer.truncate(0);
    }
    return !hasFailed;
}

void GcodeWriter::flushIfFull()
{
    if (buffer.size() >= blockSize)
        flush();
}

void GcodeWriter::writeToDevice(const char *data, qint64 size)
{
    if (hasFailed)
        return;
    // A short write counts as a failure too; the error text is taken now, before later calls can
    // change it.
    if (device.write(data, size) != size) {
        hasFailed = true;
        firstError = device.errorString();
    }
}
