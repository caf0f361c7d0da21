#pragma once

class LineInsertions;
class TimeModel;

// The lines that show the print's progress and the minutes left on the printer's display
// (M73 P<percent> R<minutes>, as Marlin reads them): one before the first move of each percent
// of the modelled time, the last percent of a stretch without moves (a heater's wait) standing
// for the others, minutes rounded up; at the very end P100 R0. From a model that has read the
// whole body.
LineInsertions remainingTimeLines(const TimeModel &model);
