#pragma once

#include "core/timing/timemodel.h"

#include <vector>

class LineInsertions;

// The lines that show the print's progress and the minutes left on the printer's display
// (M73 P<percent> R<minutes>, as Marlin reads them): one before the first move of each percent
// of the modelled time, the last percent of a stretch without moves (a heater's wait) standing
// for the others, minutes rounded up; at the very end P100 R0. From the times of the body's
// lines and the whole print's, as the file is written in the end.
LineInsertions remainingTimeLines(const Timeline &lines, double total);

// The body's own progress lines from `from` to `to` (the slicer's percentages, which the display
// would show until the next of the lines above) left out.
void leaveOutProgressLines(const std::vector<TimeModel::ProgressLine> &lines, qint64 from, qint64 to,
                           LineInsertions &into);
