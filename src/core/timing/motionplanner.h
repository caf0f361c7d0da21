#pragma once

#include "core/timing/printerlimits.h"

#include <QtGlobal>

#include <vector>

// Marlin's classic-jerk planner, over the whole file: each move a trapezoid (accelerate, cruise,
// decelerate, or a triangle), its speed limited per axis by the maximum feedrates, its
// acceleration by its kind and per axis; the speed at each junction by the jerk rule; the
// entry speeds by a backward and a forward pass over all moves since the last stop. No move
// leaves faster than its own nominal speed, even where the jerk rule takes the next move's safe
// speed above it. A move whose entry and exit can no longer change goes out to the sink, in
// order, so only the moves that later ones may still slow are held (about the braking distance
// at top speed).
class MotionPlanner
{
public:
    struct Move
    {
        double delta[PrinterLimits::axisCount] = {}; // mm
        double feedrate = 0;                         // mm/s, as asked for
        qint64 offset = 0;                           // of the line that asked for it
        double z = 0;                                // where it ends, for the layers
    };

    // Where planned moves go, in the order they were asked for.
    class Sink
    {
    public:
        virtual ~Sink() = default;
        // A move's line, where it ends in Z, whether it extrudes (E rises while X, Y or Z moves)
        // and when it begins, in seconds from the first move's start.
        virtual void moveTimed(qint64 offset, double z, bool extrudes, double start) = 0;
    };

    explicit MotionPlanner(Sink &sink) : sink(sink) {}

    // A move planned with the limits as they stand now; false for one that goes nowhere,
    // which is dropped.
    bool add(const Move &move, const PrinterLimits &limits);
    // Runs every held move out and comes to rest, as the printer does before a dwell or a wait.
    void stop();
    // Moves and waits so far; after stop() the time at rest.
    double clock() const { return now; }
    // Time that passes at rest (a dwell, a wait for a heater); call after stop().
    void wait(double seconds) { now += seconds; }

    // The time of a move from `entry` to `exit` at most `nominal`, under `acceleration`.
    static double trapezoidSeconds(double length, double entry, double exit, double nominal, double acceleration);

private:
    struct Held
    {
        qint64 offset;
        double z;
        bool extrudes;
        double length;
        double nominal;
        double acceleration;
        double maxEntry;
        double backward; // the entry the moves after it allow, braking to rest after the last
    };

    size_t heldCount() const { return held.size() - first; }
    void passBackward();
    void sendReady();
    void sendFirst(double entry, double exit);

    Sink &sink;
    // The held moves from `first` on; those before it went out.
    std::vector<Held> held;
    size_t first = 0;
    double frontEntry = 0; // the first held move's entry, fixed once the move before went out
    bool frontFixed = false;
    // The last move planned, for the junction with the next; none after a stop.
    bool moving = false;
    double previousSpeed[PrinterLimits::axisCount] = {};
    double previousNominal = 0;
    double previousSafe = 0;
    double now = 0;
};
