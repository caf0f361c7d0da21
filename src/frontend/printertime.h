#pragma once

#include "core/timing/printtime.h"

#include <QString>

class Converter;
struct ConversionInputs;

// Whole minutes, with the hours before them from an hour on: "6 min", "1 h 23 min".
QString hoursAndMinutes(double seconds);
// A layer's time: "1 min 05 s".
QString minutesAndSeconds(double seconds);
// When a layer starts: "0 h 14 min".
QString clockHoursMinutes(double seconds);
// The layer of the time model at height `z` (to a thousandth of a millimetre), or none.
const LayerTime *layerAt(const PrintTime &time, double z);
// The profile's name as the user knows it, without ".ini".
QString profileShownName(const ConversionInputs &job);
// "On <profile>: about 1 h 23 min (moves 1 h 17 min, heating 6 min).", of the last conversion;
// nothing when it timed nothing (no conversion ran).
QString printerTimeLine(const Converter &record);
