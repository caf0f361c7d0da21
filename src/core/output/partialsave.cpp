/*
 * Derives the name a file is first saved under, and finds leftovers by deriving it again: it
 * depends on the output path alone, so a later save arrives at the same one.
 */
#include "core/output/partialsave.h"

#include "core/rules/gcodetexts.h"
#include "core/platform/platformfiles.h"
#include "core/platform/savefolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

int encodedLength(const QString &name)
{
    return QFile::encodeName(name).size();
}

} // namespace

QString partialPathFor(const QString &output)
{
    const QFileInfo file(output);
    const QString suffix = QLatin1String(gcodetext::partialSuffix);
    QString name = file.fileName() + suffix;
    // Measured as encoded, where one character may take several bytes, with room kept for the
    // fresh ending.
    if (encodedLength(name) + SaveFolder::freshEnding > platformfiles::longestName()) {
        const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(file.fileName()), QCryptographicHash::Sha1);
        // 16 hex digits, 8 bytes of the digest, keep this name's length the same however long the
        // output's is.
        name = QLatin1String(gcodetext::outputPrefix) + QString::fromLatin1(digest.toHex().left(16)) + suffix;
    }
    return output.left(output.size() - file.fileName().size()) + name;
}

void removeLeftoversOf(const QString &output)
{
    const QFileInfo partial(partialPathFor(output));
    const QString name = partial.fileName();
    const QDir folder = partial.absoluteDir();
    // Without Hidden, the leftovers of an output whose name starts with a dot would be passed
    // over.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString path = folder.filePath(entry);
        if (SaveFolder::isFreshNameOf(entry, name) && platformfiles::isOwnRegularFile(path))
            QFile::remove(path);
    }
}
