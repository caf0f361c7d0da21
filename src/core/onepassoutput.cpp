#include "core/onepassoutput.h"

#include "core/blocklinereader.h"
#include "core/gcodewriter.h"
#include "core/secondpass.h"

#include <QFile>

#include <unistd.h>

OnePassOutput::OnePassOutput(const QString &path)
    : file(path)
{
}

bool OnePassOutput::create()
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
           && QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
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
        if (!file.seek(frontRoom))
            return -1;
    }
    if (size <= 0)
        return 0;
    const std::string_view bytes(data, size_t(size));
    bodyMayChange = bodyMayChange || SecondPass::mayChange(bytes);
    if (file.write(data, size) != size)
        return -1;
    bodySize += size;
    lastByte = data[size - 1];
    return size;
}

bool OnePassOutput::finish(std::string_view front, const ModelExtent &extent)
{
    const QByteArray filled = SecondPass(extent).filled(front);
    if (frontRoom < 0) // no body at all
        frontRoom = filled.size();
    if (bodyMayChange || filled.size() != frontRoom)
        return copyBehindFront(front, extent);
    // The copy would end the last line.
    if (lastByte != '\n' && file.write("\n", 1) != 1)
        return false;
    return file.seek(0) && file.write(filled) == filled.size() && file.commit();
}

bool OnePassOutput::copyBehindFront(std::string_view front, const ModelExtent &extent)
{
    // The body is read back through a handle of its own on the same temporary file.
    QFile body;
    const int handle = ::dup(file.handle());
    if (handle < 0 || !body.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (handle >= 0)
            ::close(handle);
        return false;
    }
    QSaveFile again(file.fileName());
    if (!body.seek(frontRoom) || !again.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    bool copied;
    {
        GcodeWriter out(again);
        SecondPass pass(extent);
        pass.copyRun(front, out);
        BlockLineReader reader(body);
        copied = pass.copy(reader, out) && out.flush();
    }
    file.cancelWriting();
    return copied && again.commit();
}
