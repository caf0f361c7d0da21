/*
 * Gathers small pieces in one block and passes it to the device when the next piece does not fit
 * or flush is called. A piece of at least a sixteenth of the block size goes out directly, after
 * the buffered bytes, so the order is kept. After a failure nothing more reaches the device, but
 * written() still counts the bytes.
 */
#include "core/output/gcodewriter.h"

#include "core/numbers/numbertext.h"
#include "core/output/writeall.h"
#include "core/platform/filetext.h"

#include <QIODevice>

GcodeWriter::GcodeWriter(QIODevice &device, int blockSize)
    : device(device)
    , buffer(size_t(blockSize))
    , directSize(size_t(blockSize) / 16)
{
}

void GcodeWriter::writeFixed(double v, int decimals)
{
    if (isShortFixed(v, decimals)) {
        commit(writeShortFixed(room(shortFixedRoom), v, decimals));
        return;
    }
    numberText.truncate(0);
    appendFixed(numberText, v, decimals);
    write(std::string_view(numberText.constData(), size_t(numberText.size())));
}

void GcodeWriter::writeUnsigned(quint32 v)
{
    numberText.setNum(v);
    write(std::string_view(numberText.constData(), size_t(numberText.size())));
}

void GcodeWriter::writeText(const QString &text)
{
    const QByteArray bytes = filetext::encoded(text);
    write(std::string_view(bytes.constData(), size_t(bytes.size())));
}

bool GcodeWriter::flush()
{
    if (used > 0) {
        writeToDevice(buffer.data(), qint64(used));
        used = 0;
    }
    return !hasFailed;
}

void GcodeWriter::makeRoom(size_t size)
{
    // Flushing first empties the buffer, so the resize may move it without losing pending text.
    flush();
    if (size > buffer.size())
        buffer.resize(size);
}

// What does not fit: the buffer goes out first; a large piece goes straight on.
void GcodeWriter::writeLarge(std::string_view bytes)
{
    flush();
    if (bytes.size() >= directSize) {
        writeToDevice(bytes.data(), qint64(bytes.size()));
        return;
    }
    // This fits without a check: the piece is smaller than directSize, and the buffer never
    // shrinks.
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    used = bytes.size();
}

void GcodeWriter::writeToDevice(const char *data, qint64 size)
{
    hasFailed = hasFailed || !writeAll(device, data, size);
    handed += size;
}
