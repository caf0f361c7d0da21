/*
 * Converts one source into an output file while reading the source through once. run() opens the
 * source, takes the lock, creates the output and lets runPass() drive a FirstPass, which sends the
 * body to the output and the front, placeholders still in it, to a byte array in memory. finish()
 * then gets that front with the extent the pass ended with. A step that fails returns at once, so
 * finished() is reached only when the whole sequence succeeds.
 */
#include "core/conversionjob.h"

#include "core/blocklinereader.h"
#include "core/conversionprogress.h"
#include "core/cpucount.h"
#include "core/firstpass.h"
#include "core/gcodewriter.h"
#include "core/jobnumbers.h"
#include "core/likelyextent.h"
#include "core/modelextent.h"
#include "core/progresscodes.h"
#include "core/progressstep.h"
#include "core/onepassoutput.h"
#include "core/outputpath.h"
#include "core/partialsave.h"
#include "core/samefile.h"
#include "core/secondpass.h"
#include "core/worklock.h"

#include <QBuffer>
#include <QFile>

namespace {

constexpr int frontBlockSize = 4096;

// The pass, with the output's front sized from the extent of what is written so far and of
// the samples when the first body bytes go out.
FirstPass::Outcome runPass(FirstPass &pass, BlockLineReader &reader, OnePassOutput &output, GcodeWriter &frontOut,
                           GcodeWriter &out, const QByteArray &front, const ModelExtent &likely)
{
    // Runs in the middle of pass.run(), or in out.flush() below when the body is smaller than that
    // writer's 1 MiB block. Only the length of the filled front is used; its text is dropped.
    output.sizeFrontWith([&] {
        // The writer may still hold part of the front; without this flush that part would be
        // missing from `front` and the size would come out too small.
        frontOut.flush();
        ModelExtent guess = pass.extent();
        widen(guess, likely);
        return qint64(SecondPass(guess).filled(std::string_view(front.constData(), size_t(front.size()))).size());
    });
    FirstPass::Outcome outcome = pass.run(reader);
    // GcodeWriter does not flush when it is destroyed, so the last buffered bytes leave it here. A
    // full disk may show up only now, which is why a Complete pass can still become WriteFailed.
    if (outcome == FirstPass::Outcome::Complete && !(frontOut.flush() && out.flush()))
        outcome = FirstPass::Outcome::WriteFailed;
    // The lambda refers to the pass and the front's writer, which are gone before `output` is.
    output.sizeFrontWith(nullptr);
    return outcome;
}

} // namespace

ConversionJob::ConversionJob(const ConversionInputs &inputs, ConversionProgress &progress,
                             std::chrono::milliseconds unjudgedLockWait)
    : inputs(inputs)
    , progress(progress)
    , unjudgedLockWait(unjudgedLockWait)
{
}

void ConversionJob::run(quint8 &accelstate)
{
    const QString workPath = workFilePath();
    QFile source(inputs.inputfile);
    // An older version's work file as the source: it may be written while it is read.
    if (inputs.inputfile.isEmpty() || isSameFile(inputs.inputfile, workPath)
        || !source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        progress.report(ProgressCode::SourceUnreadable);
        return;
    }

    WorkLock workLock(workLockPath());
    // With an empty work path the lock is not tried and the conversion goes on, so isHeld() has to
    // be asked below.
    if (!workPath.isEmpty() && !workLock.take(progress, unjudgedLockWait))
        return;
    const QString outputPath = outputPathFor(inputs.inputfile);
    progress.writingTo(outputPath);
    // Only while no other conversion can be writing them.
    if (workLock.isHeld())
        removeLeftoversOf(outputPath);
    OnePassOutput output(outputPath, inputs.inputfile);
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
    {
        // This block ends the pass, the reader and the writers before the source is closed; what
        // later steps need is copied out first.
        GcodeWriter frontOut(frontBuffer, frontBlockSize);
        GcodeWriter out(output);
        ProgressStep step(progress, sourceSize);
        BlockLineReader reader(source, BlockLineReader::defaultBlockSize, BlockLineReader::heldLineLimit);
        FirstPass pass(inputs, accelstate, frontOut, out, step, usableCpuCount());
        outcome = runPass(pass, reader, output, frontOut, out, front, likely);
        extent = pass.extent();
        result.sourceEndedEarly = pass.sourceEndedEarly();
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
    progress.passDone();
    progress.report(ProgressCode::SecondPass);

    progress.passStarted(output.writtenSize());
    if (!output.finish(std::string_view(front.constData(), size_t(front.size())), extent)) {
        progress.cannotWrite(outputPath, output.errorString());
        return;
    }
    progress.passDone();
    progress.finished(result);
}
