#include "core/rules/firstpassrules.h"

#include "core/reading/blocklinereader.h"
#include "core/reading/movelabels.h"
#include "core/record/conversioninputs.h"
#include "core/reading/gcodeline.h"
#include "core/rules/gcodetexts.h"
#include "core/rules/headerwriter.h"
#include "core/output/gcodewriter.h"
#include "core/job/progressstep.h"

#include <algorithm>
#include <cstring>
#include <functional>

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

// What the move rule needs of a move line too long to be held besides its command, found in
// one pass over its pieces: where the command ends (the first ';') and the comment begins
// (after the last one), and the comment's labels.
struct MoveShape
{
    qint64 length = 0;
    qint64 commandEnd = -1;
    qint64 commentBegin = 0; // a line without ';' is its own comment
    LabelScan labels;

    void take(std::string_view piece)
    {
        const size_t lastSemicolon = piece.rfind(';');
        if (lastSemicolon != std::string_view::npos) {
            if (commandEnd < 0)
                commandEnd = length + qint64(piece.find(';'));
            length += qint64(lastSemicolon) + 1;
            piece.remove_prefix(lastSemicolon + 1);
            commentBegin = length;
            labels.clear();
        }
        labels.take(piece);
        length += qint64(piece.size());
    }
};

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

// A source line as the rules take it: whole, or the start of a line too long to be held, whose
// further pieces come from the reader.
class FirstPassRules::SourceLine
{
public:
    SourceLine(const LineBlock::Line &line, BlockLineReader *rest)
        : line(line)
        , rest(line.goesOn ? rest : nullptr)
    {
    }

    // The line, or as much of it as is held: enough to tell which rule takes it.
    std::string_view start() const { return line.text; }
    // Each piece in turn, the start first; false on a read error.
    template <class Take>
    bool eachPiece(Take take)
    {
        take(line.text);
        return !rest || rest->eachPiece(take);
    }
    bool passOver()
    {
        return !rest || rest->eachPiece([](std::string_view) {});
    }
    bool copyTo(GcodeWriter &out)
    {
        const bool read = eachPiece([&out](std::string_view piece) { out.write(piece); });
        out.put('\n');
        return read;
    }
    // Just past the line's end; for a line that goes on, once its pieces have been read.
    qint64 endOffset() const { return rest ? rest->offsetAfter() : line.endOffset; }

    const LineBlock::Line &line;
    BlockLineReader *const rest;
};

bool FirstPassRules::translate(const LineBlock::Line &source, Output &to, BlockLineReader *rest)
{
    if (!started)
        writeStart(to);
    SourceLine line(source, rest);
    const std::string_view start = line.start();
    if (gcodeline::startsWith(start, gcodetext::endOfPrime))
        return false;
    if (skipped < job.skiplines) {
        ++skipped; // the slicer's own start block
        return line.passOver();
    }
    GcodeWriter &out = to.out;
    if (gcodeline::startsWith(start, gcodetext::comment))
        return line.copyTo(out);
    if (gcodeline::startsWith(start, gcodetext::move))
        return translateMove(line, to); // a move never ends the pass
    if (gcodeline::startsWith(start, gcodetext::toolChange))
        return translateToolChange(line, to);
    if (gcodeline::startsWith(start, gcodetext::extruderReset)) {
        body.extruderReset(out);
        return line.passOver();
    }
    const bool read = line.copyTo(out);
    to.step(line.endOffset());
    return read && !gcodeline::startsWith(start, gcodetext::lastProgress);
}

bool FirstPassRules::translateBlock(const LineBlock &block, Output &to, BlockLineReader *rest)
{
    for (size_t i = 0; i < block.lineCount(); ++i) {
        const LineBlock::Line line = block.line(i);
        // Most lines are plain moves of the body, which no test of translate() before the move
        // rule takes: straight to the rule.
        if (line.move && started && skipped >= job.skiplines) {
            to.step(line.endOffset);
            body.move(line.text, line.move, to.out);
        } else if (!translate(line, to, rest)) {
            return false;
        }
    }
    return true;
}

// A line too long to be held is read twice more: once for its shape, then its command, for
// the rule, which reads it as often as it needs, and its comment, copied.
bool FirstPassRules::translateMove(SourceLine &line, Output &to)
{
    GcodeWriter &out = to.out;
    if (!line.rest) {
        to.step(line.endOffset());
        body.move(line.start(), line.line.move, out);
        return true;
    }
    MoveShape shape;
    if (!line.eachPiece([&shape](std::string_view piece) { shape.take(piece); }))
        return false;
    to.step(line.endOffset());
    BlockLineReader &reader = *line.rest;
    const qint64 lineStart = line.line.endOffset - qint64(line.start().size());
    const qint64 commandLength = shape.commandEnd < 0 ? shape.length : shape.commandEnd;
    // In stretches, so a reading that needs only the command's start stops soon.
    const BodyTranslator::CommandPieces command = [&reader, lineStart, commandLength](
                                                      const std::function<bool(std::string_view)> &take) {
        bool more = true;
        for (qint64 done = 0; more && done < commandLength; done += BlockLineReader::heldLineLimit) {
            const qint64 size = std::min(BlockLineReader::heldLineLimit, commandLength - done);
            const auto give = [&more, &take](std::string_view piece) { more = more && take(piece); };
            if (!reader.readAgain(lineStart + done, size, give))
                return false;
        }
        return true;
    };
    if (!body.moveCommand(command, shape.labels.labels(), out))
        return false;
    out.put(';');
    if (!reader.readAgain(lineStart + shape.commentBegin, shape.length - shape.commentBegin,
                          [&out](std::string_view piece) { out.write(piece); }))
        return false;
    out.put('\n');
    return true;
}

// What a tool change leaves starts with a line feed: no other rule takes it.
bool FirstPassRules::translateToolChange(SourceLine &line, Output &to)
{
    GcodeWriter &out = to.out;
    body.toolChange(out);
    bool read;
    if (numbers.toolChangesKeepTool) {
        const auto write = [&out](std::string_view piece) { out.write(piece); };
        toolLine.reset(gcodetext::toolChange, "\n");
        read = line.eachPiece([this, &write](std::string_view piece) { toolLine.take(piece, write); });
        toolLine.finish(write);
    } else {
        out.write(gcodetext::defaultTool);
        read = line.passOver();
    }
    out.put('\n');
    to.step(line.endOffset());
    return read;
}

void FirstPassRules::setState(const State &state)
{
    body.setState(state.body);
    started = state.started;
    skipped = state.skipped;
}

void FirstPassRules::writeStart(Output &to)
{
    writeModelStart(job, to.front, to.out, conversionTime);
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
