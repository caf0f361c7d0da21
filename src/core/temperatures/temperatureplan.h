#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

// What a plan of the nozzles' temperatures needs to know of the job and the printer.
struct StandbySettings
{
    // Of T0 and T1; a nozzle at 0 or below the standby temperature is left as the job sets it.
    int printTemperature[2] = {0, 0};
    // The temperature an idle nozzle rests at.
    int standby = 0;
    // How long before its next use, in print time, a resting nozzle starts heating again.
    double preheatSeconds = 0;
    double heatingPerSecond = 0;
    double coolingPerSecond = 0;

    // A nozzle whose temperature the plan follows its uses with.
    bool follows(int tool) const { return printTemperature[tool] > standby; }
    // From the standby temperature to printing, and back.
    double heatingSeconds(int tool) const { return (printTemperature[tool] - standby) / heatingPerSecond; }
    double coolingSeconds(int tool) const { return (printTemperature[tool] - standby) / coolingPerSecond; }
};

// A stretch of the print in which one nozzle is selected, in seconds of the time model, from
// the line at `offset` on.
struct ToolSpan
{
    int tool = 0;
    double begins = 0;
    double ends = 0;
    qint64 offset = 0;
};

// A nozzle being selected by the line at `offset`, in seconds of the time model.
struct ToolSelect
{
    double seconds = 0;
    int tool = 0;
    qint64 offset = 0;
    bool beforeModel = false; // by the priming lines
};

// When the nozzles are selected, up to the end at `ends`.
struct ToolSelects
{
    std::vector<ToolSelect> selects;
    double ends = 0;
    // False when every tool change selects T0 (E1 at 150 degrees or less): T1 never prints.
    bool t1Prints = true;
};

// The stretches of the selections, without the nozzles that never print in the model (their
// priming goes too), a stretch left out joined to the one before it.
std::vector<ToolSpan> toolSpans(const ToolSelects &selects);

// One heater line of the plan.
struct PlanLine
{
    enum class Kind {
        Rest,    // M104 to the standby temperature, as the nozzle is left
        Preheat, // M104 back to the print temperature, `seconds` before its next use
        Ready,   // M109 to the print temperature, right before the nozzle is selected again
        Off,     // M104 S0, as the nozzle is left for the last time
    };

    Kind kind;
    int tool;
    int temperature;
    // A Rest, Ready or Off goes at the change that begins the span of this index (an Off after
    // the last span at the end of the model); a Preheat at `seconds`, though not after that change.
    size_t span;
    double seconds;

    bool operator==(const PlanLine &other) const;
};

// Which heater lines go where, so that an idle nozzle rests and the next one is hot in time:
// a nozzle left for longer than the preheat time and the time it needs to cool to its standby
// temperature and heat back goes to standby, is heated again the preheat time ahead of its
// next use and waited for at the change; after its last use it is switched off.
class TemperaturePlan
{
public:
    TemperaturePlan(const StandbySettings &settings, const std::vector<ToolSpan> &spans);

    // In the order they go into the file.
    const std::vector<PlanLine> &lines() const { return planned; }
    bool uses(int tool) const { return used[tool]; }
    int rests(int tool) const { return restCount[tool]; }

private:
    void planNozzle(const StandbySettings &settings, const std::vector<ToolSpan> &spans, int tool);

    std::vector<PlanLine> planned;
    bool used[2] = {false, false};
    int restCount[2] = {0, 0};
};
