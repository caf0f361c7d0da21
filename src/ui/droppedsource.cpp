#include "ui/droppedsource.h"

#include "ui/windowtexts.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// The patterns between the filter's parentheses, so the dialog and a drop take the same files.
QStringList sourcePatterns()
{
    return QString::fromLatin1(windowtexts::sourceFilter)
        .section(QLatin1Char('('), 1)
        .section(QLatin1Char(')'), 0, 0)
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

QString droppedSource(const QMimeData &mime)
{
    const QList<QUrl> urls = mime.urls();
    // A remote address has no local path, so it fails the file test below.
    const QString path = urls.size() == 1 ? urls.first().toLocalFile() : QString();
    const QFileInfo info(path);
    if (!info.isFile() || !QDir::match(sourcePatterns(), info.fileName()))
        return QString();
    return path;
}
