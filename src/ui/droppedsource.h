#pragma once

#include <QString>

class QMimeData;

// The local path of the single G-code file that a drag carries, or empty: several files, a
// folder, a remote address or another file type are not a source. The name is matched against
// the Select dialog's filter and, like that filter, without regard to case.
QString droppedSource(const QMimeData &mime);
