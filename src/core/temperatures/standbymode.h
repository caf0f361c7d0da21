#pragma once

#include "core/temperatures/temperatureplan.h"

#include <optional>

struct ConversionInputs;

// The temperature plan is a mode that the profile (or the command line, for one run) turns on
// with a standby temperature; without one both nozzles stay at print temperature to the end.
namespace standbymode {

constexpr int defaultPreheatSeconds = 30;
constexpr int highestStandby = 300;
constexpr int longestPreheat = 3600;

// The job's standby temperature when the mode is on: a whole number from 0 to 300.
std::optional<int> standbyTemperature(const ConversionInputs &job);
// The preheat seconds of a job, the default when its text gives none.
int preheatSeconds(const ConversionInputs &job);
// Whether the plan heats `tool` for printing: T1 only where tool changes keep it.
bool plansFor(const ConversionInputs &job, int tool);
// What the plan of a job with the mode on starts from.
StandbySettings settings(const ConversionInputs &job, int standby);

} // namespace standbymode
