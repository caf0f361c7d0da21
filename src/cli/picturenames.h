#pragma once

#include <QString>
#include <QStringList>

// Names the pictures of --preview, all before the run begins. With one source the picture is
// the name given; with several, each gets "-" and its source's name before ".png" ("shot.png"
// and "a.gcode" give "shot-a.png"), and a name already used in the run gets "-2", "-3", ...
// after that.
class PictureNames
{
public:
    PictureNames(const QString &given, const QStringList &sources);

    // The picture of the source at `index` of the run.
    QString of(int index) const { return names.at(index); }
    // Why the pictures may not be written under these names, empty when they may: a picture
    // must be a PNG, and must not replace a source of the run or what one is converted into.
    QString refusal() const;

private:
    QString given;
    QStringList sources;
    QStringList readPaths; // of each source, looked up once
    QStringList names;
};
