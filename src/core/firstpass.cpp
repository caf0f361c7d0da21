#include "core/firstpass.h"

#include "core/blocklinereader.h"
#include "core/converter.h"
#include "core/gcodetexts.h"
#include "core/gcodewriter.h"
#include "core/gcodeline.h"
#include "core/progressstep.h"

namespace {
constexpr float endLiftHeight = 5;
constexpr int heightDecimals = 3;
} // namespace

FirstPass::FirstPass(Converter &record, GcodeWriter &out, ProgressStep &progress)
    : record(record)
    , out(out)
    , progress(progress)
    , numbers(record.job)
    , body(numbers, record.accelstate)
{
}

FirstPass::Outcome FirstPass::run(BlockLineReader &source)
{
    std::string_view run;
    bool reading = true;
    while (reading && source.nextRun(run)) {
        const char *runStart = run.data();
        while (reading && !run.empty()) {
            std::string_view line = BlockLineReader::takeLine(run);
            if (!started) {
                // The file's first line: what the text stream would drop, then the frame.
                if (gcodeline::startsWith(line, gcodetext::byteOrderMark))
                    line.remove_prefix(gcodetext::byteOrderMark.size());
                writeStart();
            }
            reading = translate(line, source.runOffset() + (run.data() - runStart));
        }
        if (out.failed())
            return Outcome::WriteFailed;
    }
    if (source.failed())
        return Outcome::ReadFailed;
    writeEnding();
    return out.failed() ? Outcome::WriteFailed : Outcome::Complete;
}

bool FirstPass::translate(std::string_view line, qint64 endOffset)
{
    if (gcodeline::startsWith(line, gcodetext::endOfPrime))
        return false;
    if (skipped < record.job.skiplines) {
        ++skipped; // the slicer's own start block
        return true;
    }
    if (gcodeline::startsWith(line, gcodetext::comment)) {
        out.writeLine(line);
        return true;
    }
    // Before the tool change: what a tool change leaves starts with a line feed, never a move.
    if (gcodeline::startsWith(line, gcodetext::move)) {
        progress.step(endOffset);
        body.move(line, out); // a move never ends the pass
        return true;
    }
    if (gcodeline::startsWith(line, gcodetext::toolChange))
        line = body.toolChange(line, out);
    if (gcodeline::startsWith(line, gcodetext::extruderReset)) {
        body.extruderReset(out);
        return true;
    }
    progress.step(endOffset);
    out.writeLine(line);
    return !gcodeline::startsWith(line, gcodetext::lastProgress);
}

void FirstPass::writeStart()
{
    record.writeHeader(out);
    if (heatedForPrinting(record.job.e0temp))
        record.primeT0(out);
    if (heatedForPrinting(record.job.e1temp))
        record.primeT1(out);
    out.writeLine(gcodetext::startingModel);
    started = true;
}

void FirstPass::writeEnding()
{
    out.write(gcodetext::endLift);
    out.writeFixed(body.lastZ() + endLiftHeight, heightDecimals);
    out.put('\n');
    out.writeLine(gcodetext::endingModel);
    out.writeText(record.job.endgcode);
}
