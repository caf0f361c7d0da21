#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QFontMetrics;
class QPainter;

// What the legend tells besides the colours.
struct LegendFacts
{
    QString fileName;
    QString printerTime; // the whole print's, as the printer's time model has it; empty: unknown
    double filament[2] = {0, 0}; // net millimetres, T0 and T1
    QString grams[2];            // the slicer's weights, empty when none
    QString temperature[2];      // as the file heats each nozzle, empty when it does not say
    bool tooCool[2] = {false, false}; // heated below what it extrudes at: nothing of it counted
    QString plan[2]; // the temperature plan's line of each nozzle, empty with the mode off
    // Of a nozzle with a print temperature to keep: its moves printed below it, and the layer
    // of the first (from 1; 0: not known).
    bool coldChecked[2] = {false, false};
    qint64 coldMoves[2] = {0, 0};
    int coldFromLayer[2] = {0, 0};
    int layerColdMoves = 0; // in the layer shown
    // E1 at the temperature where every tool change selects T0, so T1's parts print with T0.
    bool leftPrintsWithRight = false;
    int layer = 0; // the layer shown, from 1
    int layers = 0;
    double z = 0;             // of the layer shown
    bool fadedBelow = false;  // the layers below it shown faded
    bool travel = false;      // its travel moves shown
    bool toolChanges = false; // marked
    bool retractions = false; // marked
    int layerToolChanges = 0;
    qint64 allToolChanges = 0;
    bool hasExtents = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0, maxZ = 0;
    double plateWidth = 0, plateDepth = 0;
    double gridStep = 0; // 0: no grid line shows
};

// One line of the legend as placed: its text, its column from 0, where it stands, and which of
// the legend's lines it is.
struct LegendLine
{
    QString text;
    int column;
    QRect area;
    int item;
};

// The legend's lines, wrapped at blanks to the width they get; the file's name as nameLines()
// breaks it.
namespace previewlegend {
// The file's name in lines of at most `width` pixels: broken after hyphens, underscores and
// dots, and inside a part only where that part alone is wider than a line.
QStringList nameLines(const QString &name, const QFontMetrics &metrics, int width);
// Height of the legend at `width` pixels, flowed into `columns` side by side; -1 when a word
// is wider than a column.
int heightFor(const LegendFacts &facts, int fontPixels, int width, int columns = 1);
// Where each line goes in `area`, as many whole lines as it holds, in `columns`: a heading
// with the lines after it in one column wherever a column has room for them.
QVector<LegendLine> place(const QRect &area, const LegendFacts &facts, int fontPixels, int columns = 1);
// Draws the lines where place() puts them.
void draw(QPainter &painter, const QRect &area, const LegendFacts &facts, int fontPixels, int columns = 1);
} // namespace previewlegend
