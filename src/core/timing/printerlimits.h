#pragma once

#include <array>

// The motion limits a Marlin printer plans with, per axis in the order X, Y, Z, E: Marlin's
// defaults until an M201, M203, M204 or M205 line changes them.
struct PrinterLimits
{
    enum Axis { X, Y, Z, E, axisCount };

    std::array<double, axisCount> maxFeedrate{300, 300, 5, 25};           // M203, mm/s
    std::array<double, axisCount> maxAcceleration{3000, 3000, 100, 10000}; // M201, mm/s²
    double printAcceleration = 3000;   // M204 P: moves that extrude
    double retractAcceleration = 3000; // M204 R: E alone
    double travelAcceleration = 3000;  // M204 T: moves without E
    std::array<double, axisCount> jerk{10, 10, 0.3, 5}; // M205, mm/s
};

// How fast the heaters move toward their targets, in °C per second; a profile may give its own.
struct HeaterRates
{
    double nozzleHeating = 2.0;
    double nozzleCooling = 1.0;
    double bedHeating = 0.5;
    double bedCooling = 0.3;

    bool operator==(const HeaterRates &other) const
    {
        return nozzleHeating == other.nozzleHeating && nozzleCooling == other.nozzleCooling
               && bedHeating == other.bedHeating && bedCooling == other.bedCooling;
    }
};
