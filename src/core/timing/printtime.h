#pragma once

#include <vector>

// A layer of the print, as the time model counts them: one starts at each new highest Z of an
// extruding move.
struct LayerTime
{
    double z = 0;
    double start = 0;   // seconds from the start of the file
    double seconds = 0; // until the next layer starts, or the print ends
};

// How long the printer takes for a converted file, by the time model.
struct PrintTime
{
    double printSeconds = 0;
    double heatingSeconds = 0; // waiting for heaters (M109, M190)
    double movesSeconds() const { return printSeconds - heatingSeconds; }
    std::vector<LayerTime> layers;
    // What each nozzle (T0, T1) takes from its spool, in mm: retractions count back.
    double filamentMm[2] = {0, 0};
};
