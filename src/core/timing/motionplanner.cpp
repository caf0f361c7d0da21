#include "core/timing/motionplanner.h"

#include <algorithm>
#include <cmath>

namespace {

// Shorter moves make no step on any printer; Marlin drops them.
constexpr double shortestMove = 1e-6;
// A feedrate of 0 would never end; Marlin's slowest is a step now and then.
constexpr double slowestFeedrate = 1.0 / 60;
// Held moves beyond this (a file of endless tiny steps under a tiny acceleration) go out with
// the entries planned so far, which only errs on the slow side, so memory stays bounded.
constexpr size_t maxHeld = 1 << 16;
// The room of moves gone out is taken back once they are this many and half the list.
constexpr size_t reclaimedAfter = 1024;
// Marlin takes the safe speeds when the junction speed comes within 1 % of both.
constexpr double safeSpeedMargin = 0.99;

double speedFrom(double speed, double acceleration, double length)
{
    return std::sqrt(speed * speed + 2 * acceleration * length);
}

// The jump of one axis' speed at a junction: the difference where it keeps its direction, the
// larger of the two where it reverses.
double axisJump(double exit, double entry)
{
    if (exit > entry)
        return (entry > 0 || exit < 0) ? exit - entry : std::max(exit, -entry);
    return (entry < 0 || exit > 0) ? entry - exit : std::max(-exit, entry);
}

} // namespace

bool MotionPlanner::add(const Move &move, const PrinterLimits &limits)
{
    using Axis = PrinterLimits::Axis;
    const double *d = move.delta;
    const double travel = std::sqrt(d[Axis::X] * d[Axis::X] + d[Axis::Y] * d[Axis::Y] + d[Axis::Z] * d[Axis::Z]);
    const bool alongXyz = travel >= shortestMove;
    const double length = alongXyz ? travel : std::fabs(d[Axis::E]);
    if (length < shortestMove)
        return false;

    // The axes' speeds at the asked feedrate, all scaled down until each is within its maximum.
    const double asked = std::max(move.feedrate, slowestFeedrate);
    double speed[PrinterLimits::axisCount];
    double factor = 1;
    const double perMm = asked / length;
    for (int axis = 0; axis < PrinterLimits::axisCount; ++axis) {
        speed[axis] = d[axis] * perMm;
        if (std::fabs(speed[axis]) > limits.maxFeedrate[axis])
            factor = std::min(factor, limits.maxFeedrate[axis] / std::fabs(speed[axis]));
    }
    if (factor < 1) {
        for (double &s : speed)
            s *= factor;
    }
    const double nominal = asked * factor;

    double acceleration = !alongXyz                    ? limits.retractAcceleration
                          : std::fabs(d[Axis::E]) > 0 ? limits.printAcceleration
                                                       : limits.travelAcceleration;
    for (int axis = 0; axis < PrinterLimits::axisCount; ++axis) {
        if (acceleration * std::fabs(d[axis]) > limits.maxAcceleration[axis] * length)
            acceleration = limits.maxAcceleration[axis] * length / std::fabs(d[axis]);
    }

    // The speed the move may start from rest at: each axis' jump within its jerk.
    double safe = nominal;
    for (int axis = 0; axis < PrinterLimits::axisCount; ++axis) {
        const double jump = std::fabs(speed[axis]);
        if (jump > limits.jerk[axis])
            safe = std::min(safe, nominal * limits.jerk[axis] / jump);
    }

    double junction = safe;
    if (moving && previousNominal > 0) {
        junction = std::min(nominal, previousNominal);
        const double scale = junction / previousNominal;
        double limit = 1;
        bool limited = false;
        for (int axis = 0; axis < PrinterLimits::axisCount; ++axis) {
            double exit = previousSpeed[axis] * scale;
            double entry = speed[axis];
            if (limited) {
                exit *= limit;
                entry *= limit;
            }
            const double jump = axisJump(exit, entry);
            if (jump > limits.jerk[axis]) {
                limit *= limits.jerk[axis] / jump;
                limited = true;
            }
        }
        junction *= limit;
        const double threshold = junction * safeSpeedMargin;
        if (previousSafe > threshold && safe > threshold)
            junction = safe;
    }
    std::copy(speed, speed + PrinterLimits::axisCount, previousSpeed);
    previousNominal = nominal;
    previousSafe = safe;
    moving = true;

    // Written in place: a record put together first and copied in would wait for its stores.
    held.emplace_back();
    Held &added = held.back();
    added.offset = move.offset;
    added.z = move.z;
    added.extrudes = d[Axis::E] > 0 && (d[Axis::X] != 0 || d[Axis::Y] != 0 || d[Axis::Z] != 0);
    added.length = length;
    added.nominal = nominal;
    added.acceleration = acceleration;
    added.maxEntry = junction;
    added.backward = std::min(junction, speedFrom(0, acceleration, length));
    passBackward();
    sendReady();
    return true;
}

// From the newest move back, as far as the entries change: the newest brakes to rest.
void MotionPlanner::passBackward()
{
    for (size_t k = held.size() - 1; k-- > first;) {
        Held &move = held[k];
        const double entry = std::min(move.maxEntry, speedFrom(held[k + 1].backward, move.acceleration, move.length));
        if (entry == move.backward)
            break;
        move.backward = entry;
    }
}

// A move goes out once its exit is final: later moves can only raise the backward entries, so
// one at its maximum, or above what the move can reach, stays.
void MotionPlanner::sendReady()
{
    while (heldCount() >= 2) {
        const Held &front = held[first];
        const bool forced = heldCount() > maxHeld;
        if (!frontFixed && front.backward < front.maxEntry && !forced)
            return;
        const double entry = frontFixed ? frontEntry : front.backward;
        const double reachable = std::min(front.nominal, speedFrom(entry, front.acceleration, front.length));
        const Held &next = held[first + 1];
        if (next.backward < std::min(next.maxEntry, reachable) && !forced)
            return;
        sendFirst(entry, std::min(next.backward, reachable));
    }
}

void MotionPlanner::stop()
{
    while (heldCount() > 0) {
        const Held &front = held[first];
        const double entry = frontFixed ? frontEntry : front.backward;
        const double reachable = std::min(front.nominal, speedFrom(entry, front.acceleration, front.length));
        sendFirst(entry, heldCount() > 1 ? std::min(held[first + 1].backward, reachable) : 0.0);
    }
    frontFixed = false;
    moving = false;
}

// The first held move goes out from `entry` to `exit`, which the next one then enters at.
void MotionPlanner::sendFirst(double entry, double exit)
{
    const Held &move = held[first];
    const double seconds = trapezoidSeconds(move.length, entry, exit, move.nominal, move.acceleration);
    sink.moveTimed(move.offset, move.z, move.extrudes, now);
    now += seconds;
    frontEntry = exit;
    frontFixed = true;
    if (++first == held.size()) {
        held.clear();
        first = 0;
    } else if (2 * first >= held.size() && first >= reclaimedAfter) {
        held.erase(held.begin(), held.begin() + std::ptrdiff_t(first));
        first = 0;
    }
}

double MotionPlanner::trapezoidSeconds(double length, double entry, double exit, double nominal, double acceleration)
{
    if (acceleration <= 0)
        return length / nominal;
    const double speedingUp = (nominal * nominal - entry * entry) / (2 * acceleration);
    const double slowingDown = (nominal * nominal - exit * exit) / (2 * acceleration);
    if (speedingUp + slowingDown <= length)
        return (2 * nominal - entry - exit) / acceleration + (length - speedingUp - slowingDown) / nominal;
    // A triangle: the peak where speeding up meets slowing down.
    const double peak = std::max({std::sqrt((2 * acceleration * length + entry * entry + exit * exit) / 2), entry, exit});
    return (2 * peak - entry - exit) / acceleration;
}
