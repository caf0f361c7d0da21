#pragma once

#include "core/timing/commandreader.h"
#include "core/timing/heater.h"
#include "core/timing/motionplanner.h"
#include "core/timing/printerlimits.h"
#include "core/timing/printtime.h"
#include "core/timing/timeline.h"

#include <QtGlobal>

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

// How long a Marlin printer takes for a G-code file, fed its bytes in order as they are
// written. It reads what the printer acts on: G0/G1 (XYZ absolute or relative with G90/G91,
// E as the last of G90/G91/M82/M83 says, F modal from 1500 mm/min), G92, G4 (P ms, S s), G28,
// M400, T<n>, M104/M109 (T word, else the selected nozzle; S, or R to wait both ways),
// M140/M190, and the limits of M201/M203/M204/M205; anything else takes no time. The planner
// comes to rest at G4, M400, G28, M109, M190 and a tool change; M104 and M140 change a target
// on the way, when the moves before them are done. Lines are known by their offsets in the bytes
// fed, so whoever inserts lines later can say where.
class TimeModel : public CommandReader::Sink, private MotionPlanner::Sink
{
public:
    // A tool change line, when it happens (the planner is at rest there).
    struct ToolChange
    {
        qint64 offset;
        double seconds;
        int tool;
    };
    enum HeaterIndex { nozzle0, nozzle1, bed, heaterCount };
    // A line of the display's progress (M73), whole, its line feed included.
    struct ProgressLine
    {
        qint64 offset;
        qint64 length;
    };

    explicit TimeModel(const HeaterRates &rates = {});

    // The next bytes of the file, any number of lines or pieces of them.
    void read(std::string_view bytes);
    // The end of the file: a last line without a line feed counts, the planner comes to rest.
    void finish();
    // The file's commands in order, from a reader of its own (read() reads them itself); the
    // bytes it reads are the offsets' bytes.
    void take(CommandReader::Batch &batch) override;

    // All three after finish().
    double printSeconds() const { return planner.clock(); }
    double heatingSeconds() const { return waitedForHeaters; }
    double movesSeconds() const { return printSeconds() - heatingSeconds(); }
    const std::vector<LayerTime> &layers() const { return layerTimes; }
    PrintTime printTime() const { return {printSeconds(), heatingSeconds(), layerTimes, {filament[0], filament[1]}}; }
    const Timeline &timeline() const { return marks; }
    const std::vector<ToolChange> &toolChanges() const { return changes; }
    // None when there are more than a slicer writes, one a percent.
    const std::vector<ProgressLine> &progressLines() const { return progress; }
    // The targets as the end of the file leaves them, and the rates they move at.
    const Heater &heater(HeaterIndex which) const { return heaters[which]; }
    const PrinterLimits &limits() const { return current; }
    // Told of each move that extrudes as it starts: its line, its nozzle and that nozzle's
    // temperature then. Set before the first read().
    using ExtrusionWatch = std::function<void(qint64 offset, int tool, double temperature)>;
    void watchExtrusions(ExtrusionWatch watch) { extrusionWatch = std::move(watch); }

private:
    // A target change that waits for the moves before it.
    struct TargetChange
    {
        quint64 beforeMove;
        HeaterIndex heater;
        double target;
    };

    using Words = CommandReader::Words;
    using Word = CommandReader::Word;

    void act(const CommandReader::Command &command, Words words);
    void move(Words words, qint64 offset);
    void setPositions(Words words);
    void home(Words words);
    void dwell(Words words);
    void setTarget(Words words, bool nozzle, bool waits);
    void setLimits(int code, Words words);
    void changeTool(int tool, qint64 offset);
    void noteProgress(qint64 offset, size_t length);
    void stop();
    void applyTargetChanges(quint64 beforeMove, double time);
    void moveTimed(qint64 offset, double z, bool extrudes, double start) override;

    MotionPlanner planner;
    PrinterLimits current;
    Heater heaters[heaterCount];
    std::deque<TargetChange> pendingTargets;
    double position[PrinterLimits::axisCount] = {};
    double feedrateAsked = 1500; // mm/min, as the last F word says
    double feedrate = feedrateAsked / 60;
    bool relativeMoves = false;
    bool relativeExtrusion = false;
    int tool = 0;
    quint64 movesPlanned = 0;
    quint64 movesTimed = 0;
    double waitedForHeaters = 0;
    double filament[2] = {0, 0}; // of T0 and T1
    double topZ = 0;
    bool anyLayer = false;
    std::vector<LayerTime> layerTimes;
    std::vector<ToolChange> changes;
    std::vector<ProgressLine> progress;
    bool tooManyProgressLines = false;
    Timeline marks;
    CommandReader reader;
    ExtrusionWatch extrusionWatch;
};
