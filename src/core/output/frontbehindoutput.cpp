#include "core/output/frontbehindoutput.h"

#include "core/reading/blocklinereader.h"
#include "core/output/gcodewriter.h"
#include "core/output/lineinsertions.h"
#include "core/output/outputguard.h"
#include "core/platform/pagecache.h"
#include "core/output/partialsave.h"
#include "core/platform/platformfiles.h"
#include "core/passes/placeholderfill.h"
#include "core/output/writeall.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Finished stretches of this size are handed to the disk while the conversion goes on.
constexpr qint64 writeBackStretch = qint64(8) << 20;

} // namespace

FrontBehindOutput::FrontBehindOutput(const QString &path, const QString &source)
    : outputPath(path)
    , sourcePath(source)
{
}

FrontBehindOutput::~FrontBehindOutput()
{
    if (forgetOld.joinable())
        forgetOld.join();
}

bool FrontBehindOutput::create()
{
    if (!mayReplaceOutput() || !openSaveFile(file))
        return false;
    forgetOld = std::thread(pagecache::forget, outputPath);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// Under the output's own name where the save file's temporary has no name, so a killed
// conversion leaves nothing; else under the partial name.
bool FrontBehindOutput::openSaveFile(QSaveFile &save)
{
    constexpr QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (partialPath.isEmpty() && temporaryNameFits(outputPath)) {
        save.setFileName(outputPath);
        if (!save.open(mode))
            return failedWith(save);
        if (platformfiles::hasNoName(save.handle()))
            return true;
        save.cancelWriting();
        save.commit(); // closes it and removes its temporary
    }
    partialPath = partialPathFor(outputPath);
    const QString refusal = outputRefusal(partialPath);
    if (!refusal.isEmpty())
        return failedWith(refusal);
    save.setFileName(partialPath);
    if (!save.open(mode))
        return failedWith(save);
    // As saving under the output's own name would.
    if (QFileInfo::exists(outputPath))
        save.setPermissions(QFile::permissions(outputPath));
    return true;
}

// The output's name is checked again right before it is replaced: a link put there while the
// conversion ran is refused too.
bool FrontBehindOutput::commitSaveFile(QSaveFile &save)
{
    if (!mayReplaceOutput()) {
        save.cancelWriting();
        return false;
    }
    if (!save.commit())
        return failedWith(save);
    if (partialPath.isEmpty())
        return true;
    QString reason;
    if (platformfiles::replaceWith(partialPath, outputPath, reason))
        return true;
    QFile::remove(partialPath);
    return failedWith(reason);
}

bool FrontBehindOutput::mayReplaceOutput()
{
    const QString refusal = outputRefusal(outputPath, sourcePath);
    return refusal.isEmpty() || failedWith(refusal);
}

bool FrontBehindOutput::failedWith(const QIODevice &device)
{
    return failedWith(device.errorString());
}

bool FrontBehindOutput::failedWith(const QString &reason)
{
    setErrorString(reason);
    return false;
}

void FrontBehindOutput::sizeFrontWith(std::function<qint64()> guess)
{
    frontGuess = std::move(guess);
}

qint64 FrontBehindOutput::readData(char *, qint64)
{
    return -1;
}

qint64 FrontBehindOutput::writeData(const char *data, qint64 size)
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
    bodyMayChange = bodyMayChange || PlaceholderFill::mayChange(bytes);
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

bool FrontBehindOutput::finish(std::string_view front, const ModelExtent &extent, const LineInsertions &insertions)
{
    if (forgetOld.joinable())
        forgetOld.join();
    const QByteArray filled = PlaceholderFill(extent).filled(front);
    if (frontRoom < 0) // no body at all
        frontRoom = filled.size();
    if (bodyMayChange || filled.size() != frontRoom || !insertions.isEmpty())
        return copyBehindFront(front, extent, insertions);
    // The copy would end the last line.
    if (lastByte != '\n' && !writeAll(file, "\n", 1))
        return failedWith(file);
    if (!file.seek(0) || !writeAll(file, filled.constData(), filled.size()))
        return failedWith(file);
    return commitSaveFile(file);
}

bool FrontBehindOutput::copyBehindFront(std::string_view front, const ModelExtent &extent, const LineInsertions &insertions)
{
    // The body is read back through a handle of its own on the same temporary file.
    QFile body;
    QString reason;
    if (!platformfiles::openReaderOn(body, file.handle(), reason))
        return failedWith(reason);
    QSaveFile again;
    if (!body.seek(frontRoom))
        return failedWith(body);
    if (!openSaveFile(again))
        return false;
    bool readFailed;
    bool copied;
    {
        GcodeWriter out(again);
        PlaceholderFill pass(extent);
        pass.copyRun(front, out);
        BlockLineReader reader(body, BlockLineReader::defaultBlockSize, BlockLineReader::heldLineLimit);
        copied = pass.copy(reader, out, insertions) && out.flush();
        readFailed = reader.failed();
    }
    file.cancelWriting();
    if (!copied)
        return failedWith(readFailed ? static_cast<const QIODevice &>(body) : again);
    return commitSaveFile(again);
}
