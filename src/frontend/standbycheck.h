#pragma once

#include <QStringList>

class Converter;

// What the convert button says of the temperature plan, with the mode on, where it heats both
// nozzles for printing (a nozzle rests only while the other prints): a standby temperature at
// or above a nozzle's print temperature is refused (the nozzle would never rest), a preheat
// shorter than the heating from standby back to print temperature is warned of (each change
// after a rest waits the difference).
QStringList standbyRefusals(const Converter &record);
QStringList standbyWarnings(const Converter &record);
