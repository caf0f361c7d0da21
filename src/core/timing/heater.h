#pragma once

// One heater that moves toward its target at a constant rate, heating or cooling, and never
// below the room's temperature, where every heater starts.
class Heater
{
public:
    static constexpr double roomTemperature = 25;
    // A wait ends this close to the target.
    static constexpr double window = 1;

    Heater(double heatingRate, double coolingRate) : heatingRate(heatingRate), coolingRate(coolingRate) {}

    // The temperature at `time` (seconds, not before the last change).
    double temperatureAt(double time) const;
    double target() const { return aim; }
    void setTarget(double time, double target);
    // How long from `time` until the heater is within the window of its target: only when it
    // is below it, or also above it with `bothWays`. A target it cannot come near (below the
    // room) is waited for until the heater has cooled as far as it can.
    double secondsToTarget(double time, bool bothWays) const;
    double heatingPerSecond() const { return heatingRate; }
    double coolingPerSecond() const { return coolingRate; }

private:
    double heatingRate;
    double coolingRate;
    double since = 0;
    double from = roomTemperature;
    double aim = 0;
};
