/*
 * Turns the facts of a print into a legend: text items with colour swatches, laid out in columns
 * and painted. heightFor gives the height to ask for at a width, place fits the items into an
 * area, and draw paints what place returns. Nothing is kept between calls: each of the three
 * builds the item list anew, so they agree only for the same facts, font size and columns. They
 * also share the helpers for font, flags, indent and text, so that text is painted with the line
 * breaks it was measured with.
 */
#include "preview/previewlegend.h"

#include "preview/movecolours.h"
#include "preview/previewcolours.h"
#include "preview/previewtexts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace {

QString millimetres(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// One entry of the legend, which may wrap into several lines of text. gapBefore asks for half a
// line of space above it, left out at a column's top.
struct Item
{
    QString text;
    bool bold = false;
    bool indented = false;
    QVarLengthArray<QRgb, 2> swatches;
    bool gapBefore = false;
    bool isName = false;
    bool startsGroup = false; // a heading and the lines after it stay in one column
};

QVector<Item> itemsOf(const LegendFacts &facts)
{
    QVector<Item> items;
    // The reference points into the vector and may dangle after the next append, so an item's
    // fields must be set before another item is added.
    const auto add = [&items](const QString &text) -> Item & {
        items.append(Item());
        items.back().text = text;
        return items.back();
    };
    const auto heading = [&add](const QString &text) -> Item & {
        Item &item = add(text);
        item.bold = true;
        item.startsGroup = true;
        return item;
    };
    heading(facts.fileName).isName = true;
    // The blanks become no-break spaces, so word wrap does not split the time over two lines.
    if (!facts.printerTime.isEmpty())
        add(previewtexts::printerTime.arg(QString(facts.printerTime).replace(QLatin1Char(' '), QChar(0x00a0))));
    add(previewtexts::plate.arg(QString::number(facts.plateWidth), QString::number(facts.plateDepth)));
    // Where no grid line shows, its line stays empty: the legend does not reflow as the view zooms.
    add(facts.gridStep > 0 ? previewtexts::grid.arg(QString::number(facts.gridStep)) : QStringLiteral("\u00a0"));
    const QString nozzles[2] = {previewtexts::rightNozzle, previewtexts::leftNozzle};
    for (int tool = 0; tool < 2; ++tool) {
        const QString &temperature = facts.temperature[tool];
        Item &nozzle = heading(temperature.isEmpty()      ? nozzles[tool]
                               : temperature.toInt() == 0 ? previewtexts::nozzleNotHeated.arg(nozzles[tool])
                                                          : previewtexts::nozzleAt.arg(nozzles[tool], temperature));
        nozzle.swatches.append(movecolours::tool[tool]);
        nozzle.gapBefore = tool == 0;
        const double pushed = facts.filament[tool];
        // The absolute value picks the unit, so negative amounts follow the same rule: 999.5 stays
        // in millimetres, 1234.5 is shown as 1.23 metres.
        add(std::abs(pushed) < 1000 ? previewtexts::filamentMm.arg(millimetres(pushed))
                                    : previewtexts::filamentM.arg(QString::number(pushed / 1000, 'f', 2)))
            .indented = true;
        if (!facts.grams[tool].isEmpty())
            add(previewtexts::grams.arg(facts.grams[tool])).indented = true;
        if (!facts.plan[tool].isEmpty())
            add(facts.plan[tool]).indented = true;
        if (facts.coldChecked[tool] && facts.coldMoves[tool] == 0)
            add(previewtexts::noColdMoves).indented = true;
        if (facts.coldChecked[tool] && facts.coldMoves[tool] > 0) {
            QString text = facts.coldMoves[tool] == 1 ? previewtexts::coldMove
                                                      : previewtexts::coldMoves.arg(facts.coldMoves[tool]);
            if (facts.coldFromLayer[tool] > 0)
                text += previewtexts::coldFirstLayer.arg(facts.coldFromLayer[tool]);
            add(text).swatches.append(movecolours::cold);
        }
        if (facts.tooCool[tool])
            add(previewtexts::tooCool).swatches.append(movecolours::tooCool);
        if (tool == 1 && facts.leftPrintsWithRight)
            add(previewtexts::leftPrintsWithRight.arg(temperature)).indented = true;
    }
    // Starts a group though it is no heading; otherwise it would count as part of the left
    // nozzle's group and move between columns with it.
    Item &offPlate = add(previewtexts::offPlate);
    offPlate.swatches.append(movecolours::offPlate);
    offPlate.startsGroup = true;
    if (facts.layers > 0) {
        Item &layer = heading(previewtexts::layerOf.arg(facts.layer).arg(facts.layers));
        layer.gapBefore = true;
        add(previewtexts::layerZ.arg(millimetres(facts.z, 2))).indented = true;
        if (facts.fadedBelow) {
            Item &below = add(previewtexts::fadedBelow);
            below.swatches.append(movecolours::fadedTool[0]);
            below.swatches.append(movecolours::fadedTool[1]);
        }
        if (facts.travel)
            add(previewtexts::travel).swatches.append(movecolours::travel);
        if (facts.toolChanges) {
            Item &changes = add(previewtexts::toolChangesMarked.arg(facts.layerToolChanges).arg(facts.allToolChanges));
            changes.swatches.append(movecolours::tool[0]);
            changes.swatches.append(movecolours::tool[1]);
        }
        if (facts.retractions)
            add(previewtexts::retractionsMarked).swatches.append(previewcolours::mark);
        // Goes by the whole print's count, not the layer's, so the line stays, with a count of 0,
        // on layers without cold moves.
        if (facts.coldMoves[0] + facts.coldMoves[1] > 0)
            add(previewtexts::coldMarked.arg(facts.layerColdMoves)).swatches.append(movecolours::cold);
    }
    if (facts.hasExtents) {
        Item &extents = add(previewtexts::extents);
        extents.gapBefore = true;
        extents.startsGroup = true;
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

// Gaps lie only between columns: 500 pixels in 3 columns give (500 - 24) / 3 = 158 each, with the
// remainder left unused at the right.
int columnWidthOf(int width, int columns)
{
    return (width - (columns - 1) * columnGap) / columns;
}

// Lines break where the text allows (at blanks, after hyphens); the file's name is broken
// beforehand.
int flagsOf(const Item &item)
{
    return Qt::AlignLeft | Qt::AlignTop | (item.isName ? 0 : Qt::TextWordWrap);
}

// What an item shows in `room` pixels.
QString textOf(const Item &item, const QFontMetrics &metrics, int room)
{
    return item.isName ? previewlegend::nameLines(item.text, metrics, room).join(QLatin1Char('\n')) : item.text;
}

// Where an item's text starts: after its swatches, or indented as far as one.
int indentOf(const Item &item, const QFontMetrics &metrics)
{
    // With a metrics height of 18 a swatch is 12 wide and its gap 3, so one swatch or a plain
    // indent gives 15 + 3 = 18 and two swatches give 33. draw advances by the same 15 per swatch,
    // so the two must change together.
    const int swatch = metrics.height() * 2 / 3;
    const int count = std::max<int>(item.indented ? 1 : 0, item.swatches.size());
    return count * (swatch + swatch / 4) + (count > 0 ? swatch / 4 : 0);
}

} // namespace

namespace previewlegend {

QStringList nameLines(const QString &name, const QFontMetrics &metrics, int width)
{
    // Matches the empty spot after a separator, so each part keeps its own: "left_arm-2.gcode"
    // splits into "left_", "arm-", "2." and "gcode".
    static const QRegularExpression afterSeparator(QStringLiteral("(?<=[-_.])"));
    QStringList lines;
    const auto fits = [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; };
    for (const QString &given : name.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &part : given.split(afterSeparator)) {
            if (fits(line + part)) {
                line += part;
                continue;
            }
            if (!line.isEmpty())
                lines.append(std::exchange(line, QString()));
            if (fits(part)) {
                line = part;
                continue;
            }
            // Wider than a line by itself: broken where the line is full.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, part);
            // toNextBoundary gives -1 past the end, which stops the loop. Stepping by graphemes
            // keeps a letter together with its combining marks.
            for (int from = 0, to = characters.toNextBoundary(); to > 0; from = to, to = characters.toNextBoundary()) {
                const QString character = part.mid(from, to - from);
                // A character wider than the line still gets a line of its own, so no empty line
                // is stored before it; heightFor then finds the text too wide.
                if (!line.isEmpty() && !fits(line + character))
                    lines.append(std::exchange(line, QString()));
                line += character;
            }
        }
        lines.append(line);
    }
    return lines;
}

// Returns -1 when an item does not fit the width of its column, as with one long word that cannot
// wrap. The gap before each item is counted even where place leaves it out at the top of a column,
// so the result may be slightly more than needed.
int heightFor(const LegendFacts &facts, int fontPixels, int width, int columns)
{
    const int columnWidth = columnWidthOf(width, columns);
    // The height of each group: a heading with the lines after it.
    QVector<int> groups;
    for (const Item &item : itemsOf(facts)) {
        const QFontMetrics metrics(fontOf(item, fontPixels));
        const int room = columnWidth - indentOf(item, metrics);
        // The height of 1 << 20 is only a ceiling for the wrapped text, whose own size comes back.
        // A room below 1 is measured as 1 and refused just after.
        const QRect text = metrics.boundingRect(QRect(0, 0, std::max(1, room), 1 << 20), flagsOf(item),
                                                textOf(item, metrics, std::max(1, room)));
        if (room <= 0 || text.width() > room)
            return -1;
        const int height = (item.gapBefore ? metrics.lineSpacing() / 2 : 0) + text.height();
        if (item.startsGroup || groups.isEmpty())
            groups.append(height);
        else
            groups.back() += height;
    }
    // The least height at which the groups, in order, fill no more than the columns.
    int total = 0;
    for (int height : groups)
        total += height;
    // The columns cannot hold the total at any limit below total / columns, so the search starts
    // there and grows by one pixel. Groups of 50, 40 and 30 in 2 columns start at 60, where the
    // third group would need a third column, and end at 70, with 50 in the first column and 40 +
    // 30 in the second.
    for (int limit = total / columns;; ++limit) {
        int used = 1, filled = 0;
        for (int height : groups) {
            // Without the test of filled, a group taller than the limit would leave an empty
            // column before it and count one too many.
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

// Returns a line for each item placed, in order; once the columns run out the remaining items are
// dropped. The index stored with a line is how draw finds the item's font and swatches again.
QVector<LegendLine> place(const QRect &area, const LegendFacts &facts, int fontPixels, int columns)
{
    const int columnWidth = columnWidthOf(area.width(), columns);
    const QVector<Item> items = itemsOf(facts);
    // Each item's height as drawn, its gap before it included.
    QVector<int> heights;
    for (const Item &item : items) {
        const QFontMetrics metrics(fontOf(item, fontPixels));
        const int room = columnWidth - indentOf(item, metrics);
        heights.append((item.gapBefore ? metrics.lineSpacing() / 2 : 0)
                       + metrics.boundingRect(QRect(0, 0, room, 1 << 20), flagsOf(item), textOf(item, metrics, room))
                             .height());
    }
    QVector<LegendLine> lines;
    int column = 0;
    int y = area.top();
    for (int i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        const QFontMetrics metrics(fontOf(item, fontPixels));
        const int gapHeight = item.gapBefore ? metrics.lineSpacing() / 2 : 0;
        const int height = heights[i] - gapHeight;
        // The item's own gap is left out here because it depends on where the item lands; the gaps
        // of the items after it are already in their heights.
        int groupHeight = height;
        if (item.startsGroup)
            for (int next = i + 1; next < items.size() && !items[next].startsGroup; ++next)
                groupHeight += heights[next];
        // Whole lines only. A group goes whole into the next column where this one has no room
        // for it; one taller than a column, line by line.
        const int gap = y > area.top() ? gapHeight : 0;
        // QRect's bottom is the last row inside, so with top 10 and height 100 a line may end at
        // 110, which is bottom + 1. The test y > area.top() keeps a group that already starts a
        // column from being moved on again, which is how one taller than a column comes to be
        // split.
        if ((item.startsGroup && y > area.top() && y + gap + groupHeight > area.bottom() + 1)
            || y + gap + height > area.bottom() + 1) {
            if (++column >= columns)
                break;
            y = area.top();
        } else {
            y += gap;
        }
        const int left = area.left() + column * (columnWidth + columnGap);
        lines.append({item.text, column, QRect(left, y, columnWidth, height), i});
        y += height;
    }
    return lines;
}

void draw(QPainter &painter, const QRect &area, const LegendFacts &facts, int fontPixels, int columns)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QVector<Item> items = itemsOf(facts);
    for (const LegendLine &line : place(area, facts, fontPixels, columns)) {
        const Item &item = items[line.item];
        const QFont font = fontOf(item, fontPixels);
        const QFontMetrics metrics(font);
        const int indent = indentOf(item, metrics);
        const int room = line.area.width() - indent;
        const int swatch = metrics.height() * 2 / 3;
        int x = line.area.left();
        for (QRgb colour : item.swatches) {
            // Centred on the first line of text, as the text is aligned to the top: a metrics
            // height of 18 and a swatch of 12 put it 3 pixels down.
            painter.fillRect(QRect(x, line.area.top() + (metrics.height() - swatch) / 2, swatch, swatch), QColor(colour));
            x += swatch + swatch / 4;
        }
        painter.setFont(font);
        painter.setPen(QColor(previewcolours::text));
        painter.drawText(QRect(line.area.left() + indent, line.area.top(), room, line.area.height()), flagsOf(item),
                         textOf(item, metrics, room));
    }
}

} // namespace previewlegend
