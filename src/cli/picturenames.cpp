#include "cli/picturenames.h"

#include <QFileInfo>

PictureNames::PictureNames(const QString &given, int sources)
    : given(given)
    , several(sources > 1)
{
}

QString PictureNames::next(const QString &source)
{
    if (!several)
        return given;
    // The suffix is what follows the last point of the name, not of a folder.
    const int nameStart = given.lastIndexOf(QLatin1Char('/')) + 1;
    const int point = given.lastIndexOf(QLatin1Char('.'));
    const int split = point > nameStart ? point : given.size();
    const QString stem = given.left(split) + QLatin1Char('-') + QFileInfo(source).completeBaseName();
    const QString suffix = given.mid(split);
    QString name = stem + suffix;
    for (int n = 2; used.contains(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + suffix;
    used.insert(name);
    return name;
}
