#include "core/timing/timemodel.h"

#include "core/numbers/eightdigits.h"
#include "core/numbers/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A line's words come first; what a longer line holds beyond this is a comment.
constexpr size_t keptLineLength = 4096;
// A few times the 101 of a slicer's percentages.
constexpr size_t maxProgressLines = 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number as Marlin reads it: an optional sign, digits and a point. Up to fifteen digits make
// an exact double, and one division by an exact power of ten rounds as a full parse does.
const char *readNumberSlowly(const char *p, const char *end, double &value)
{
    const char *start = p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (isDigit(*p)) {
            digits = digits * 10 + std::uint64_t(*p - '0');
            ++count;
            decimals += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (count == 0) {
        value = 0;
        return p;
    }
    if (count <= numbertext::maxExactDigits) {
        value = double(digits) / numbertext::exactPowersOfTen[decimals];
    } else {
        const char *from = start + (*start == '-' || *start == '+');
        std::from_chars(from, p, value);
    }
    if (negative)
        value = -value;
    return p;
}

// The usual shape (up to seven digits, a point and up to seven more) eight bytes at a time,
// where sixteen bytes can be read; the same value as readNumberSlowly.
const char *readNumber(const char *p, const char *end, const char *readable, double &value)
{
    const bool negative = p < end && *p == '-';
    const char *q = p + negative;
    if (readable - q < 17)
        return readNumberSlowly(p, end, value);
    const std::uint64_t head = eightdigits::load(q);
    const int whole = eightdigits::leadingDigits(head);
    if (whole == 8)
        return readNumberSlowly(p, end, value);
    std::uint64_t digits = whole > 0 ? eightdigits::value(head, whole) : 0;
    int decimals = 0;
    q += whole;
    if (*q == '.') {
        const std::uint64_t tail = eightdigits::load(q + 1);
        decimals = eightdigits::leadingDigits(tail);
        if (decimals == 8)
            return readNumberSlowly(p, end, value);
        if (decimals > 0)
            digits = digits * eightdigits::powersOfTen[decimals] + eightdigits::value(tail, decimals);
        q += 1 + decimals;
    }
    if (whole + decimals == 0)
        return readNumberSlowly(p, end, value);
    if (q > end) // digits of the comment after the words
        return readNumberSlowly(p, end, value);
    value = double(digits) / numbertext::exactPowersOfTen[decimals];
    if (negative)
        value = -value;
    return q;
}

// The words of a line after its command, up to its comment: each letter with the number after
// it. The bytes up to `readable` may be read beyond the words.
template <typename Visit>
void forEachWord(std::string_view words, const char *readable, Visit visit)
{
    const char *p = words.data();
    const char *const end = p + words.size();
    while (p < end) {
        const char letter = *p++;
        if (letter < 'A' || letter > 'Z')
            continue;
        double value = 0;
        p = readNumber(p, end, readable, value);
        visit(letter, value);
    }
}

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
{
}

void TimeModel::read(std::string_view bytes)
{
    while (!bytes.empty()) {
        const void *found = std::memchr(bytes.data(), '\n', bytes.size());
        const size_t length = found ? size_t(static_cast<const char *>(found) - bytes.data()) : bytes.size();
        const std::string_view piece = bytes.substr(0, length);
        if (!found) {
            if (!skippingRest)
                partLine.append(piece.substr(0, keptLineLength - std::min(keptLineLength, partLine.size())));
            skippingRest = partLine.size() >= keptLineLength;
            fed += qint64(length);
            return;
        }
        const qint64 lineStart = fed - qint64(partLine.size());
        if (partLine.empty() && !skippingRest) {
            readable = bytes.data() + bytes.size();
            readLine(piece.substr(0, keptLineLength), fed);
        } else {
            if (!skippingRest)
                partLine.append(piece.substr(0, keptLineLength - std::min(keptLineLength, partLine.size())));
            readable = partLine.data() + partLine.size();
            readLine(partLine, lineStart);
            partLine.clear();
        }
        skippingRest = false;
        fed += qint64(length) + 1;
        bytes.remove_prefix(length + 1);
    }
}

void TimeModel::finish()
{
    if (!partLine.empty()) {
        readable = partLine.data() + partLine.size();
        readLine(partLine, fed - qint64(partLine.size()));
    }
    partLine.clear();
    stop();
    for (size_t i = 0; i < layerTimes.size(); ++i) {
        const double end = i + 1 < layerTimes.size() ? layerTimes[i + 1].start : printSeconds();
        layerTimes[i].seconds = end - layerTimes[i].start;
    }
}

void TimeModel::readLine(std::string_view line, qint64 offset)
{
    const size_t length = line.size();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return;
    line.remove_prefix(first);
    line = line.substr(0, line.find(';'));
    const char command = line[0];
    if (command != 'G' && command != 'M' && command != 'T')
        return;
    size_t p = 1;
    int code = 0;
    while (p < line.size() && isDigit(line[p]) && code < 100000)
        code = code * 10 + (line[p++] - '0');
    if (p == 1)
        return;
    const std::string_view words = line.substr(p);
    if (command == 'T') {
        changeTool(code, offset);
        return;
    }
    if (command == 'G') {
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
            relativeMoves = relativeExtrusion = code == 91;
            break;
        case 92:
            setPositions(words);
            break;
        default:
            break;
        }
        return;
    }
    switch (code) {
    case 73:
        noteProgress(offset, length);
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

void TimeModel::move(std::string_view words, qint64 offset)
{
    double target[PrinterLimits::axisCount];
    std::copy(position, position + PrinterLimits::axisCount, target);
    forEachWord(words, readable, [&](char letter, double value) {
        const int axis = axisOf(letter);
        if (axis >= 0) {
            const bool relative = axis == PrinterLimits::E ? relativeExtrusion : relativeMoves;
            target[axis] = relative ? position[axis] + value : value;
        } else if (letter == 'F' && value > 0) {
            feedrate = value / 60;
        }
    });
    MotionPlanner::Move next;
    for (int axis = 0; axis < PrinterLimits::axisCount; ++axis)
        next.delta[axis] = target[axis] - position[axis];
    std::copy(target, target + PrinterLimits::axisCount, position);
    if (tool == 0 || tool == 1)
        filament[tool] += next.delta[PrinterLimits::E];
    next.feedrate = feedrate;
    next.offset = offset;
    next.z = target[PrinterLimits::Z];
    if (planner.add(next, current))
        ++movesPlanned;
}

void TimeModel::setPositions(std::string_view words)
{
    forEachWord(words, readable, [&](char letter, double value) {
        const int axis = axisOf(letter);
        if (axis >= 0)
            position[axis] = value;
    });
}

void TimeModel::home(std::string_view words)
{
    stop();
    bool named = false;
    forEachWord(words, readable, [&](char letter, double) {
        const int axis = axisOf(letter);
        if (axis >= 0 && axis != PrinterLimits::E) {
            position[axis] = 0;
            named = true;
        }
    });
    if (!named)
        position[PrinterLimits::X] = position[PrinterLimits::Y] = position[PrinterLimits::Z] = 0;
}

void TimeModel::dwell(std::string_view words)
{
    stop();
    double seconds = 0;
    forEachWord(words, readable, [&](char letter, double value) {
        if (letter == 'P')
            seconds = value / 1000;
        else if (letter == 'S')
            seconds = value;
    });
    if (seconds > 0 && std::isfinite(seconds))
        planner.wait(seconds);
}

void TimeModel::setTarget(std::string_view words, bool nozzle, bool waits)
{
    HeaterIndex which = nozzle ? (tool == 1 ? nozzle1 : nozzle0) : bed;
    bool given = false;
    bool bothWays = false;
    double target = 0;
    forEachWord(words, readable, [&](char letter, double value) {
        if (letter == 'T' && nozzle)
            which = value == 1 ? nozzle1 : nozzle0;
        else if (letter == 'S' || letter == 'R') {
            target = value;
            given = true;
            bothWays = letter == 'R';
        }
    });
    if (!given || !std::isfinite(target))
        return;
    if (!waits) {
        pendingTargets.push_back({movesPlanned, which, target});
        return;
    }
    stop();
    heaters[which].setTarget(planner.clock(), target);
    const double wait = heaters[which].secondsToTarget(planner.clock(), bothWays);
    planner.wait(wait);
    waitedForHeaters += wait;
}

void TimeModel::setLimits(int code, std::string_view words)
{
    forEachWord(words, readable, [&](char letter, double value) {
        if (!std::isfinite(value) || value < 0)
            return;
        const int axis = axisOf(letter);
        if (code == 205) {
            if (axis >= 0)
                current.jerk[axis] = value;
            return;
        }
        if (value == 0)
            return;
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
    });
}

void TimeModel::changeTool(int newTool, qint64 offset)
{
    stop();
    tool = newTool;
    changes.push_back({offset, planner.clock(), newTool});
}

void TimeModel::noteProgress(qint64 offset, size_t length)
{
    if (tooManyProgressLines || length >= keptLineLength) // a line cut short is none of a slicer's
        return;
    tooManyProgressLines = progress.size() == maxProgressLines;
    if (tooManyProgressLines)
        progress = {};
    else
        progress.push_back({offset, qint64(length) + 1});
}

void TimeModel::stop()
{
    planner.stop();
    applyTargetChanges(std::numeric_limits<quint64>::max(), planner.clock());
}

void TimeModel::applyTargetChanges(quint64 beforeMove, double time)
{
    while (!pendingTargets.empty() && pendingTargets.front().beforeMove <= beforeMove) {
        const TargetChange &change = pendingTargets.front();
        heaters[change.heater].setTarget(time, change.target);
        pendingTargets.pop_front();
    }
}

void TimeModel::moveTimed(const MotionPlanner::Move &move, double start, double)
{
    applyTargetChanges(movesTimed++, start);
    marks.note(move.offset, start);
    const bool extrudes = move.delta[PrinterLimits::E] > 0
                          && (move.delta[PrinterLimits::X] != 0 || move.delta[PrinterLimits::Y] != 0
                              || move.delta[PrinterLimits::Z] != 0);
    if (extrudes && extrusionWatch && (tool == 0 || tool == 1))
        extrusionWatch(move.offset, tool, heaters[tool].temperatureAt(start));
    if (extrudes && (!anyLayer || move.z > topZ)) {
        layerTimes.push_back({move.z, start, 0});
        topZ = move.z;
        anyLayer = true;
    }
}
