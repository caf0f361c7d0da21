#pragma once

#include <QString>

class Converter;

// What the temperature plan of the last conversion did: "Idle nozzle at 150 °C: T0 rests 3
// times, T1 once; of the heating, 12 s falls at tool changes."; nothing with the mode off.
QString planReportLine(const Converter &record);
