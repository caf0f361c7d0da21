#include "core/output/partialsave.h"

#include "core/rules/gcodetexts.h"
#include "core/platform/platformfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The save file's temporary: the name, a point and six random letters.
constexpr int temporaryEnding = 7;

int encodedLength(const QString &name)
{
    return QFile::encodeName(name).size();
}

bool isTemporaryOf(const QString &entry, const QString &name)
{
    if (entry.size() != name.size() + temporaryEnding || !entry.startsWith(name + QLatin1Char('.')))
        return false;
    const QString ending = entry.right(temporaryEnding - 1);
    return std::all_of(ending.begin(), ending.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
}

} // namespace

bool temporaryNameFits(const QString &path)
{
    return encodedLength(QFileInfo(path).fileName()) + temporaryEnding <= platformfiles::longestName();
}

QString partialPathFor(const QString &output)
{
    const QFileInfo file(output);
    const QString suffix = QLatin1String(gcodetext::partialSuffix);
    QString name = file.fileName() + suffix;
    if (encodedLength(name) + temporaryEnding > platformfiles::longestName()) {
        const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(file.fileName()), QCryptographicHash::Sha1);
        name = QLatin1String(gcodetext::outputPrefix) + QString::fromLatin1(digest.toHex().left(16)) + suffix;
    }
    return output.left(output.size() - file.fileName().size()) + name;
}

void removeLeftoversOf(const QString &output)
{
    const QFileInfo partial(partialPathFor(output));
    const QString name = partial.fileName();
    const QDir folder = partial.absoluteDir();
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString path = folder.filePath(entry);
        if ((entry == name || isTemporaryOf(entry, name)) && platformfiles::isOwnRegularFile(path))
            QFile::remove(path);
    }
}
