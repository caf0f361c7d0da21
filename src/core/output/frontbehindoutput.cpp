/*
 * Streams a body into a draft file behind a gap and completes the draft in finish, which either
 * writes the front into the gap or hands over to copyBehindFront for a second draft. Both ways end
 * in commit, which asks mayReplaceOutput once more before the folder puts the draft in place.
 * create has to succeed before the first write. Failures pass through failedWith, which stores the
 * reason and returns false, so that callers can return its result directly.
 */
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

#include <algorithm>

namespace {

// Finished stretches of this size are handed to the disk while the conversion goes on.
constexpr qint64 writeBackStretch = qint64(8) << 20;
constexpr int keptHead = 64 << 10;

} // namespace

FrontBehindOutput::FrontBehindOutput(const QString &path, const QString &source)
    : outputPath(path)
    , sourcePath(source)
    , folder(path, QFileInfo(partialPathFor(path)).fileName())
{
}

FrontBehindOutput::~FrontBehindOutput()
{
    if (forgetOld.joinable())
        forgetOld.join();
}

bool FrontBehindOutput::create()
{
    QString reason;
    if (!folder.open(reason))
        return failedWith(reason);
    // Checked before the draft exists, so a refused output leaves none behind.
    if (!mayReplaceOutput())
        return false;
    if (!folder.create(draft, reason))
        return failedWith(reason);
    forgetOld = std::thread(pagecache::forget, outputPath);
    // Opened last, so after a failed step above QIODevice still refuses writes.
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// The output's name is checked again right before it is replaced: a link put there while the
// conversion ran is refused too, and one put there later is replaced itself.
bool FrontBehindOutput::commit(SaveDraft &complete)
{
    if (!mayReplaceOutput()) {
        folder.discard(complete);
        return false;
    }
    QString reason;
    return folder.commit(complete, reason) || failedWith(reason);
}

bool FrontBehindOutput::mayReplaceOutput()
{
    const QString refusal = outputRefusal(folder, sourcePath);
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
        if (!draft.file.seek(frontRoom)) {
            failedWith(draft.file);
            return -1;
        }
    }
    if (size <= 0)
        return 0;
    const std::string_view bytes(data, size_t(size));
    // Once true it stays true, and later pieces are no longer scanned.
    bodyMayChange = bodyMayChange || PlaceholderFill::mayChange(bytes);
    if (!writeAll(draft.file, data, size)) {
        failedWith(draft.file);
        return -1;
    }
    bodySize += size;
    lastByte = data[size - 1];
    // The last piece is cut to what is left of the 65536 bytes: with 60000 kept and 10000
    // arriving, 5536 are taken.
    if (head.size() < keptHead)
        head.append(data, int(std::min<qint64>(size, keptHead - head.size())));
    // A stretch ends where a write ends: with writes of 3 MiB, the third one brings it to 9 MiB
    // and hands all of that over.
    if (writtenSize() - writtenBack >= writeBackStretch) {
        pagecache::startWriteBack(draft.file.handle(), writtenBack, writtenSize() - writtenBack);
        writtenBack = writtenSize();
    }
    return size;
}

bool FrontBehindOutput::finish(std::string_view front, const ModelExtent &extent, const LineInsertions &insertions)
{
    // The thread works on the output's name, so it has to end before a commit puts the new file
    // there.
    if (forgetOld.joinable())
        forgetOld.join();
    const QByteArray filled = PlaceholderFill(extent).filled(front);
    // The room becomes the front's own size, so the size test below passes and the front starts an
    // otherwise empty draft.
    if (frontRoom < 0) // no body at all
        frontRoom = filled.size();
    if (bodyMayChange || filled.size() != frontRoom || !insertions.isEmpty())
        return copyBehindFront(front, extent, insertions);
    // The copy would end the last line.
    if (lastByte != '\n' && !writeAll(draft.file, "\n", 1))
        return failedWith(draft.file);
    // The seek has to follow the newline, which relies on the position still being at the body's
    // end. The filled front is exactly frontRoom bytes long here, so it stops where the body
    // starts.
    if (!draft.file.seek(0) || !writeAll(draft.file, filled.constData(), filled.size()))
        return failedWith(draft.file);
    return commit(draft);
}

bool FrontBehindOutput::copyBehindFront(std::string_view front, const ModelExtent &extent, const LineInsertions &insertions)
{
    // The body is read back through a handle of its own on the same draft.
    QFile body;
    QString reason;
    if (!platformfiles::openReaderOn(body, draft.file.handle(), reason))
        return failedWith(reason);
    SaveDraft again;
    if (!body.seek(frontRoom))
        return failedWith(body);
    if (!folder.create(again, reason))
        return failedWith(reason);
    bool readFailed;
    bool copied;
    {
        GcodeWriter out(again.file);
        PlaceholderFill pass(extent);
        pass.copyRun(front, out);
        BlockLineReader reader(body, BlockLineReader::defaultBlockSize, BlockLineReader::heldLineLimit);
        // The flush counts towards the result because the last bytes may still sit in the writer's
        // buffer, and a failure to write them would otherwise go unnoticed.
        copied = pass.copy(reader, out, insertions) && out.flush();
        readFailed = reader.failed();
    }
    folder.discard(draft);
    if (!copied)
        return failedWith(readFailed ? static_cast<const QIODevice &>(body) : again.file);
    return commit(again);
}
