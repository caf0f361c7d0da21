#pragma once

#include <QSet>
#include <QString>

// Names the pictures of --preview. With one source the picture is the name given; with several,
// each gets "-" and its source's name before the given name's suffix ("shot.png" and "a.gcode"
// give "shot-a.png"), and a name already used in the run gets "-2", "-3", ... after that.
class PictureNames
{
public:
    PictureNames(const QString &given, int sources);

    QString next(const QString &source);

private:
    QString given;
    bool several;
    QSet<QString> used;
};
