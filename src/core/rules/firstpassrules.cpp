#include "core/rules/firstpassrules.h"

#include "core/record/conversioninputs.h"
#include "core/reading/gcodeline.h"
#include "core/rules/gcodetexts.h"
#include "core/rules/headerwriter.h"
#include "core/rules/priming.h"
#include "core/output/gcodewriter.h"
#include "core/job/progressstep.h"

#include <cstring>

namespace {

constexpr float endLiftHeight = 5;
constexpr int heightDecimals = 3;

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameRange(const AxisRange &a, const AxisRange &b)
{
    return sameBits(a.minimum, b.minimum) && sameBits(a.maximum, b.maximum);
}

} // namespace

bool FirstPassRules::State::operator==(const State &other) const
{
    const BodyTranslator::Position &x = body.position;
    const BodyTranslator::Position &y = other.body.position;
    const FanSwitch::State &f = body.fans;
    const FanSwitch::State &g = other.body.fans;
    return started == other.started && skipped == other.skipped && sameRange(x.extent.x, y.extent.x)
           && sameRange(x.extent.y, y.extent.y) && sameRange(x.extent.z, y.extent.z)
           && sameBits(x.currentA, y.currentA) && sameBits(x.currentB, y.currentB)
           && sameBits(x.referenceA, y.referenceA) && sameBits(x.referenceB, y.referenceB)
           && sameBits(x.currentZ, y.currentZ) && f.heightFanOn == g.heightFanOn && f.bridgeFanOn == g.bridgeFanOn
           && sameBits(f.bridgeZ, g.bridgeZ) && body.accelstate == other.body.accelstate;
}

void FirstPassRules::Output::step(qint64 offset)
{
    if (steps)
        steps->push_back(offset);
    else if (progress)
        progress->step(offset);
}

FirstPassRules::FirstPassRules(const ConversionInputs &job, quint8 accelstate, const QString &conversionTime)
    : job(job)
    , conversionTime(conversionTime)
    , numbers(job)
    , accelstate(accelstate)
    , body(numbers, this->accelstate)
{
}

bool FirstPassRules::translate(const LineBlock::Line &source, Output &to)
{
    if (!started)
        writeStart(to);
    std::string_view line = source.text;
    if (gcodeline::startsWith(line, gcodetext::endOfPrime))
        return false;
    if (skipped < job.skiplines) {
        ++skipped; // the slicer's own start block
        return true;
    }
    GcodeWriter &out = to.out;
    if (gcodeline::startsWith(line, gcodetext::comment)) {
        out.writeLine(line);
        return true;
    }
    // Before the tool change: what a tool change leaves starts with a line feed, never a move.
    if (gcodeline::startsWith(line, gcodetext::move)) {
        to.step(source.endOffset);
        body.move(line, source.move, out); // a move never ends the pass
        return true;
    }
    if (gcodeline::startsWith(line, gcodetext::toolChange))
        line = body.toolChange(line, out);
    if (gcodeline::startsWith(line, gcodetext::extruderReset)) {
        body.extruderReset(out);
        return true;
    }
    to.step(source.endOffset);
    out.writeLine(line);
    return !gcodeline::startsWith(line, gcodetext::lastProgress);
}

bool FirstPassRules::translateBlock(const LineBlock &block, Output &to, BlockLineReader *rest)
{
    for (size_t i = 0; i < block.lineCount(); ++i) {
        const LineBlock::Line line = block.line(i);
        if (!(line.goesOn ? translateLong(line, *rest, to) : translate(line, to)))
            return false;
    }
    return true;
}

void FirstPassRules::setState(const State &state)
{
    body.setState(state.body);
    started = state.started;
    skipped = state.skipped;
}

void FirstPassRules::writeStart(Output &to)
{
    writeHeader(job, to.front, to.out, conversionTime);
    if (heatedForPrinting(job.e0temp))
        primeT0(job, to.out);
    if (heatedForPrinting(job.e1temp))
        primeT1(job, to.out);
    to.out.writeLine(gcodetext::startingModel);
    started = true;
}

void FirstPassRules::writeEnding(GcodeWriter &out) const
{
    out.write(gcodetext::endLift);
    out.writeFixed(body.lastZ() + endLiftHeight, heightDecimals);
    out.put('\n');
    out.writeLine(gcodetext::endingModel);
    out.writeText(job.endgcode);
}
