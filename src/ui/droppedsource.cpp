#include "ui/droppedsource.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QString droppedSource(const QMimeData &mime)
{
    const QList<QUrl> urls = mime.urls();
    // A remote address has no local path, so it fails the file test below.
    const QString path = urls.size() == 1 ? urls.first().toLocalFile() : QString();
    return QFileInfo(path).isFile() ? path : QString();
}
