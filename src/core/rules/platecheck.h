#pragma once

#include "core/rules/modelextent.h"

struct ConversionInputs;

// How far a converted print reaches against the profile's plate, 0..xwidth by 0..ywidth: the
// extent of the translated moves (what M2006 and M2007 carry) and the priming lines of the
// nozzles that get one.
struct PlateReach
{
    struct Axis
    {
        float from;
        float to;
        bool leavesPlate;
    };

    Axis x;
    Axis y;

    bool leavesPlate() const { return x.leavesPlate || y.leavesPlate; }
};

PlateReach plateReach(const ModelExtent &extent, const ConversionInputs &job);
