#pragma once

#include "core/timing/printerlimits.h"
#include "preview/belowcache.h"
#include "preview/coldmoves.h"
#include "preview/previewlegend.h"
#include "preview/previewlayout.h"
#include "preview/printheader.h"

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

// What a reading of the whole file found: its layers with the state each starts in, so that
// later pictures read only the stretches they show.
struct PrintIndex
{
    qint64 size = 0;
    QDateTime modified;
    std::vector<LayerStart> layers; // lowest first
    bool layersComplete = true;     // false when there were too many to keep
    double filament[2] = {0, 0};    // net millimetres of T0 and T1, the priming lines included
    qint64 endOfModel = 0;          // where the layers end
    qint64 toolChanges = 0;         // in the whole file, the priming's included
    // Where a temperature plan gives the print temperatures: the moves printed below them.
    ColdMoves cold;
};

// One picture to make.
struct PreviewRequest
{
    QString file;
    QString printerTime; // for the legend, empty when not known
    QSizeF plate; // millimetres
    HeaterRates heaterRates; // of the printer, for the nozzles' temperatures as the file heats them
    QSize size;   // pixels
    // From an earlier picture of the same file; without it (or when the file changed since)
    // the whole file is read first.
    std::shared_ptr<const PrintIndex> index;
    int layer = -1;         // the layer shown, from 0; -1: the top one
    bool layersBelow = true; // "up to this layer": the layers below it, faded
    bool travel = false;     // the travel moves of the layer shown
    // The layer shown up to this of its moves (from 0), the nozzle marked there; -1: all of it.
    int lastMove = -1;
    bool toolChanges = true; // marked where they happen, in the new nozzle's colour
    bool retractions = true; // retractions and restarts marked with dots
    PreviewZoom zoom;
    // Kept between the pictures of a window (one picture at a time), null for none.
    std::shared_ptr<BelowCache> cache;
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
    std::shared_ptr<const PrintIndex> index;
    int layer = 0; // the layer shown, from 0
    int moves = 0; // of the layer shown
    PreviewLayout layout{QSize(1, 1), QSizeF(1, 1), QRectF()};
    LegendFacts legend; // what the picture's legend tells
};

// Reads the converted file of `request` and draws its picture: the layer asked for in full
// colour, over the layers below it faded. The file is split into stretches that are read and
// drawn on threads of their own and then laid over one another in file order. Memory depends
// on the picture's size and the number of layers, never on the file's size or its lines' length.
PreviewResult renderPreview(const PreviewRequest &request, PreviewProgress *progress = nullptr);

// What the user is told for an error, naming the file.
QString previewMessage(PreviewError error, const QString &fileName);
