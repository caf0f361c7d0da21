#pragma once

#include <QString>

// The program's own folder: the first documents location + "/Zelvatrin/".
// Empty when the system reports no documents location at all.
QString documentsLocation();
QString configFolderPath();
