#pragma once

#include <QString>

class SaveFolder;

// Why a file the program writes may not take the name of `folder`'s file now, as a reason to
// follow the name; empty when it may. A symbolic link there is refused, as saving through it
// would replace what it leads to; so is a shortcut that Windows shows under the name, a folder,
// a file this user may not write, a file that another program keeps from being replaced, and
// `source` (when given), the file being read, under another name.
QString outputRefusal(const SaveFolder &folder, const QString &source = QString());
