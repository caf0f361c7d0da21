#include "preview/previewlayout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int margin = 10;
}

PreviewLayout::PreviewLayout(QSize picture, QSizeF plate, const QRectF &model)
    : picture(picture)
    , plate(plate)
{
    const int legendWidth = std::clamp(picture.width() * 3 / 10, 150, 340);
    plot = QRect(margin, margin, std::max(1, picture.width() - legendWidth - 2 * margin),
                 std::max(1, picture.height() - 2 * margin));
    legend = QRect(plot.right() + 1 + margin, margin, legendWidth - margin, plot.height());

    // The plate and all that the print covers, so whatever lies beyond the plate shows. Only a
    // number no printer reaches is left out, so that a damaged file still gives a picture.
    QRectF view(0, 0, plate.width(), plate.height());
    if (!model.isNull())
        view |= model.intersected(QRectF(QPointF(-reachLimit, -reachLimit), QPointF(reachLimit, reachLimit)));
    const double pad = std::max(3.0, 0.03 * std::max(view.width(), view.height()));
    view.adjust(-pad, -pad, pad, pad);

    pixelsPerMm = std::min(plot.width() / view.width(), plot.height() / view.height());
    // Centred in the plot.
    const double left = (plot.width() - view.width() * pixelsPerMm) / 2;
    const double top = (plot.height() - view.height() * pixelsPerMm) / 2;
    originInPlot = QPointF(left - view.left() * pixelsPerMm, top + view.bottom() * pixelsPerMm);
}

double PreviewLayout::gridStep() const
{
    double step = 10;
    while (step * pixelsPerMm < 4)
        step *= 10;
    return step;
}

int PreviewLayout::pathWidth() const
{
    return std::max(1, int(std::lround(0.4 * pixelsPerMm)));
}

int PreviewLayout::fontPixels() const
{
    return std::clamp(picture.height() / 50, 11, 18);
}
