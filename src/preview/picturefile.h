#pragma once

#include <QString>

class QImage;

// Saves `picture` as PNG under `path`, complete or not at all: an earlier picture stays as it
// was when this fails, and what a killed save left beside it is removed first. Nothing is ever
// written through a symbolic link at the name, not even one put there while it is written.
// Returns why it failed (the system's reason, or the program's for a link), empty when saved.
QString savePicture(const QImage &picture, const QString &path);
