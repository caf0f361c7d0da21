/*
 * Compares the standby temperature and the preheat with each nozzle's print temperature. Both
 * public functions start from planOf(), which yields nothing unless the mode is on and both
 * nozzles may print, and their loops then add nothing. follows() divides the work: a tool for
 * which it is false is refused, and one for which it is true can be warned of, so no tool gets
 * both.
 */
#include "frontend/standbycheck.h"

#include "core/record/converter.h"
#include "core/temperatures/standbymode.h"
#include "frontend/frontendtexts.h"

#include <cmath>
#include <optional>

namespace {

const QString &labelOf(int tool)
{
    return tool == 0 ? frontendtexts::e0Label : frontendtexts::e1Label;
}

// A nozzle whose weight line says it prints nothing gets no plan worth a word.
bool mayPrint(const Converter &record, int tool)
{
    // An empty weight means not known and lets the nozzle count as printing. Text that is no
    // number reads as 0 and rules it out, as "0.00" does.
    const QString &grams = tool == 0 ? record.rightweight : record.leftweight;
    return standbymode::plansFor(record, tool) && (grams.isEmpty() || grams.toDouble() > 0);
}

// What the plan starts from, with the mode on and both nozzles printing: a nozzle rests only
// while the other one prints.
std::optional<StandbySettings> planOf(const Converter &record)
{
    const std::optional<int> standby = standbymode::standbyTemperature(record);
    if (!standby || !mayPrint(record, 0) || !mayPrint(record, 1))
        return std::nullopt;
    return standbymode::settings(record, *standby);
}

} // namespace

QStringList standbyRefusals(const Converter &record)
{
    QStringList refusals;
    const std::optional<StandbySettings> settings = planOf(record);
    for (int tool = 0; settings && tool < 2; ++tool) {
        if (!settings->follows(tool))
            refusals << frontendtexts::standbyNotBelowPrint.arg(settings->standby).arg(labelOf(tool)).arg(
                settings->printTemperature[tool]);
    }
    return refusals;
}

QStringList standbyWarnings(const Converter &record)
{
    QStringList warnings;
    const std::optional<StandbySettings> plan = planOf(record);
    for (int tool = 0; plan && tool < 2; ++tool) {
        const StandbySettings &settings = *plan;
        if (!settings.follows(tool))
            continue;
        const long heating = std::lround(settings.heatingSeconds(tool));
        // Both times are rounded before they are compared, so the seconds shown add up: 95.6
        // against 60.2 is told as 96, 60 and a difference of 36, while 60.4 against 60.0 gives no
        // warning.
        const long preheat = std::lround(settings.preheatSeconds);
        if (heating > preheat)
            warnings << frontendtexts::preheatTooShort.arg(QStringLiteral("T%1").arg(tool))
                            .arg(heating)
                            .arg(settings.standby)
                            .arg(settings.printTemperature[tool])
                            .arg(preheat)
                            .arg(heating - preheat);
    }
    return warnings;
}
