/*
 * Decides when each nozzle rests, heats again and is switched off. toolSpans reduces the tool
 * selections to stretches of printing; TemperaturePlan then looks at the gaps between each
 * nozzle's own stretches and sorts the lines of both into one order. Lines refer to spans by
 * index, so they can be placed only with the spans they were planned from.
 */
#include "core/temperatures/temperatureplan.h"

#include <algorithm>
#include <tuple>

namespace {

// At the same moment: a preheat first, then what the nozzle that is left gets, then the wait
// for the one selected.
int rank(PlanLine::Kind kind)
{
    switch (kind) {
    case PlanLine::Kind::Preheat:
        return 0;
    case PlanLine::Kind::Rest:
    case PlanLine::Kind::Off:
        return 1;
    case PlanLine::Kind::Ready:
        break;
    }
    return 2;
}

} // namespace

bool PlanLine::operator==(const PlanLine &other) const
{
    return std::tie(kind, tool, temperature, span, seconds)
           == std::tie(other.kind, other.tool, other.temperature, other.span, other.seconds);
}

std::vector<ToolSpan> toolSpans(const ToolSelects &selects)
{
    const std::vector<ToolSelect> &all = selects.selects;
    // A nozzle prints when the model selects it, or starts with it.
    bool prints[2] = {false, false};
    for (size_t i = 0; i < all.size(); ++i) {
        const int tool = all[i].tool;
        // Of the priming selections only the last counts, as the model starts with it. If priming
        // selects T0, T1, T0 and the model changes nothing, T1 does not print and one T0 span
        // remains.
        const bool selectedAtModel = !all[i].beforeModel || i + 1 == all.size() || !all[i + 1].beforeModel;
        if ((tool == 0 || (tool == 1 && selects.t1Prints)) && selectedAtModel)
            prints[tool] = true;
    }
    std::vector<ToolSpan> spans;
    // Without a tool change the printer prints with T0, as it starts.
    if (all.empty())
        spans.push_back({0, 0, selects.ends, 0});
    for (const ToolSelect &select : all) {
        if (select.tool != 0 && select.tool != 1)
            continue;
        if (!prints[select.tool] || (!spans.empty() && spans.back().tool == select.tool))
            continue;
        if (!spans.empty())
            spans.back().ends = select.seconds;
        // Lasts to the end of the print until a later span cuts it short.
        spans.push_back({select.tool, select.seconds, selects.ends, select.offset});
    }
    return spans;
}

TemperaturePlan::TemperaturePlan(const StandbySettings &settings, const std::vector<ToolSpan> &spans)
{
    for (int tool = 0; tool < 2; ++tool)
        planNozzle(settings, spans, tool);
    const auto when = [&spans](const PlanLine &line) {
        if (line.kind == PlanLine::Kind::Preheat)
            return line.seconds;
        // spans.back() is reached only by an Off after the last span; without spans there are no
        // lines to sort.
        return line.span < spans.size() ? spans[line.span].begins : spans.back().ends;
    };
    std::stable_sort(planned.begin(), planned.end(), [&](const PlanLine &a, const PlanLine &b) {
        return std::make_tuple(when(a), rank(a.kind)) < std::make_tuple(when(b), rank(b.kind));
    });
}

void TemperaturePlan::planNozzle(const StandbySettings &settings, const std::vector<ToolSpan> &spans, int tool)
{
    std::vector<size_t> own;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].tool == tool)
            own.push_back(i);
    }
    // Set before the check below, so a nozzle that prints but is not followed still counts as
    // used.
    used[tool] = !own.empty();
    if (!used[tool] || !settings.follows(tool))
        return;
    const int print = settings.printTemperature[tool];
    // From 210 to 150 degrees, cooling 1 and heating 2 degrees a second with 30 s of preheat, this
    // is 30 + 60 + 30 = 120 s. A gap of exactly 120 s is not rested.
    const double worthResting =
        settings.preheatSeconds + settings.coolingSeconds(tool) + settings.heatingSeconds(tool);
    for (size_t k = 0; k + 1 < own.size(); ++k) {
        const ToolSpan &left = spans[own[k]];
        const ToolSpan &next = spans[own[k + 1]];
        if (next.begins - left.ends <= worthResting)
            continue; // it stays at print temperature
        ++restCount[tool];
        const double preheatAt = next.begins - settings.preheatSeconds;
        // The span after own[k] begins where this one ends, so its change is where the nozzle is
        // left.
        planned.push_back({PlanLine::Kind::Rest, tool, settings.standby, own[k] + 1, left.ends});
        if (settings.preheatSeconds > 0)
            planned.push_back({PlanLine::Kind::Preheat, tool, print, own[k + 1], preheatAt});
        planned.push_back({PlanLine::Kind::Ready, tool, print, own[k + 1], next.begins});
    }
    planned.push_back({PlanLine::Kind::Off, tool, 0, own.back() + 1, spans[own.back()].ends});
}
