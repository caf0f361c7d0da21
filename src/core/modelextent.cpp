/*
 * Widens a range value by value; limits of 0 and 0 count as empty, so the next value becomes both.
 */
#include "core/modelextent.h"

void AxisRange::include(float v)
{
    if (minimum == 0 && maximum == 0) {
        minimum = maximum = v;
        return;
    }
    if (v > maximum)
        maximum = v;
    if (v < minimum)
        minimum = v;
}
