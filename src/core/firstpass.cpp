/*
 * Translates a slicer's G-code into the printer's program one line at a time. run() takes lines
 * from a ReadAhead, writes the start before the first of them, and passes each to translate(),
 * whose false ends the loop; writeEnding() then closes the program. translateBlock() applies the
 * same rules to a ready block, with setState() placing the pass where the block begins, and leaves
 * the ending and the check for failed writes to its caller.
 */
#include "core/firstpass.h"

#include "core/blocklinereader.h"
#include "core/conversioninputs.h"
#include "core/gcodetexts.h"
#include "core/gcodewriter.h"
#include "core/gcodeline.h"
#include "core/progressstep.h"
#include "core/readahead.h"

namespace {
constexpr float endLiftHeight = 5;
constexpr int heightDecimals = 3;
} // namespace

FirstPass::FirstPass(const ConversionInputs &job, quint8 &accelstate, GcodeWriter &front, GcodeWriter &out,
                     ProgressStep &progress)
    : job(job)
    , front(front)
    , out(out)
    , progress(progress)
    , numbers(job)
    , body(numbers, accelstate)
{
}

FirstPass::Outcome FirstPass::run(BlockLineReader &source)
{
    bool sourceEnded = false; // not the rules: only then can a read error concern the pass
    {
        // Its scope closes before source.failed() is asked, so reading ahead is over by then.
        ReadAhead lines(source);
        ReadAhead::Line line;
        for (;;) {
            if (!lines.next(line)) {
                sourceEnded = true;
                break;
            }
            // Waiting for a first line means that a source failing before it gets no start
            // written.
            if (!started)
                writeStart();
            if (!translate(line))
                break;
            if (out.failed())
                return Outcome::WriteFailed;
        }
    }
    // When a marker ended the pass, an error met further on in the source does not matter.
    if (sourceEnded && source.failed())
        return Outcome::ReadFailed;
    endedEarly = sourceEnded;
    writeEnding();
    return out.failed() ? Outcome::WriteFailed : Outcome::Complete;
}

bool FirstPass::translate(const LineBlock::Line &source)
{
    std::string_view line = source.text;
    // Tested before the skipping, so this marker ends the pass even among the first `skiplines`
    // lines, and it is not written.
    if (gcodeline::startsWith(line, gcodetext::endOfPrime))
        return false;
    if (skipped < job.skiplines) {
        ++skipped; // the slicer's own start block
        return true;
    }
    if (gcodeline::startsWith(line, gcodetext::comment)) {
        out.writeLine(line);
        return true;
    }
    // Before the tool change: what a tool change leaves starts with a line feed, never a move.
    if (gcodeline::startsWith(line, gcodetext::move)) {
        step(source.endOffset);
        body.move(line, source.move, out); // a move never ends the pass
        return true;
    }
    if (gcodeline::startsWith(line, gcodetext::toolChange))
        line = body.toolChange(line, out);
    if (gcodeline::startsWith(line, gcodetext::extruderReset)) {
        body.extruderReset(out);
        return true;
    }
    step(source.endOffset);
    out.writeLine(line);
    // Unlike the end-of-prime marker, this last line is written before it ends the pass.
    return !gcodeline::startsWith(line, gcodetext::lastProgress);
}

bool FirstPass::translateBlock(const LineBlock &block)
{
    for (size_t i = 0; i < block.lineCount(); ++i) {
        if (!started)
            writeStart();
        if (!translate(block.line(i)))
            return false;
    }
    return true;
}

// `skipped` has to carry over: with `skiplines` at 5 and a first block of 3 lines, the next block
// still drops 2. `started` keeps the header from being written twice.
void FirstPass::setState(const State &state)
{
    body.setState(state.body);
    started = state.started;
    skipped = state.skipped;
}

void FirstPass::writeStart()
{
    job.writeHeader(front, out);
    if (heatedForPrinting(job.e0temp))
        job.primeT0(out);
    if (heatedForPrinting(job.e1temp))
        job.primeT1(out);
    out.writeLine(gcodetext::startingModel);
    started = true;
}

void FirstPass::writeEnding()
{
    // The lift is counted from the last Z of the body: 12.5 gives 17.500.
    out.write(gcodetext::endLift);
    out.writeFixed(body.lastZ() + endLiftHeight, heightDecimals);
    out.put('\n');
    out.writeLine(gcodetext::endingModel);
    out.writeText(job.endgcode);
}
