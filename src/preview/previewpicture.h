#pragma once

#include <QString>

class PreviewLayout;
class QPainter;

// What the legend tells besides the colours.
struct LegendFacts
{
    QString fileName;
    double filament[2] = {0, 0}; // millimetres, T0 and T1
    QString grams[2];            // the slicer's weights, empty when none
    int layersShown = 0;
    int layersTotal = 0;
    bool hasExtents = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0, maxZ = 0;
};

// The parts of the picture around the paths: the plate with its grid and outline (drawn
// before them), the origin mark (after them, so a path never hides it) and the legend.
namespace previewpicture {
void drawPlate(QPainter &painter, const PreviewLayout &layout);
void drawOrigin(QPainter &painter, const PreviewLayout &layout);
void drawLegend(QPainter &painter, const PreviewLayout &layout, const LegendFacts &facts);
} // namespace previewpicture
