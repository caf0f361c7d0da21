#pragma once

#include "preview/layermoves.h"

#include <QPointF>
#include <QRectF>

#include <vector>

class PreviewLayout;
class QPainter;

// The parts of the picture around the moves: the plate with its grid and outline (drawn
// before them) and the origin mark (after them, so a path never hides it).
namespace previewpicture {
void drawPlate(QPainter &painter, const PreviewLayout &layout);
void drawOrigin(QPainter &painter, const PreviewLayout &layout);
// Where the origin's "0,0" stands, in picture pixels: below and right of the corner, or on the
// other side of it where the plot's edge would cut it off.
QRectF originLabelArea(const PreviewLayout &layout);
// The marks of a layer's first `moves` moves: a triangle in the new nozzle's colour where a tool
// changes, a dot where filament is pulled back, a ring where it is pushed again.
void drawMarks(QPainter &painter, const PreviewLayout &layout, const LayerMoves &layer, int moves, bool toolChanges,
               bool retractions);
// A square in the colour of cold moves where each run of them starts, of a size that shows at
// any zoom.
void drawColdMarks(QPainter &painter, const PreviewLayout &layout, const std::vector<QPointF> &starts);
// Where the nozzle stands after the last move shown.
void drawNozzle(QPainter &painter, const PreviewLayout &layout, QPointF at);
} // namespace previewpicture
