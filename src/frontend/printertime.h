#pragma once

#include <QString>

class Converter;
struct ConversionInputs;

// Whole minutes, with the hours before them from an hour on: "6 min", "1 h 23 min".
QString hoursAndMinutes(double seconds);
// The profile's name as the user knows it, without ".ini".
QString profileShownName(const ConversionInputs &job);
// "On <profile>: about 1 h 23 min (moves 1 h 17 min, heating 6 min).", of the last conversion;
// nothing when it timed nothing (no conversion ran).
QString printerTimeLine(const Converter &record);
