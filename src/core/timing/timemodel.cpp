/*
 * Plays a file's commands through a motion planner and three heaters to learn when each move
 * starts, where layers begin and how long heaters are waited for. Commands arrive in batches at
 * take(), and act() passes each to its handler. A move is timed in two steps: move() gives it to
 * the planner, which may hold it and later reports its start through moveTimed(). The counters
 * movesPlanned and movesTimed tie heater targets set in between to the right move. Handlers that
 * need the clock at rest call stop() first.
 */
#include "core/timing/timemodel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The batches of the model's own reader stay small, so that the commands are still in the cache
// when they are acted on.
constexpr size_t readerBatchLines = 64;
// A few times the 101 of a slicer's percentages.
constexpr size_t maxProgressLines = 1024;

int axisOf(char letter)
{
    switch (letter) {
    case 'X':
        return PrinterLimits::X;
    case 'Y':
        return PrinterLimits::Y;
    case 'Z':
        return PrinterLimits::Z;
    case 'E':
        return PrinterLimits::E;
    default:
        return -1;
    }
}

} // namespace

TimeModel::TimeModel(const HeaterRates &rates)
    : planner(*this)
    , heaters{{rates.nozzleHeating, rates.nozzleCooling},
              {rates.nozzleHeating, rates.nozzleCooling},
              {rates.bedHeating, rates.bedCooling}}
    , reader(*this, readerBatchLines)
{
}

void TimeModel::read(std::string_view bytes)
{
    reader.read(bytes);
}

// The order matters: the reader may still hold commands, and stop() sends out the held moves,
// which can open further layers. After that each layer can end where the next starts, and the last
// one at the end of the print.
void TimeModel::finish()
{
    reader.finish();
    stop();
    for (size_t i = 0; i < layerTimes.size(); ++i) {
        const double end = i + 1 < layerTimes.size() ? layerTimes[i + 1].start : printSeconds();
        layerTimes[i].seconds = end - layerTimes[i].start;
    }
}

void TimeModel::take(CommandReader::Batch &batch)
{
    for (const CommandReader::Command &command : batch.commands())
        act(command, batch.wordsOf(command));
    batch.clear();
}

void TimeModel::act(const CommandReader::Command &command, Words words)
{
    const qint64 offset = command.offset;
    const int code = command.code;
    switch (command.letter) {
    case 'T':
        changeTool(code, offset);
        return;
    case 'G':
        switch (code) {
        case 0:
        case 1:
            move(words, offset);
            break;
        case 4:
            dwell(words);
            break;
        case 28:
            home(words);
            break;
        case 90:
        case 91:
            // G90 and G91 switch E along with the other axes; a later M82 or M83 changes E alone.
            relativeMoves = relativeExtrusion = code == 91;
            break;
        case 92:
            setPositions(words);
            break;
        default:
            break;
        }
        return;
    case 'M':
        break;
    default:
        return;
    }
    switch (code) {
    case 73:
        noteProgress(offset, command.length);
        break;
    case 82:
    case 83:
        relativeExtrusion = code == 83;
        break;
    case 104:
    case 109:
        setTarget(words, true, code == 109);
        break;
    case 140:
    case 190:
        setTarget(words, false, code == 190);
        break;
    case 201:
    case 203:
    case 204:
    case 205:
        setLimits(code, words);
        break;
    case 400:
        stop();
        break;
    default:
        break;
    }
}

void TimeModel::move(Words words, qint64 offset)
{
    double target[PrinterLimits::axisCount];
    std::copy(position, position + PrinterLimits::axisCount, target);
    for (const Word &word : words) {
        const int axis = axisOf(word.letter);
        if (axis >= 0) {
            const bool relative = axis == PrinterLimits::E ? relativeExtrusion : relativeMoves;
            // Relative words count from the position before the line, not from the target built so
            // far, so a repeated letter replaces the earlier one.
            target[axis] = relative ? position[axis] + word.value : word.value;
        } else if (word.letter == 'F' && word.value > 0 && word.value != feedrateAsked) {
            // F is in mm per minute: F3000 becomes 50 mm/s. It stays in force for later moves, and
            // a repeated value skips the division.
            feedrateAsked = word.value;
            feedrate = word.value / 60;
        }
    }
    MotionPlanner::Move next;
    for (int axis = 0; axis < PrinterLimits::axisCount; ++axis)
        next.delta[axis] = target[axis] - position[axis];
    // The position and the filament advance even when the planner drops the move as too short, so
    // tiny steps still add up.
    std::copy(target, target + PrinterLimits::axisCount, position);
    if (tool == 0 || tool == 1)
        filament[tool] += next.delta[PrinterLimits::E];
    next.feedrate = feedrate;
    next.offset = offset;
    next.z = target[PrinterLimits::Z];
    // Counts accepted moves alone, because the planner reports just those to moveTimed();
    // otherwise the two counters would drift apart.
    if (planner.add(next, current))
        ++movesPlanned;
}

// Renames the current position without a move or any time: after G92 E0, an absolute E5 feeds 5
// mm.
void TimeModel::setPositions(Words words)
{
    for (const Word &word : words) {
        const int axis = axisOf(word.letter);
        if (axis >= 0)
            position[axis] = word.value;
    }
}

void TimeModel::home(Words words)
{
    stop();
    bool named = false;
    for (const Word &word : words) {
        const int axis = axisOf(word.letter);
        if (axis >= 0 && axis != PrinterLimits::E) {
            position[axis] = 0;
            named = true;
        }
    }
    // Without X, Y or Z on the line all three are homed; E keeps its position either way.
    if (!named)
        position[PrinterLimits::X] = position[PrinterLimits::Y] = position[PrinterLimits::Z] = 0;
}

void TimeModel::dwell(Words words)
{
    stop();
    // P is in milliseconds and S in seconds, so P500 and S0.5 both wait half a second; the last
    // one on the line counts.
    double seconds = 0;
    for (const Word &word : words) {
        if (word.letter == 'P')
            seconds = word.value / 1000;
        else if (word.letter == 'S')
            seconds = word.value;
    }
    // An infinite or undefined wait would spoil the clock for everything after it.
    if (seconds > 0 && std::isfinite(seconds))
        planner.wait(seconds);
}

void TimeModel::setTarget(Words words, bool nozzle, bool waits)
{
    HeaterIndex which = nozzle ? (tool == 1 ? nozzle1 : nozzle0) : bed;
    bool given = false;
    bool bothWays = false;
    double target = 0;
    for (const Word &word : words) {
        if (word.letter == 'T' && nozzle)
            which = word.value == 1 ? nozzle1 : nozzle0;
        else if (word.letter == 'S' || word.letter == 'R') {
            target = word.value;
            given = true;
            bothWays = word.letter == 'R';
        }
    }
    if (!given || !std::isfinite(target))
        return;
    // Without a wait the printer moves on, and earlier moves may still be held with no start time
    // yet. The target is therefore queued under the number of moves planned before it: after 5
    // moves it carries 5 and takes effect when the sixth starts.
    if (!waits) {
        pendingTargets.push_back({movesPlanned, which, target});
        return;
    }
    // Sends out the held moves and applies the queued targets first, so the heater's ramp is up to
    // date before the new target replaces it.
    stop();
    heaters[which].setTarget(planner.clock(), target);
    const double wait = heaters[which].secondsToTarget(planner.clock(), bothWays);
    planner.wait(wait);
    waitedForHeaters += wait;
}

void TimeModel::setLimits(int code, Words words)
{
    for (const Word &word : words) {
        const char letter = word.letter;
        const double value = word.value;
        if (!std::isfinite(value) || value < 0)
            continue;
        const int axis = axisOf(letter);
        if (code == 205) {
            // A jerk of 0 is accepted, unlike the limits below.
            if (axis >= 0)
                current.jerk[axis] = value;
            continue;
        }
        // A maximum feedrate of 0 would give a move no speed and an endless duration.
        if (value == 0)
            continue;
        if (code == 201 && axis >= 0)
            current.maxAcceleration[axis] = value;
        else if (code == 203 && axis >= 0)
            current.maxFeedrate[axis] = value;
        else if (code == 204 && letter == 'P')
            current.printAcceleration = value;
        else if (code == 204 && letter == 'R')
            current.retractAcceleration = value;
        else if (code == 204 && letter == 'T')
            current.travelAcceleration = value;
        else if (code == 204 && letter == 'S')
            current.printAcceleration = current.travelAcceleration = value;
    }
}

void TimeModel::changeTool(int newTool, qint64 offset)
{
    // Held moves belong to the old tool, and moveTimed() reads the tool as they go out, so they
    // must leave before it changes.
    stop();
    tool = newTool;
    changes.push_back({offset, planner.clock(), newTool});
}

void TimeModel::noteProgress(qint64 offset, size_t length)
{
    if (tooManyProgressLines || length >= CommandReader::keptLineLength) // a line cut short is none of a slicer's
        return;
    // The line after the 1024th empties the list, and from then on none are noted.
    tooManyProgressLines = progress.size() == maxProgressLines;
    if (tooManyProgressLines)
        progress = {};
    else
        progress.push_back({offset, qint64(length) + 1});
}

void TimeModel::stop()
{
    planner.stop();
    // The largest number matches whatever is queued, including targets set after the last planned
    // move; they start from the moment of rest.
    applyTargetChanges(std::numeric_limits<quint64>::max(), planner.clock());
}

void TimeModel::applyTargetChanges(quint64 beforeMove, double time)
{
    // Targets are queued with rising move numbers, so looking at the front is enough, and several
    // set before the same move are applied in file order.
    while (!pendingTargets.empty() && pendingTargets.front().beforeMove <= beforeMove) {
        const TargetChange &change = pendingTargets.front();
        heaters[change.heater].setTarget(time, change.target);
        pendingTargets.pop_front();
    }
}

void TimeModel::moveTimed(qint64 offset, double z, bool extrudes, double start)
{
    // The counter's old value is this move's number from 0, matching what setTarget() queued.
    // Targets due now are set before the temperature is read.
    applyTargetChanges(movesTimed++, start);
    marks.note(offset, start);
    if (extrudes && extrusionWatch && (tool == 0 || tool == 1))
        extrusionWatch(offset, tool, heaters[tool].temperatureAt(start));
    // Travel lifts do not count, nor does a return to a lower Z: extruding at 0.2, 0.4, 0.2 and
    // 0.6 opens three layers. The flag lets the first extrusion open one at whatever height it
    // has.
    if (extrudes && (!anyLayer || z > topZ)) {
        layerTimes.push_back({z, start, 0});
        topZ = z;
        anyLayer = true;
    }
}
