#pragma once

#include "core/rules/modelextent.h"
#include "core/temperatures/planlines.h"
#include "core/timing/printtime.h"

#include <optional>

#include <QString>

// What a conversion found out beyond the file it wrote, or why it stopped. The worker writes
// it before it sends code 2 or 3, so whoever handles that code reads this conversion's result.
struct ConversionResult
{
    // The source ran out before the print's end line: it may have been cut short.
    bool sourceEndedEarly = false;
    // The extent of the translated moves, as the output's M2006 and M2007 lines carry it.
    ModelExtent extent;
    // How long the printer takes for the output, by the time model.
    PrintTime printtime;
    // What the temperature plan did, with the mode on.
    std::optional<PlanOutcome> plan;
    // With code 3: the file that could not be created or written, and the system's reason
    // ("No space left on device").
    QString unwrittenFile;
    QString writeError;
};
