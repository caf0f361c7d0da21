#pragma once

#include <QRgb>
#include <QtGlobal>

// How a move is coloured. Moves are first drawn as codes, one per pixel, then painted in the
// colours of the layer they belong to: the layer shown in full colour, the layers below it
// faded. The two nozzles are blue and orange, a pair that stays apart for the common kinds of
// colour blindness; beyond the plate is a dark red, darker than the orange.
namespace movecolours {

enum Code : uchar {
    Empty = 0,
    Tool0 = 1,
    Tool1 = 2,
    StartTool = 3, // the tool a stretch started with, not yet known where it was drawn
    OffPlate = 4,
    Travel = 5,
    Cold = 6, // printed by a nozzle below its print temperature
    CodeCount = 7
};

inline constexpr QRgb tool[2] = {qRgb(0, 114, 178), qRgb(230, 159, 0)};
inline constexpr QRgb offPlate = qRgb(200, 0, 0);
inline constexpr QRgb travel = qRgb(120, 120, 120);
// The layers below, each colour three quarters of the way to the plate's grey.
inline constexpr QRgb fadedTool[2] = {qRgb(182, 209, 226), qRgb(239, 221, 182)};
inline constexpr QRgb fadedOffPlate = qRgb(232, 182, 182);
// A nozzle heated below what it extrudes at: its moves print nothing. A reddish purple, apart
// from both nozzles' colours and from the red beyond the plate.
inline constexpr QRgb tooCool = qRgb(204, 121, 167);
inline constexpr QRgb fadedTooCool = qRgb(236, 209, 224);
// A move printed below the nozzle's print temperature: a bluish green, apart from all of the
// above for the common kinds of colour blindness too.
inline constexpr QRgb cold = qRgb(0, 158, 115);
inline constexpr QRgb fadedCold = qRgb(182, 221, 210);

// The code of an extrusion by `tool` (0, 1 or the start's).
Code extrusionCode(int tool);
// The code a stretch's pixel gets once its start's tool is known.
Code resolved(uchar code, int startTool);

// Colours indexed by code, for the layer shown or for the layers below it.
struct Palette
{
    QRgb colour[CodeCount];
};
// `tooCoolTools`: T0 and T1, true for a nozzle too cool to extrude.
Palette palette(bool faded, const bool (&tooCoolTools)[2] = {false, false});

} // namespace movecolours
