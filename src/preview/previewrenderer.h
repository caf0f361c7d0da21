#pragma once

#include "preview/printheader.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <vector>

// One picture to make.
struct PreviewRequest
{
    QString file;
    QSizeF plate; // millimetres
    QSize size;   // pixels
    // Only what comes before this offset is drawn (the start of the layer after the last one
    // shown); -1 for the whole file.
    qint64 drawnUpTo = -1;
    int layersShown = 0; // for the legend, with drawnUpTo
    int layersTotal = 0;
    // How many stretches to read side by side; 0: as many as the machine's cores and the
    // picture's memory allow.
    int stretches = 0;
};

// Shared with the thread that waits for a picture: how far the reading is, and a way to stop it.
struct PreviewProgress
{
    std::atomic<qint64> bytesRead{0};
    std::atomic<qint64> bytesToRead{0};
    std::atomic<bool> cancelled{false};
};

struct PreviewResult
{
    PreviewError error = PreviewError::None;
    QImage picture;
    // Where each layer's first extrusion stands in the file, lowest layer first.
    std::vector<qint64> layerStarts;
    bool layersComplete = true; // false when there were too many to keep
    double filament[2] = {0, 0}; // millimetres pushed by T0 and T1 in what was drawn
};

// Reads the converted file of `request` and draws its picture. The file is split into
// stretches that are read and drawn on threads of their own and then laid over one another in
// file order. Memory depends on the picture's size, never on the file's.
PreviewResult renderPreview(const PreviewRequest &request, PreviewProgress *progress = nullptr);

// What the user is told for an error, naming the file.
QString previewMessage(PreviewError error, const QString &fileName);
