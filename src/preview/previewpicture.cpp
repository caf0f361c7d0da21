/*
 * Paints the plate, the origin, the marks and the nozzle straight onto the picture through a
 * painter the caller has begun. Positions come in plate millimetres and PreviewLayout::toPicture()
 * turns them into pixels, while marks and text take their size from the font, so zooming moves
 * them but does not scale them. Each drawing function clips to the plot and switches clipping off
 * at its end, because the same painter goes on to draw the legend outside the plot.
 */
#include "preview/previewpicture.h"

#include "preview/movecolours.h"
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
    // Plate y grows upwards and picture y downwards, so the rectangle's top left is the plate's
    // (0, height) and its bottom right is (width, 0).
    const QRectF area(layout.toPicture(QPointF(0, plate.height())), layout.toPicture(QPointF(plate.width(), 0)));
    painter.fillRect(area, QColor(previewcolours::plate));

    painter.setPen(QPen(QColor(previewcolours::grid), 0));
    const double step = layout.gridStep();
    // A step of 0 means no grid; without the test on it the loop would never end. Lines on the
    // plate's edges are left to the outline: a step of 50 on a width of 200 gives 50, 100 and 150.
    for (double x = step; step > 0 && x < plate.width(); x += step)
        painter.drawLine(layout.toPicture(QPointF(x, 0)), layout.toPicture(QPointF(x, plate.height())));
    for (double y = step; step > 0 && y < plate.height(); y += step)
        painter.drawLine(layout.toPicture(QPointF(0, y)), layout.toPicture(QPointF(plate.width(), y)));

    painter.setPen(QPen(QColor(previewcolours::outline), 0));
    painter.drawRect(area);
    painter.setClipping(false);
}

namespace {

// Measuring and drawing the label both use this font; with different ones the text would not fit
// the area worked out for it.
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
    // Each axis flips on its own. With the corner at y 395, a text 12 high and the plot ending at
    // 400, the label would reach 409, so its bottom moves to 393.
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

void drawMarks(QPainter &painter, const PreviewLayout &layout, const LayerMoves &layer, int moves, bool toolChanges,
               bool retractions)
{
    painter.setClipRect(layout.plotArea());
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double size = layout.fontPixels() * 0.6;
    const QColor outline(previewcolours::mark);
    for (const LayerMoves::Mark &mark : layer.marks) {
        // Stopping here relies on the marks being in rising order of movesBefore. With `moves` at
        // 4, a mark at 4 is still drawn and one at 5 ends the loop.
        if (mark.movesBefore > moves)
            break;
        const QPointF at = layout.toPicture(mark.at);
        if (mark.kind == LayerMoves::Mark::ToolChange) {
            if (!toolChanges)
                continue;
            // 0.87 is about the sine of 60 degrees: the corners lie `size` from the mark's place,
            // making an equilateral triangle centred on it.
            const QPointF corners[3] = {at + QPointF(0, -size), at + QPointF(size * 0.87, size / 2),
                                        at + QPointF(-size * 0.87, size / 2)};
            painter.setPen(QPen(outline, 1));
            painter.setBrush(QColor(movecolours::tool[mark.tool == 1 ? 1 : 0]));
            painter.drawPolygon(corners, 3);
        } else if (retractions) {
            const bool pulled = mark.kind == LayerMoves::Mark::Retraction;
            painter.setPen(pulled ? Qt::NoPen : QPen(outline, 1.5));
            painter.setBrush(pulled ? QBrush(outline) : Qt::NoBrush);
            painter.drawEllipse(at, size / 3, size / 3);
        }
    }
    painter.setClipping(false);
}

void drawColdMarks(QPainter &painter, const PreviewLayout &layout, const std::vector<QPointF> &starts)
{
    painter.setClipRect(layout.plotArea());
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double size = layout.fontPixels() * 0.6;
    painter.setPen(QPen(QColor(previewcolours::mark), 1));
    painter.setBrush(QColor(movecolours::cold));
    // Half the size is taken off both ways to centre the square on the start: a font of 20 pixels
    // gives a side of 12, shifted by 6.
    for (const QPointF &start : starts)
        painter.drawRect(QRectF(layout.toPicture(start) - QPointF(size / 2, size / 2), QSizeF(size, size)));
    painter.setClipping(false);
}

void drawNozzle(QPainter &painter, const PreviewLayout &layout, QPointF at)
{
    painter.setClipRect(layout.plotArea());
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre = layout.toPicture(at);
    const double size = layout.fontPixels();
    painter.setPen(QPen(QColor(previewcolours::mark), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, size / 2, size / 2);
    // The four strokes run from the ring outwards, leaving its inside open so that the end of the
    // path stays visible.
    painter.drawLine(centre - QPointF(size, 0), centre - QPointF(size / 2, 0));
    painter.drawLine(centre + QPointF(size / 2, 0), centre + QPointF(size, 0));
    painter.drawLine(centre - QPointF(0, size), centre - QPointF(0, size / 2));
    painter.drawLine(centre + QPointF(0, size / 2), centre + QPointF(0, size));
    painter.setClipping(false);
}

} // namespace previewpicture
