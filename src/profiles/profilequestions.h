#pragma once

#include <QString>

class QWidget;

// The questions asked before a profile file is replaced or deleted; true when the user agrees.
// Cancel is the default answer, so a second Enter loses nothing.
bool confirmReplace(QWidget *parent, const QString &name);
bool confirmDelete(QWidget *parent, const QString &name);
