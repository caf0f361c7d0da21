#pragma once

#include "core/platform/savefolder.h"

#include <QByteArray>
#include <QIODevice>

#include <functional>
#include <string_view>
#include <thread>

class LineInsertions;
struct ModelExtent;

// The output with its front written last: the body goes straight into a draft in the output's folder,
// behind room left for the front (the header down to its two extent lines), and the front is
// written last, once the extent is known. The room is sized when the first body bytes go out,
// from what the extent looks like then. When the filled front does not fit it, or the body
// holds a line that filling the placeholders would change, the body is copied once more behind
// the front, line by line, into a second draft: the two-pass way. Either way the earlier output
// is replaced only by a complete new one, and never through a link or when it is the source
// under another name; see SaveFolder.
class FrontBehindOutput : public QIODevice
{
public:
    // `source`: the file the output is converted from.
    FrontBehindOutput(const QString &path, const QString &source);
    ~FrontBehindOutput() override;

    // False when the output cannot be created; errorString() gives the reason.
    bool create();
    // The length the filled front will have, as well as it can be told: asked once, right
    // before the first body bytes are written.
    void sizeFrontWith(std::function<qint64()> guess);
    // Room and body so far.
    qint64 writtenSize() const { return frontRoom + bodySize; }
    // The body's first bytes (64 KB at most), for what is planned on them.
    const QByteArray &bodyStart() const { return head; }
    // Puts the front, its placeholders filled, before the body and replaces the output; false
    // when that fails. After a failure errorString() gives the system's reason. Lines to
    // insert into the body make it go behind the front once more, the insertions on the way.
    bool finish(std::string_view front, const ModelExtent &extent, const LineInsertions &insertions);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool copyBehindFront(std::string_view front, const ModelExtent &extent, const LineInsertions &insertions);
    bool commit(SaveDraft &complete);
    // False with the reason when the output's name may not be written now.
    bool mayReplaceOutput();
    // Takes over the device's error string, which errorString() then tells; always false.
    bool failedWith(const QIODevice &device);
    bool failedWith(const QString &reason);

    const QString outputPath;
    const QString sourcePath;
    SaveFolder folder;
    SaveDraft draft; // after the folder, which it needs to the end
    std::thread forgetOld; // drops the cached pages of the output being replaced
    std::function<qint64()> frontGuess;
    qint64 frontRoom = -1; // where the body starts, once it is decided
    qint64 writtenBack = 0; // the body before this is on its way to the disk
    qint64 bodySize = 0;
    bool bodyMayChange = false;
    char lastByte = '\n';
    QByteArray head;
};
