#pragma once

#include <QStringList>

class Converter;

// Warnings at the convert button for nozzles that would not print what the scan says they
// extrude: one left at 0 (the printer will not heat it), one below the firmware's usual least
// temperature for extruding, and the left nozzle's parts going to the right one because E1 is
// too cool for tool changes to keep it. The conversion runs all the same (the user may heat by
// hand).
QStringList heaterWarnings(const Converter &record);
