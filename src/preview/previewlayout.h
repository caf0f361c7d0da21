#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <functional>

// How far the plot is zoomed in on what point, plate millimetres; factor 1 without a centre
// frames the print (the model and its priming lines), or the plate and all of the print.
struct PreviewZoom
{
    double factor = 1;
    bool centred = false;
    QPointF centre;
    bool withPlate = false;
};

// Where things go in a picture of the print: the plot (a top view, plate millimetres to
// scale, Y up so the printer's front is at the bottom) and the legend, on its right or below
// it, whichever leaves the plot larger.
class PreviewLayout
{
public:
    // The legend's height at a width, in columns; -1 where it does not fit.
    using LegendHeight = std::function<int(int width, int columns)>;

    // `model`: what the print covers, plate millimetres (may be empty: the plate is framed).
    PreviewLayout(QSize picture, QSizeF plate, const QRectF &model, const LegendHeight &legendHeight = {},
                  const PreviewZoom &zoom = {});

    QSizeF plateSize() const { return plate; }
    QRect plotArea() const { return plot; }
    QRect legendArea() const { return legend; }
    int legendColumns() const { return columns; }
    // Picture pixels per millimetre.
    double scale() const { return pixelsPerMm; }
    // Of the framed view, without zoom.
    double fitScale() const { return framedScale; }
    // The plate millimetres at the plot's centre.
    QPointF centre() const;
    // Spacing of the plate's grid: 10 mm, or coarser where 10 mm would be a blur; 0 where no
    // line of it falls within the plot.
    double gridStep() const;
    // A plate point in picture pixels, and relative to the plot's top left corner.
    QPointF toPicture(QPointF mm) const { return toPlot(mm) + QPointF(plot.topLeft()); }
    QPointF toPlot(QPointF mm) const
    {
        return QPointF(originInPlot.x() + mm.x() * pixelsPerMm, originInPlot.y() - mm.y() * pixelsPerMm);
    }
    // The plate point at a picture pixel.
    QPointF fromPicture(QPointF pixel) const;
    // Width of a drawn path: the nozzle's 0.4 mm in whole pixels, rounded up.
    int pathWidth() const;
    int fontPixels() const { return fontPixelsFor(picture); }
    static int fontPixelsFor(QSize picture);

    static constexpr int minimumSide = 320;
    // A picture of 4096 x 4096 pixels takes 64 MiB as it is drawn.
    static constexpr int maximumSide = 4096;
    // The view reaches no farther from the origin than this, in millimetres.
    static constexpr double reachLimit = 10000;
    // Zoomed in no farther than this many times the framed view.
    static constexpr double maximumZoom = 400;
    // Zoomed out no farther than this part of it: the framed view already shows all there is.
    static constexpr double minimumZoom = 0.25;

private:
    void placeLegend(const LegendHeight &legendHeight, QSizeF view);

    QSize picture;
    QSizeF plate;
    QRect plot;
    QRect legend;
    int columns = 1;
    double pixelsPerMm = 1;
    double framedScale = 1;
    QPointF originInPlot;
};
