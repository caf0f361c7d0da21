#pragma once

#include <QString>

class QMimeData;

// The local path of the single file that a drag carries, or empty: several files, a folder or a
// remote address are not a source. Any other file is scanned as if chosen with Select, so a
// picture or a text file dropped by mistake gets the scan's verdict rather than no answer.
QString droppedSource(const QMimeData &mime);
