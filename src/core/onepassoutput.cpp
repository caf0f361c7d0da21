/*
 * Writes an output whose front is finished after its body. writeData sends the body to an offset
 * that leaves a gap for the front, and finish fills that gap, or lets copyBehindFront copy the
 * body into a second save file when the gap cannot be used. create has to come first,
 * sizeFrontWith before the first write, and finish after the last one. frontRoom, the start of the
 * body, is negative until the first write decides it.
 */
#include "core/onepassoutput.h"

#include "core/blocklinereader.h"
#include "core/gcodewriter.h"
#include "core/pagecache.h"
#include "core/secondpass.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Finished stretches of this size are handed to the disk while the conversion goes on.
constexpr qint64 writeBackStretch = qint64(8) << 20;

// A short write leaves no error behind; writing on asks the system for its reason.
bool writeAll(QFileDevice &file, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        // Zero ends the loop as well, because a device that takes nothing would keep it running
        // forever.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

OnePassOutput::OnePassOutput(const QString &path)
    : file(path)
{
}

OnePassOutput::~OnePassOutput()
{
    // Destroying a std::thread that is still joinable ends the program, and finish, the other
    // place that joins it, may not have been reached.
    if (forgetOld.joinable())
        forgetOld.join();
}

bool OnePassOutput::create()
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failedWith(file);
    forgetOld = std::thread(pagecache::forget, file.fileName());
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool OnePassOutput::failedWith(const QIODevice &device)
{
    setErrorString(device.errorString());
    return false;
}

void OnePassOutput::sizeFrontWith(std::function<qint64()> guess)
{
    frontGuess = std::move(guess);
}

qint64 OnePassOutput::readData(char *, qint64)
{
    return -1;
}

qint64 OnePassOutput::writeData(const char *data, qint64 size)
{
    if (frontRoom < 0) {
        frontRoom = frontGuess ? frontGuess() : 0;
        writtenBack = frontRoom;
        if (!file.seek(frontRoom)) {
            failedWith(file);
            return -1;
        }
    }
    if (size <= 0)
        return 0;
    const std::string_view bytes(data, size_t(size));
    bodyMayChange = bodyMayChange || SecondPass::mayChange(bytes);
    if (!writeAll(file, data, size)) {
        failedWith(file);
        return -1;
    }
    bodySize += size;
    lastByte = data[size - 1];
    if (writtenSize() - writtenBack >= writeBackStretch) {
        pagecache::startWriteBack(file.handle(), writtenBack, writtenSize() - writtenBack);
        writtenBack = writtenSize();
    }
    return size;
}

bool OnePassOutput::finish(std::string_view front, const ModelExtent &extent)
{
    if (forgetOld.joinable())
        forgetOld.join();
    const QByteArray filled = SecondPass(extent).filled(front);
    if (frontRoom < 0) // no body at all
        frontRoom = filled.size();
    // The front has to fill the gap to the byte: with room for 1200 bytes, a front of 1201 would
    // overwrite the body's first byte, and one of 1199 would leave a stray byte before it.
    if (bodyMayChange || filled.size() != frontRoom)
        return copyBehindFront(front, extent);
    // The copy would end the last line.
    if (lastByte != '\n' && !writeAll(file, "\n", 1))
        return failedWith(file);
    if (!file.seek(0) || !writeAll(file, filled.constData(), filled.size()) || !file.commit())
        return failedWith(file);
    return true;
}

bool OnePassOutput::copyBehindFront(std::string_view front, const ModelExtent &extent)
{
    // The body is read back through a handle of its own on the same temporary file.
    QFile body;
    // The duplicate shares its file position with file, so the seek on body moves both, and
    // nothing more may be written through file.
    const int handle = ::dup(file.handle());
    if (handle < 0) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!body.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return failedWith(body);
    }
    QSaveFile again(file.fileName());
    if (!body.seek(frontRoom))
        return failedWith(body);
    if (!again.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failedWith(again);
    bool readFailed;
    bool copied;
    {
        GcodeWriter out(again);
        SecondPass pass(extent);
        pass.copyRun(front, out);
        BlockLineReader reader(body);
        copied = pass.copy(reader, out) && out.flush();
        readFailed = reader.failed();
    }
    file.cancelWriting();
    // On this path again is never committed, so QSaveFile discards its temporary file and the
    // earlier output stays in place.
    if (!copied)
        return failedWith(readFailed ? static_cast<const QIODevice &>(body) : again);
    return again.commit() || failedWith(again);
}
