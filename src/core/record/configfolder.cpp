/*
 * Appends a fixed folder name to Qt's first documents location; nothing is created on disk.
 */
#include "core/record/configfolder.h"

#include <QStandardPaths>

QString documentsLocation()
{
    return QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
}

QString configFolderPath()
{
    const QString documents = documentsLocation();
    // Without this check the result would be "/Zelvatrin/", a path at the root.
    if (documents.isEmpty())
        return QString();
    return documents + QStringLiteral("/Zelvatrin/");
}
