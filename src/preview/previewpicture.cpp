#include "preview/previewpicture.h"

#include "preview/previewcolours.h"
#include "preview/previewlayout.h"
#include "preview/previewtexts.h"

#include <QFontMetricsF>
#include <QPainter>


namespace previewpicture {

// Zoomed in, the plate reaches beyond the plot: only the plot shows it.
void drawPlate(QPainter &painter, const PreviewLayout &layout)
{
    painter.setClipRect(layout.plotArea());
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QSizeF plate = layout.plateSize();
    const QRectF area(layout.toPicture(QPointF(0, plate.height())), layout.toPicture(QPointF(plate.width(), 0)));
    painter.fillRect(area, QColor(previewcolours::plate));

    painter.setPen(QPen(QColor(previewcolours::grid), 0));
    const double step = layout.gridStep();
    for (double x = step; step > 0 && x < plate.width(); x += step)
        painter.drawLine(layout.toPicture(QPointF(x, 0)), layout.toPicture(QPointF(x, plate.height())));
    for (double y = step; step > 0 && y < plate.height(); y += step)
        painter.drawLine(layout.toPicture(QPointF(0, y)), layout.toPicture(QPointF(plate.width(), y)));

    painter.setPen(QPen(QColor(previewcolours::outline), 0));
    painter.drawRect(area);
    painter.setClipping(false);
}

namespace {

QFont originFont(const PreviewLayout &layout)
{
    QFont font;
    font.setPixelSize(layout.fontPixels());
    return font;
}

} // namespace

QRectF originLabelArea(const PreviewLayout &layout)
{
    const QPointF corner = layout.toPicture(QPointF(0, 0));
    const QRectF plot(layout.plotArea());
    const QSizeF text = QFontMetricsF(originFont(layout)).size(0, previewtexts::origin);
    QRectF label(corner + QPointF(2, 2), text);
    if (label.bottom() > plot.bottom())
        label.moveBottom(corner.y() - 2);
    if (label.right() > plot.right())
        label.moveRight(corner.x() - 2);
    return label;
}

void drawOrigin(QPainter &painter, const PreviewLayout &layout)
{
    painter.setClipRect(layout.plotArea());
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF corner = layout.toPicture(QPointF(0, 0));
    const int size = layout.fontPixels();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(previewcolours::origin));
    painter.drawEllipse(corner, size / 4.0, size / 4.0);
    painter.setFont(originFont(layout));
    painter.setPen(QColor(previewcolours::origin));
    painter.drawText(originLabelArea(layout), Qt::AlignLeft | Qt::AlignTop, previewtexts::origin);
    painter.setClipping(false);
}

} // namespace previewpicture
