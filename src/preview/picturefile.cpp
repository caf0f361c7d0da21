/*
 * Encodes an image as PNG into a draft beside the wanted name and commits it only once the
 * encoding has succeeded.
 */
#include "preview/picturefile.h"

#include "core/output/outputguard.h"
#include "core/output/partialsave.h"
#include "core/platform/savefolder.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

QString savePicture(const QImage &picture, const QString &path)
{
    removeLeftoversOf(path);
    SaveFolder folder(path, QFileInfo(partialPathFor(path)).fileName());
    QString reason;
    if (!folder.open(reason))
        return reason;
    reason = outputRefusal(folder);
    if (!reason.isEmpty())
        return reason;
    SaveDraft draft;
    if (!folder.create(draft, reason))
        return reason;
    QImageWriter writer(&draft.file, "PNG");
    if (!writer.write(picture))
        return draft.file.error() != QFileDevice::NoError ? draft.file.errorString() : writer.errorString();
    // Asked again after the writing, since the answer may have changed meanwhile; a refusal here
    // skips the commit and becomes the reason returned.
    reason = outputRefusal(folder);
    if (reason.isEmpty())
        folder.commit(draft, reason);
    return reason;
}
