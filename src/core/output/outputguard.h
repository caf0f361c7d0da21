#pragma once

#include <QString>

// Why a file the program writes may not go to `path`, as a reason to follow the name; empty when
// it may. A save file follows a symbolic link and replaces whatever the link leads to, so a link
// is refused; so is `source` (when given), the file being read, under another name.
QString outputRefusal(const QString &path, const QString &source = QString());
