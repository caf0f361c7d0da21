/*
 * Works out the picture name of each source and refuses names that would overwrite a file of the
 * run. The constructor resolves links and fills two lists in the order of the sources; refusal
 * relies on that order to pair read paths, outputs and sources by index.
 */
#include "cli/picturenames.h"

#include "core/output/outputpath.h"
#include "core/output/samefile.h"
#include "preview/previewtexts.h"

#include <QFileInfo>
#include <QSet>

namespace {

const QString pngSuffix = QStringLiteral(".png");

// The file a source is read from: the run converts the file a link leads to.
QString readFrom(const QString &source)
{
    // Empty when the file does not exist; the path as given then stands in.
    const QString canonical = QFileInfo(source).canonicalFilePath();
    return canonical.isEmpty() ? source : canonical;
}

} // namespace

PictureNames::PictureNames(const QString &given, const QStringList &sources)
    : given(given)
    , sources(sources)
{
    for (const QString &source : sources)
        readPaths << readFrom(source);
    if (sources.size() == 1) {
        names << given;
        return;
    }
    const bool png = given.endsWith(pngSuffix, Qt::CaseInsensitive);
    const QString stem = png ? given.chopped(pngSuffix.size()) : given;
    const QString suffix = png ? given.right(pngSuffix.size()) : QString();
    QSet<QString> used;
    for (const QString &readPath : qAsConst(readPaths)) {
        const QString named = stem + QLatin1Char('-') + QFileInfo(readPath).completeBaseName();
        QString name = named + suffix;
        // With out.png, a/x.gcode and b/x.gcode give out-x.png and out-x-2.png.
        for (int n = 2; used.contains(name); ++n)
            name = named + QLatin1Char('-') + QString::number(n) + suffix;
        used.insert(name);
        names << name;
    }
}

QString PictureNames::refusal() const
{
    if (!given.endsWith(pngSuffix, Qt::CaseInsensitive))
        return previewtexts::pictureNotPng.arg(given);
    QStringList outputs;
    for (const QString &readPath : readPaths)
        outputs << outputPathFor(readPath);
    // Every picture is compared with every source and output, because the picture of one file
    // could hit another's.
    for (const QString &picture : names) {
        for (int i = 0; i < sources.size(); ++i) {
            if (isSamePlace(picture, readPaths.at(i)))
                return previewtexts::pictureIsSource.arg(given, picture, sources.at(i));
            if (isSamePlace(picture, outputs.at(i)))
                return previewtexts::pictureIsOutput.arg(given, picture, outputs.at(i));
        }
    }
    return QString();
}
