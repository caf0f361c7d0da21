/*
 * Reads the standby settings from the job's texts and gathers what the temperature plan starts
 * from. An empty, malformed or too high standby temperature gives no value, while such a preheat
 * time gives the default.
 */
#include "core/temperatures/standbymode.h"

#include "core/record/conversioninputs.h"
#include "core/record/jobnumbers.h"

namespace standbymode {

namespace {

// Plain digits within `top`, as the Settings field and the command line take them.
std::optional<int> wholeUpTo(const QString &text, int top)
{
    // toInt alone would also accept a sign or spaces around the number. It still clears `ok` when
    // the digits overflow an int.
    bool ok = !text.isEmpty();
    for (const QChar c : text)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int value = ok ? text.toInt(&ok) : 0;
    if (!ok || value > top)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> standbyTemperature(const ConversionInputs &job)
{
    return wholeUpTo(job.standbytemp, highestStandby);
}

int preheatSeconds(const ConversionInputs &job)
{
    return wholeUpTo(job.preheattime, longestPreheat).value_or(defaultPreheatSeconds);
}

bool plansFor(const ConversionInputs &job, int tool)
{
    if (tool == 0)
        return heatedForPrinting(job.e0temp);
    return heatedForPrinting(job.e1temp) && !everyToolChangeSelectsT0(job.e1temp);
}

StandbySettings settings(const ConversionInputs &job, int standby)
{
    StandbySettings plan;
    // A print temperature of 0 is never above a standby of 0 or more, so StandbySettings::follows
    // is false and that nozzle gets no heater lines.
    plan.printTemperature[0] = plansFor(job, 0) ? job.e0temp.toInt() : 0;
    plan.printTemperature[1] = plansFor(job, 1) ? job.e1temp.toInt() : 0;
    plan.standby = standby;
    plan.preheatSeconds = preheatSeconds(job);
    plan.heatingPerSecond = job.heaterrates.nozzleHeating;
    plan.coolingPerSecond = job.heaterrates.nozzleCooling;
    return plan;
}

} // namespace standbymode
