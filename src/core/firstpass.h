#pragma once

#include "core/bodytranslator.h"
#include "core/jobnumbers.h"
#include "core/lineblock.h"
#include "core/progressstep.h"

#include <QtGlobal>

#include <string_view>
#include <vector>

class BlockLineReader;
struct ConversionInputs;
class GcodeWriter;

// The first pass: the source, line by line, into the complete program: the header's front
// (down to the extent placeholders) into `front`; the rest of the header, Start block and
// priming before the first line, the translated body up to the slicer's end marker, then the
// Z lift and the End block into `out`.
class FirstPass
{
public:
    enum class Outcome { Complete, ReadFailed, WriteFailed };
    // Where the rules stand between two lines.
    struct State
    {
        BodyTranslator::State body;
        bool started = false;
        quint32 skipped = 0;
    };

    // Moves `accelstate` on, which carries over from one job to the next.
    FirstPass(const ConversionInputs &job, quint8 &accelstate, GcodeWriter &front, GcodeWriter &out,
              ProgressStep &progress);

    // The whole pass, with the source read ahead on a thread of its own.
    Outcome run(BlockLineReader &source);
    const JobNumbers &jobNumbers() const { return numbers; }

    // For a pass run in blocks: the lines of one block from the current state; false when the
    // pass ends in it, at its end marker. Then the Z lift and End block close the pass.
    bool translateBlock(const LineBlock &block);
    void writeEnding();
    State state() const { return {body.state(), started, skipped}; }
    void setState(const State &state);
    // The offsets of the progress steps go into `steps`, to be taken later in order.
    void recordStepsIn(std::vector<qint64> *steps) { recordedSteps = steps; }
    void setMoveTextWanted(bool wanted) { body.setMoveTextWanted(wanted); }
    const ModelExtent &extent() const { return body.extent(); }
    // The source ran out before the print's end line (or the prime's end) ended the pass.
    bool sourceEndedEarly() const { return endedEarly; }

private:
    // One source line; false when the pass ends with it.
    bool translate(const LineBlock::Line &source);
    void writeStart();
    void step(qint64 offset)
    {
        if (recordedSteps)
            recordedSteps->push_back(offset);
        else
            progress.step(offset);
    }

    const ConversionInputs &job;
    GcodeWriter &front;
    GcodeWriter &out;
    ProgressStep &progress;
    const JobNumbers numbers;
    BodyTranslator body;
    bool started = false;
    bool endedEarly = false;
    quint32 skipped = 0;
    std::vector<qint64> *recordedSteps = nullptr;
};
