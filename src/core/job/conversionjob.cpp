/*
 * Converts one source into a G-code output, then adds what can be worked out only from the whole
 * print. During the pass the body runs from FirstPass through a GcodeWriter, and through
 * TimedOutput when `timed` is set, into FrontBehindOutput, while the front collects in memory.
 * After that the TimeModel is finished, and its times serve the temperature plan and the
 * remaining-time lines. finish() is given the front, the final extent and these insertions
 * together. A failure on the way returns early, so finished() is reached only on success.
 */
#include "core/job/conversionjob.h"

#include "core/reading/blocklinereader.h"
#include "core/job/conversionprogress.h"
#include "core/platform/cpucount.h"
#include "core/passes/firstpass.h"
#include "core/output/gcodewriter.h"
#include "core/record/jobnumbers.h"
#include "core/reading/likelyextent.h"
#include "core/rules/headerwriter.h"
#include "core/rules/modelextent.h"
#include "core/job/progresscodes.h"
#include "core/job/progressstep.h"
#include "core/output/frontbehindoutput.h"
#include "core/output/outputpath.h"
#include "core/output/partialsave.h"
#include "core/output/samefile.h"
#include "core/passes/placeholderfill.h"
#include "core/platform/platformfiles.h"
#include "core/job/worklock.h"
#include "core/output/lineinsertions.h"
#include "core/temperatures/planlines.h"
#include "core/temperatures/standbymode.h"
#include "core/timing/remainingtime.h"
#include "core/timing/timedoutput.h"
#include "core/timing/timemodel.h"

#include <QBuffer>
#include <QFile>

#include <optional>

namespace {

// The front goes to memory, so larger blocks would save no disk writes.
constexpr int frontBlockSize = 4096;

// The pass, with the output's front sized from the extent of what is written so far and of
// the samples when the first body bytes go out.
FirstPass::Outcome runPass(FirstPass &pass, BlockLineReader &reader, FrontBehindOutput &output, GcodeWriter &frontOut,
                           GcodeWriter &out, const QByteArray &front, const ModelExtent &likely)
{
    // Called while body bytes are on their way to `output`, when extent() may still lack later
    // moves; the samples in `likely` widen the guess. Only the length of the result is returned.
    output.sizeFrontWith([&] {
        frontOut.flush();
        ModelExtent guess = pass.extent();
        widen(guess, likely);
        return qint64(PlaceholderFill(guess).filled(std::string_view(front.constData(), size_t(front.size()))).size());
    });
    FirstPass::Outcome outcome = pass.run(reader);
    // A failed first flush skips the second, and either failure turns Complete into WriteFailed.
    // The other outcomes pass through with nothing more flushed.
    if (outcome == FirstPass::Outcome::Complete && !(frontOut.flush() && out.flush()))
        outcome = FirstPass::Outcome::WriteFailed;
    // Must follow the flushes, since a short body may send its first bytes only there.
    output.sizeFrontWith(nullptr);
    return outcome;
}

} // namespace

ConversionJob::ConversionJob(const ConversionInputs &inputs, ConversionProgress &progress,
                             std::chrono::milliseconds unjudgedLockWait, bool timed)
    : inputs(inputs)
    , progress(progress)
    , unjudgedLockWait(unjudgedLockWait)
    , timed(timed)
{
}

void ConversionJob::run(quint8 &accelstate)
{
    const QString olderWorkPath = olderWorkFilePath();
    // The tests below run in order, so an empty name is turned away before isSameFile() or
    // openRegularFile() is called with it.
    QFile source;
    // An older version's work file as the source: it may be written while it is read. The file
    // opened here is the one converted, whatever takes its name meanwhile.
    if (inputs.inputfile.isEmpty() || isSameFile(inputs.inputfile, olderWorkPath)
        || !platformfiles::openRegularFile(source, inputs.inputfile)) {
        progress.report(ProgressCode::SourceUnreadable);
        return;
    }

    // Declared before `output`, so this object outlives it on return.
    WorkLock workLock(lockFilePath());
    if (!olderWorkPath.isEmpty() && !workLock.take(progress, unjudgedLockWait))
        return;
    const QString outputPath = outputPathFor(inputs.inputfile);
    progress.writingTo(outputPath);
    // Only while no other conversion can be writing them.
    if (workLock.isHeld())
        removeLeftoversOf(outputPath);
    FrontBehindOutput output(outputPath, inputs.inputfile);
    if (!output.create()) {
        progress.cannotWrite(outputPath, output.errorString());
        return;
    }
    const JobNumbers numbers(inputs);
    const ModelExtent likely = likelyExtent(source, numbers.halfWidth, numbers.halfDepth);
    const qint64 sourceSize = source.size();
    progress.passStarted(sourceSize);

    QByteArray front;
    QBuffer frontBuffer(&front);
    frontBuffer.open(QIODevice::WriteOnly);
    ModelExtent extent;
    ConversionResult result;
    FirstPass::Outcome outcome;
    // Kept outside the block below: TimedOutput is handed it for the pass, and the plan needs it
    // afterwards.
    TimeModel model(inputs.heaterrates);
    const int cpus = usableCpuCount();
    qint64 endingOffset = 0;
    {
        GcodeWriter frontOut(frontBuffer, frontBlockSize);
        // Stays empty when `timed` is false. It is declared before `out`, which holds a reference
        // to it and so has to be destroyed first.
        std::optional<TimedOutput> timedOutput;
        if (timed)
            timedOutput.emplace(output, model, cpus > 1);
        // The cast makes QIODevice the common type of both branches; two different device classes
        // would give the conditional none.
        GcodeWriter out(timed ? static_cast<QIODevice &>(*timedOutput) : output);
        ProgressStep step(progress, sourceSize);
        BlockLineReader reader(source, BlockLineReader::defaultBlockSize, BlockLineReader::heldLineLimit);
        FirstPass pass(inputs, accelstate, frontOut, out, step, cpus);
        outcome = runPass(pass, reader, output, frontOut, out, front, likely);
        extent = pass.extent();
        result.sourceEndedEarly = pass.sourceEndedEarly();
        endingOffset = pass.endingOffset();
        result.extent = extent;
    }
    source.close();
    if (outcome == FirstPass::Outcome::ReadFailed) {
        progress.report(ProgressCode::SourceUnreadable);
        return;
    }
    if (outcome == FirstPass::Outcome::WriteFailed) {
        progress.cannotWrite(outputPath, output.errorString());
        return;
    }
    // Comes after the block, when TimedOutput is already destroyed, and before the print time and
    // timeline are taken from the model.
    model.finish();
    result.printtime = model.printTime();
    // The display's lines go in once the plan has changed the times, and before its lines at
    // the same places: the first one before the start the plan may write again.
    Timeline lineTimes = inputs.remainingtime ? model.timeline() : Timeline();
    LineInsertions planned;
    // Without a standby temperature there is no plan: `planned` stays empty and the times stay as
    // the model gave them.
    if (const std::optional<int> standby = standbymode::standbyTemperature(inputs))
    {
        result.plan = planTemperatures(inputs, *standby, {model, endingOffset, output.bodyStart()}, planned,
                                       result.printtime, lineTimes);
        // Appended to the byte array directly, as the front's writer is gone by now. The size
        // measured in runPass() did not include these comments.
        front += planComments(*result.plan);
    }
    LineInsertions insertions;
    if (inputs.remainingtime) {
        insertions = remainingTimeLines(lineTimes, result.printtime.printSeconds);
        leaveOutProgressLines(model.progressLines(), modelStartLines(inputs).size(), endingOffset, insertions);
    }
    insertions.add(planned);
    // The first pass is reported done only here, with the plan and the insertions ready.
    progress.passDone();
    progress.report(ProgressCode::SecondPass);

    progress.passStarted(output.writtenSize());
    // The front still has its placeholders here; the extent beside it is the one the completed
    // pass ended with, not the guess that sized the front.
    if (!output.finish(std::string_view(front.constData(), size_t(front.size())), extent, insertions)) {
        progress.cannotWrite(outputPath, output.errorString());
        return;
    }
    progress.passDone();
    progress.finished(result);
}
