#pragma once

// The extent of the translated moves, per axis. Zero for both ends means "nothing yet", so a
// first value of exactly 0 leaves it open and the next value sets both ends again.
struct AxisRange
{
    void include(float v)
    {
        if (isEmpty()) {
            minimum = maximum = v;
            return;
        }
        if (v > maximum)
            maximum = v;
        if (v < minimum)
            minimum = v;
    }

    // Nothing taken in yet (or only zeros).
    bool isEmpty() const { return minimum == 0 && maximum == 0; }

    float minimum = 0;
    float maximum = 0;
};

struct ModelExtent
{
    AxisRange x;
    AxisRange y;
    AxisRange z;
};
