/*
 * Treats a heater as a straight ramp from a known point in time, so temperatures and waits are
 * calculated on request and nothing is stepped.
 */
#include "core/timing/heater.h"

#include <algorithm>

double Heater::temperatureAt(double time) const
{
    const double goal = std::max(aim, roomTemperature);
    const double elapsed = std::max(0.0, time - since);
    if (from < goal)
        return heatingRate > 0 ? std::min(goal, from + heatingRate * elapsed) : from;
    return coolingRate > 0 ? std::max(goal, from - coolingRate * elapsed) : from;
}

void Heater::setTarget(double time, double target)
{
    // Reads the old ramp, so it must come before the two lines that replace it.
    from = temperatureAt(time);
    since = time;
    aim = target;
}

double Heater::secondsToTarget(double time, bool bothWays) const
{
    const double now = temperatureAt(time);
    if (now < aim - window)
        return heatingRate > 0 ? (aim - window - now) / heatingRate : 0;
    // A target of 0 gives 25 here, a wait that can end.
    const double lowest = std::max(aim + window, roomTemperature);
    if (bothWays && now > lowest)
        return coolingRate > 0 ? (now - lowest) / coolingRate : 0;
    return 0;
}
