#include "preview/previewpicture.h"

#include "preview/previewcolours.h"
#include "preview/previewlayout.h"
#include "preview/previewtexts.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

QString millimetres(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

namespace previewpicture {

void drawPlate(QPainter &painter, const PreviewLayout &layout)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QSizeF plate = layout.plateSize();
    const QRectF area(layout.toPicture(QPointF(0, plate.height())), layout.toPicture(QPointF(plate.width(), 0)));
    painter.fillRect(area, QColor(previewcolours::plate));

    painter.setPen(QPen(QColor(previewcolours::grid), 0));
    const double step = layout.gridStep();
    for (double x = step; x < plate.width(); x += step)
        painter.drawLine(layout.toPicture(QPointF(x, 0)), layout.toPicture(QPointF(x, plate.height())));
    for (double y = step; y < plate.height(); y += step)
        painter.drawLine(layout.toPicture(QPointF(0, y)), layout.toPicture(QPointF(plate.width(), y)));

    painter.setPen(QPen(QColor(previewcolours::outline), 0));
    painter.drawRect(area);
}

void drawOrigin(QPainter &painter, const PreviewLayout &layout)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF corner = layout.toPicture(QPointF(0, 0));
    const int size = layout.fontPixels();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(previewcolours::origin));
    painter.drawEllipse(corner, size / 4.0, size / 4.0);
    QFont font = painter.font();
    font.setPixelSize(size);
    painter.setFont(font);
    painter.setPen(QColor(previewcolours::origin));
    painter.drawText(QRectF(corner.x() + 2, corner.y() + 2, 4 * size, 2 * size),
                     Qt::AlignLeft | Qt::AlignTop, previewtexts::origin);
}

void drawLegend(QPainter &painter, const PreviewLayout &layout, const LegendFacts &facts)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRect area = layout.legendArea();
    QFont font = painter.font();
    font.setPixelSize(layout.fontPixels());
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.lineSpacing();
    const int swatch = metrics.height() * 2 / 3;
    int y = area.top();

    const auto line = [&](const QString &text, int indent = 0, bool bold = false) {
        QFont lineFont = font;
        lineFont.setBold(bold);
        painter.setFont(lineFont);
        painter.setPen(QColor(previewcolours::text));
        const QRect room(area.left() + indent, y, area.width() - indent, lineHeight);
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(lineFont).elidedText(text, Qt::ElideMiddle, room.width()));
        y += lineHeight;
    };
    const auto swatchLine = [&](QRgb colour, const QString &text) {
        painter.fillRect(QRect(area.left(), y + (lineHeight - swatch) / 2, swatch, swatch), QColor(colour));
        line(text, swatch + swatch / 2, true);
    };

    line(facts.fileName, 0, true);
    const QSizeF plate = layout.plateSize();
    line(previewtexts::plate.arg(QString::number(plate.width()), QString::number(plate.height())));
    line(previewtexts::grid.arg(QString::number(layout.gridStep())));
    y += lineHeight / 2;
    const QString nozzles[2] = {previewtexts::rightNozzle, previewtexts::leftNozzle};
    for (int tool = 0; tool < 2; ++tool) {
        swatchLine(previewcolours::tool[tool], nozzles[tool]);
        const double pushed = facts.filament[tool];
        line(pushed < 1000 ? previewtexts::filamentMm.arg(millimetres(pushed))
                           : previewtexts::filamentM.arg(QString::number(pushed / 1000, 'f', 2)),
             swatch + swatch / 2);
        if (!facts.grams[tool].isEmpty())
            line(previewtexts::grams.arg(facts.grams[tool]), swatch + swatch / 2);
    }
    swatchLine(previewcolours::offPlate, previewtexts::offPlate);
    y += lineHeight / 2;
    line(facts.layersShown < facts.layersTotal
             ? previewtexts::layersShown.arg(facts.layersShown).arg(facts.layersTotal)
             : previewtexts::layers.arg(facts.layersTotal));
    if (facts.hasExtents) {
        y += lineHeight / 2;
        line(previewtexts::extents);
        line(previewtexts::extentX.arg(millimetres(facts.minX), millimetres(facts.maxX)), swatch);
        line(previewtexts::extentY.arg(millimetres(facts.minY), millimetres(facts.maxY)), swatch);
        line(previewtexts::extentZ.arg(millimetres(facts.maxZ)), swatch);
    }
}

} // namespace previewpicture
