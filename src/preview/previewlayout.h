#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Where things go in a picture of the print: the plot (a top view, plate millimetres to
// scale, Y up so the printer's front is at the bottom) and the legend on its right.
class PreviewLayout
{
public:
    // `model`: what the print covers beyond the plate, plate millimetres (may be empty).
    PreviewLayout(QSize picture, QSizeF plate, const QRectF &model);

    QSize pictureSize() const { return picture; }
    QSizeF plateSize() const { return plate; }
    QRect plotArea() const { return plot; }
    QRect legendArea() const { return legend; }
    // Picture pixels per millimetre.
    double scale() const { return pixelsPerMm; }
    // Spacing of the plate's grid: 10 mm, or coarser where 10 mm would be a blur.
    double gridStep() const;
    // A plate point in picture pixels, and relative to the plot's top left corner.
    QPointF toPicture(QPointF mm) const { return toPlot(mm) + QPointF(plot.topLeft()); }
    QPointF toPlot(QPointF mm) const
    {
        return QPointF(originInPlot.x() + mm.x() * pixelsPerMm, originInPlot.y() - mm.y() * pixelsPerMm);
    }
    // Width of a drawn path: the nozzle's 0.4 mm, at least a pixel.
    int pathWidth() const;
    int fontPixels() const;

    static constexpr int minimumSide = 320;
    // The view reaches no farther from the origin than this, in millimetres.
    static constexpr double reachLimit = 10000;
    // A picture of 4096 x 4096 pixels takes 64 MiB as it is drawn.
    static constexpr int maximumSide = 4096;

private:
    QSize picture;
    QSizeF plate;
    QRect plot;
    QRect legend;
    double pixelsPerMm = 1;
    QPointF originInPlot;
};
