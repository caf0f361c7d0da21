#pragma once

struct ConversionInputs;

// Where a nozzle's priming line lies: from (fromX, y) to (toX, y) in plate coordinates, at
// first-layer height z, with `length` mm of filament.
struct PrimingStripe
{
    double fromX;
    double toX;
    float y;
    float z;
    double length;
};

// Just below the model's lowest Y: T0's runs towards larger X, T1's the other way and 3 mm
// further out, so the two lie side by side.
PrimingStripe t0Stripe(const ConversionInputs &job);
PrimingStripe t1Stripe(const ConversionInputs &job);
