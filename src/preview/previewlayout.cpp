#include "preview/previewlayout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int margin = 10;
}

PreviewLayout::PreviewLayout(QSize picture, QSizeF plate, const QRectF &model, const LegendHeight &legendHeight,
                             const PreviewZoom &zoom)
    : picture(picture)
    , plate(plate)
{
    // All that the print covers, with the plate where asked (or where the print covers
    // nothing), so whatever lies beyond the plate shows. Only a number no printer reaches is
    // left out, so that a damaged file still gives a picture.
    const QRectF plateArea(0, 0, plate.width(), plate.height());
    const QRectF print =
        model.isNull() ? QRectF() : model.intersected(QRectF(QPointF(-reachLimit, -reachLimit), QPointF(reachLimit, reachLimit)));
    QRectF view = zoom.withPlate || print.isNull() ? plateArea | print : print;
    const double pad = std::max(3.0, 0.03 * std::max(view.width(), view.height()));
    view.adjust(-pad, -pad, pad, pad);

    placeLegend(legendHeight, view.size());
    framedScale = std::min(plot.width() / view.width(), plot.height() / view.height());
    const double factor = std::clamp(zoom.factor, minimumZoom, maximumZoom);
    pixelsPerMm = framedScale * factor;
    // The point looked at in the plot's centre.
    const QPointF looked = zoom.centred ? zoom.centre : view.center();
    originInPlot = QPointF(plot.width() / 2.0 - looked.x() * pixelsPerMm, plot.height() / 2.0 + looked.y() * pixelsPerMm);
}

// On the right or below the plot, whichever leaves the plot the larger scale for `view` with
// every word of the legend whole; below in the fewest columns that do. Where neither holds all
// of it, below in as few columns as give the lowest legend, the plot a fifth of the picture at least.
void PreviewLayout::placeLegend(const LegendHeight &legendHeight, QSizeF view)
{
    const auto scaleOf = [view](const QRect &area) {
        return std::min(area.width() / view.width(), area.height() / view.height());
    };
    const int fullHeight = std::max(1, picture.height() - 2 * margin);
    const int sideWidth = std::clamp(picture.width() * 3 / 10, 150, 340);
    const int sideHeight = legendHeight ? legendHeight(sideWidth - margin, 1) : 0;
    double best = -1;
    if (sideHeight >= 0 && sideHeight <= fullHeight) {
        plot = QRect(margin, margin, std::max(1, picture.width() - sideWidth - 2 * margin), fullHeight);
        legend = QRect(plot.right() + 1 + margin, margin, sideWidth - margin, plot.height());
        best = scaleOf(plot);
    }
    if (!legendHeight)
        return;
    const int width = std::max(1, picture.width() - 2 * margin);
    const int least = picture.height() / 5;
    const auto placeBelow = [&](int height, int count) {
        plot = QRect(margin, margin, width, std::max(least, fullHeight - margin - std::max(0, height)));
        legend = QRect(margin, plot.bottom() + 1 + margin, width,
                       std::max(1, picture.height() - plot.bottom() - 1 - 2 * margin));
        columns = count;
    };
    int lowest = -1;
    int lowestColumns = 1;
    for (int count = 1; count <= 4; ++count) {
        const int height = legendHeight(width, count);
        if (height < 0)
            break;
        if (lowest < 0 || height < lowest) {
            lowest = height;
            lowestColumns = count;
        }
        const QRect below(margin, margin, width, fullHeight - margin - height);
        if (below.height() >= least && scaleOf(below) > best) {
            best = scaleOf(below);
            placeBelow(height, count);
        }
    }
    if (best < 0)
        placeBelow(lowest, lowestColumns);
}

QPointF PreviewLayout::centre() const
{
    return fromPicture(QPointF(plot.topLeft()) + QPointF(plot.width() / 2.0, plot.height() / 2.0));
}

QPointF PreviewLayout::fromPicture(QPointF pixel) const
{
    const QPointF inPlot = pixel - QPointF(plot.topLeft());
    return QPointF((inPlot.x() - originInPlot.x()) / pixelsPerMm, (originInPlot.y() - inPlot.y()) / pixelsPerMm);
}

double PreviewLayout::gridStep() const
{
    double step = 10;
    while (step * pixelsPerMm < 4)
        step *= 10;
    // The lines run across the plate between its edges; the part of it that the plot shows.
    const QRectF shown = QRectF(fromPicture(plot.topLeft()), fromPicture(plot.bottomRight() + QPoint(1, 1)))
                             .normalized()
                             .intersected(QRectF(QPointF(0, 0), plate));
    const auto lineWithin = [step](double from, double to, double edge) {
        const double first = std::max(step, std::ceil(from / step) * step);
        return first <= to && first < edge;
    };
    if (shown.isEmpty()
        || !(lineWithin(shown.left(), shown.right(), plate.width())
             || lineWithin(shown.top(), shown.bottom(), plate.height())))
        return 0;
    return step;
}

// Rounded up: paths laid side by side 0.4 mm apart, as solid infill is, leave no gap between
// them at any scale.
int PreviewLayout::pathWidth() const
{
    return std::max(1, int(std::ceil(0.4 * pixelsPerMm - 1e-9)));
}

int PreviewLayout::fontPixelsFor(QSize picture)
{
    return std::clamp(picture.height() / 50, 11, 18);
}
