#include "preview/previewlegend.h"

#include "preview/movecolours.h"
#include "preview/previewcolours.h"
#include "preview/previewtexts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>

namespace {

QString millimetres(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

struct Item
{
    QString text;
    bool bold = false;
    bool indented = false;
    QVarLengthArray<QRgb, 2> swatches;
    bool gapBefore = false;
    bool wrapAnywhere = false;
};

QVector<Item> itemsOf(const LegendFacts &facts)
{
    QVector<Item> items;
    const auto add = [&items](const QString &text) -> Item & {
        items.append(Item());
        items.back().text = text;
        return items.back();
    };
    Item &name = add(facts.fileName);
    name.bold = true;
    name.wrapAnywhere = true;
    add(previewtexts::plate.arg(QString::number(facts.plateWidth), QString::number(facts.plateDepth)));
    if (facts.gridStep > 0)
        add(previewtexts::grid.arg(QString::number(facts.gridStep)));
    const QString nozzles[2] = {previewtexts::rightNozzle, previewtexts::leftNozzle};
    for (int tool = 0; tool < 2; ++tool) {
        Item &nozzle = add(nozzles[tool]);
        nozzle.bold = true;
        nozzle.swatches.append(movecolours::tool[tool]);
        nozzle.gapBefore = tool == 0;
        const double pushed = facts.filament[tool];
        add(std::abs(pushed) < 1000 ? previewtexts::filamentMm.arg(millimetres(pushed))
                                    : previewtexts::filamentM.arg(QString::number(pushed / 1000, 'f', 2)))
            .indented = true;
        if (!facts.grams[tool].isEmpty())
            add(previewtexts::grams.arg(facts.grams[tool])).indented = true;
    }
    if (facts.leftPrintsWithRight)
        add(previewtexts::leftPrintsWithRight.arg(facts.leftTemperature)).indented = true;
    add(previewtexts::offPlate).swatches.append(movecolours::offPlate);
    if (facts.layers > 0) {
        Item &layer = add(previewtexts::layerOf.arg(facts.layer).arg(facts.layers));
        layer.bold = true;
        layer.gapBefore = true;
        add(previewtexts::layerZ.arg(millimetres(facts.z, 2))).indented = true;
        if (facts.fadedBelow) {
            Item &below = add(previewtexts::fadedBelow);
            below.swatches.append(movecolours::fadedTool[0]);
            below.swatches.append(movecolours::fadedTool[1]);
        }
        if (facts.travel)
            add(previewtexts::travel).swatches.append(movecolours::travel);
    }
    if (facts.hasExtents) {
        add(previewtexts::extents).gapBefore = true;
        add(previewtexts::extentX.arg(millimetres(facts.minX), millimetres(facts.maxX))).indented = true;
        add(previewtexts::extentY.arg(millimetres(facts.minY), millimetres(facts.maxY))).indented = true;
        add(previewtexts::extentZ.arg(millimetres(facts.maxZ))).indented = true;
    }
    return items;
}

QFont fontOf(const Item &item, int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(item.bold);
    return font;
}

constexpr int columnGap = 12;

int columnWidthOf(int width, int columns)
{
    return (width - (columns - 1) * columnGap) / columns;
}

// Lines break where the text allows (at blanks, after hyphens); the file's name anywhere only
// when a part of it is wider than its room.
int flagsOf(const Item &item, const QFontMetrics &metrics, int room)
{
    const int wordWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    if (item.wrapAnywhere && metrics.boundingRect(QRect(0, 0, room, 1 << 20), wordWrap, item.text).width() > room)
        return Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    return wordWrap;
}

// Where an item's text starts: after its swatches, or indented as far as one.
int indentOf(const Item &item, const QFontMetrics &metrics)
{
    const int swatch = metrics.height() * 2 / 3;
    const int count = std::max<int>(item.indented ? 1 : 0, item.swatches.size());
    return count * (swatch + swatch / 4) + (count > 0 ? swatch / 4 : 0);
}

} // namespace

namespace previewlegend {

int heightFor(const LegendFacts &facts, int fontPixels, int width, int columns)
{
    const int columnWidth = columnWidthOf(width, columns);
    QVector<int> heights;
    for (const Item &item : itemsOf(facts)) {
        const QFontMetrics metrics(fontOf(item, fontPixels));
        const int room = columnWidth - indentOf(item, metrics);
        const QRect text = metrics.boundingRect(QRect(0, 0, std::max(1, room), 1 << 20),
                                                flagsOf(item, metrics, std::max(1, room)), item.text);
        if (room <= 0 || text.width() > room)
            return -1;
        heights.append((item.gapBefore ? metrics.lineSpacing() / 2 : 0) + text.height());
    }
    // The least height at which the items, in order, fill no more than the columns.
    int total = 0;
    for (int height : heights)
        total += height;
    for (int limit = total / columns;; ++limit) {
        int used = 1, filled = 0;
        for (int height : heights) {
            if (filled + height > limit && filled > 0) {
                ++used;
                filled = 0;
            }
            filled += height;
        }
        if (used <= columns && filled <= limit)
            return limit;
    }
}

void draw(QPainter &painter, const QRect &area, const LegendFacts &facts, int fontPixels, int columns)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const int columnWidth = columnWidthOf(area.width(), columns);
    int column = 0;
    int y = area.top();
    for (const Item &item : itemsOf(facts)) {
        const QFont font = fontOf(item, fontPixels);
        const QFontMetrics metrics(font);
        const int indent = indentOf(item, metrics);
        const int gap = item.gapBefore && y > area.top() ? metrics.lineSpacing() / 2 : 0;
        const int room = columnWidth - indent;
        const int flags = flagsOf(item, metrics, room);
        const int height = metrics.boundingRect(QRect(0, 0, room, 1 << 20), flags, item.text).height();
        if (y + gap + height > area.bottom() + 1) {
            // Whole lines only: the next column, or no more.
            if (++column >= columns)
                return;
            y = area.top();
        } else {
            y += gap;
        }
        const int left = area.left() + column * (columnWidth + columnGap);
        const int swatch = metrics.height() * 2 / 3;
        int x = left;
        for (QRgb colour : item.swatches) {
            painter.fillRect(QRect(x, y + (metrics.height() - swatch) / 2, swatch, swatch), QColor(colour));
            x += swatch + swatch / 4;
        }
        painter.setFont(font);
        painter.setPen(QColor(previewcolours::text));
        painter.drawText(QRect(left + indent, y, room, height), flags, item.text);
        y += height;
    }
}

} // namespace previewlegend
