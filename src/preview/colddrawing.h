#pragma once

#include "preview/coldmoves.h"
#include "preview/machinestate.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <vector>

class PreviewLayout;

// The cold moves of a stretch of the file drawn over its code image, in a code of their own,
// so that no later move hides them.
struct ColdDrawing
{
    std::vector<QPointF> starts; // where each run's first move drawn starts, plate mm
    int moves = 0;               // drawn

    // Draws the cold moves of `runs` whose lines start in [begin, end) over `codes`, each read
    // from the state of the layer it lies in (`layers`, the first at the file's start).
    static ColdDrawing draw(const QString &path, const PreviewLayout &layout, qint64 bodyStart,
                            const std::vector<LayerStart> &layers, const std::vector<ColdMoves::Run> &runs,
                            qint64 begin, qint64 end, QImage &codes);
};
