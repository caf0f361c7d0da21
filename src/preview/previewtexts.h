#pragma once

#include "core/rules/gcodetexts.h"

#include <QString>

#include <string_view>

// What the preview reads in a converted file and what it says, in one place.
namespace previewtexts {

// The first line of a converted file, without the program's version.
inline constexpr std::string_view createdByStem =
    gcodetext::createdBy.substr(0, gcodetext::createdBy.rfind(' '));
// The header's weight lines: T0 is the right nozzle, T1 the left.
inline constexpr std::string_view rightWeightPrefix = "; Right nozzle extrudes";
inline constexpr std::string_view leftWeightPrefix = "; Left nozzle extrudes";
inline constexpr char gramsWord[] = "grams";

// %1: the file shown, so that each window names its own.
inline const QString windowTitle = QStringLiteral("%1  |  Preview  |  Zelvatrin");
inline const QString reading = QStringLiteral("Reading %1 ...");
// The window's controls. %1: the layer, %2: all layers, %3: its height.
inline const QString layerSlider = QStringLiteral("Layer %1 of %2, Z %3 mm");
// The layer's time and when it starts, after the slider's label.
inline const QString layerTime = QStringLiteral("%1, %2, starts at %3");
inline const QString printerTime = QStringLiteral("Printer's time: about %1");
// The slider's label is this wide whatever it says, so the slider never moves: room for large
// numbers and for the times that may follow the height.
inline const QString widestLayerSlider =
    QStringLiteral("Layer 88888 of 88888, Z 888.88 mm, 88 min 88 s, starts at 88 h 88 min");
inline const QString thisLayer = QStringLiteral("this layer");
inline const QString upToThisLayer = QStringLiteral("up to this layer");
inline const QString travelMoves = QStringLiteral("travel moves");
inline const QString toolChangeMarks = QStringLiteral("tool changes");
inline const QString retractionMarks = QStringLiteral("retractions");
// %1: the last move shown.
inline const QString moveSlider = QStringLiteral("Moves 1 to %1 of this layer");
inline const QString fit = QStringLiteral("Fit");
// What the next click of Fit (or a double-click on the picture) frames.
inline const QString fitPlateTip = QStringLiteral("Show the plate and all of the print (or double-click the picture)");
inline const QString fitPrintTip = QStringLiteral("Show the print alone (or double-click the picture)");

// %1: the output's file name.
inline const QString missing = QStringLiteral(
    "I can't find the converted file %1 any more. Please convert the source again to see it.");
inline const QString unreadable = QStringLiteral("I can't read the converted file %1.");
inline const QString notConverted = QStringLiteral(
    "The file %1 is not a file that I converted (its header has no model extents), so I can't "
    "show it.");
inline const QString incomplete = QStringLiteral(
    "The file %1 ends before its model does, so it is damaged. Please convert the source again.");

// The legend. No-break spaces keep a number with its unit.
inline const QString plate = QStringLiteral("Plate %1 x %2\u00a0mm");
inline const QString grid = QStringLiteral("Grid %1\u00a0mm");
inline const QString rightNozzle = QStringLiteral("T0, right nozzle");
inline const QString leftNozzle = QStringLiteral("T1, left nozzle");
// %1: filament pushed, in millimetres below a metre, else in metres.
inline const QString filamentMm = QStringLiteral("%1\u00a0mm of filament");
inline const QString filamentM = QStringLiteral("%1\u00a0m of filament");
// %1: the slicer's weight.
inline const QString grams = QStringLiteral("%1\u00a0g by the slicer");
inline const QString offPlate = QStringLiteral("Outside the plate");
// A nozzle's heading with its temperature as the file heats it. %1: rightNozzle or leftNozzle,
// %2: the temperature.
// A nozzle's temperature plan. %1: its rests, %2: the standby temperature, %3: the seconds the
// printer waits for it at tool changes.
inline const QString planRests = QStringLiteral("Rests %1\u00a0times at %2\u00a0°C, waits %3\u00a0s at changes");
inline const QString planNeverPrints = QStringLiteral("Never prints, not heated");
// Moves that the printer's time model has the nozzle print more than 5 °C below its print
// temperature. %1: how many; after it, %1: the layer of the first.
inline const QString noColdMoves = QStringLiteral("No move printed below its print temperature");
inline const QString coldMove = QStringLiteral("1 move printed below its print temperature");
inline const QString coldMoves = QStringLiteral("%1 moves printed below its print temperature");
inline const QString coldFirstLayer = QStringLiteral(", the first in layer %1");
// %1: in the layer shown.
inline const QString coldMarked = QStringLiteral("Printed below print temperature (squares): %1 here");
inline const QString nozzleAt = QStringLiteral("%1, %2\u00a0°C");
inline const QString nozzleNotHeated = QStringLiteral("%1, not heated");
inline const QString tooCool = QStringLiteral(
    "Below 170\u00a0°C it extrudes nothing: its moves in this colour, its filament not counted");
// %1: E1's temperature; a no-break space keeps it with its unit.
inline const QString leftPrintsWithRight = QStringLiteral("Its parts print with T0: E1 is %1\u00a0°C (150 or less)");
inline const QString layerOf = QStringLiteral("Layer %1 of %2");
inline const QString layerZ = QStringLiteral("Z %1\u00a0mm");
inline const QString fadedBelow = QStringLiteral("Layers below, faded");
inline const QString travel = QStringLiteral("Travel moves");
// %1: in the layer shown, %2: in the whole print.
inline const QString toolChangesMarked = QStringLiteral("Tool changes (triangles): %1 here, %2 in all");
inline const QString retractionsMarked = QStringLiteral("Retractions (dots) and restarts (rings)");
inline const QString extents = QStringLiteral("Model extents:");
inline const QString extentX = QStringLiteral("X %1 to %2\u00a0mm");
inline const QString extentY = QStringLiteral("Y %1 to %2\u00a0mm");
inline const QString extentZ = QStringLiteral("Z up to %1\u00a0mm");
inline const QString origin = QStringLiteral("0,0");

// The command line.
inline const QString previewDescription = QStringLiteral(
    "Also write a picture of each converted file as the printer will move, as PNG. With several "
    "files, each picture is named <file> with \"-\" and the source's name before its suffix.");
inline const QString previewValue = QStringLiteral("file.png");
inline const QString sizeDescription = QStringLiteral(
    "Size of the pictures of --preview in pixels (default: 1200x900; each side 320 to 4096).");
inline const QString sizeValue = QStringLiteral("width>x<height");
inline const QString sizeRefused = QStringLiteral(
    "--preview-size \"%1\" is refused: give two whole numbers from 320 to 4096, such as 1200x900.");
inline const QString previewEmpty = QStringLiteral("--preview: give the name of the picture to write.");
// %1: the name as given.
inline const QString pictureNotPng =
    QStringLiteral("--preview \"%1\" is refused: the picture's name must end in \".png\", such as shot.png.");
// %1: the name as given, %2: the picture, %3: the file it would replace.
inline const QString pictureIsSource =
    QStringLiteral("--preview \"%1\" is refused: the picture %2 would replace the file to convert %3.");
inline const QString pictureIsOutput =
    QStringLiteral("--preview \"%1\" is refused: the picture %2 would replace the converted file %3.");
// %1: the picture, %2: the output it shows.
inline const QString pictureWritten = QStringLiteral("%1: picture of %2");
// %1: the picture, %2: why it is not written (a refusal, or the system's reason).
inline const QString pictureNotWritten = QStringLiteral("I can't write the picture %1: %2");

} // namespace previewtexts
