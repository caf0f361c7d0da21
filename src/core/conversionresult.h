#pragma once

#include "core/modelextent.h"

// What a conversion found out beyond the file it wrote. The worker writes it before it sends
// code 2, so whoever handles that code reads this conversion's result.
struct ConversionResult
{
    // The source ran out before the print's end line: it may have been cut short.
    bool sourceEndedEarly = false;
    // The extent of the translated moves, as the output's M2006 and M2007 lines carry it.
    ModelExtent extent;
};
