#include "core/conversionjob.h"

#include "core/blocklinereader.h"
#include "core/configfolder.h"
#include "core/conversionprogress.h"
#include "core/firstpass.h"
#include "core/gcodetexts.h"
#include "core/gcodewriter.h"
#include "core/modelextent.h"
#include "core/progresscodes.h"
#include "core/progressstep.h"
#include "core/samefile.h"
#include "core/secondpass.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>

namespace {

// Empty when there is no configuration folder: then the work file cannot be created.
QString workFilePath()
{
    const QString folder = configFolderPath();
    return folder.isEmpty() ? QString() : folder + QLatin1String(gcodetext::workFileName);
}

// "ZV_" + the name, in the source's folder (the current folder for a bare name).
QString outputPathFor(const QString &source)
{
    const int nameStart = source.lastIndexOf(QLatin1Char('/')) + 1;
    return source.left(nameStart) + QLatin1String(gcodetext::outputPrefix) + source.mid(nameStart);
}

// One job at a time uses the work file, whichever program instance runs it: a lock held by
// a live process makes this job say that it waits, then wait. A lock that cannot be made at
// all (no configuration folder) is left to the work file's own open to report.
void waitForWorkFile(QLockFile &lock, ConversionProgress &progress)
{
    lock.setStaleLockTime(0); // a long conversion is not stale; the lock of a dead process is
    if (lock.tryLock(0) || lock.error() != QLockFile::LockFailedError)
        return;
    progress.report(ProgressCode::WaitingForWorkFile);
    lock.lock();
}

} // namespace

ConversionJob::ConversionJob(const ConversionInputs &inputs, ConversionProgress &progress)
    : inputs(inputs)
    , progress(progress)
{
}

void ConversionJob::run(quint8 &accelstate)
{
    const QString workPath = workFilePath();
    QFile source(inputs.inputfile);
    // The work file as its own source would be truncated before it is read.
    if (inputs.inputfile.isEmpty() || isSameFile(inputs.inputfile, workPath)
        || !source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        progress.report(ProgressCode::SourceUnreadable);
        return;
    }

    progress.writingTo(workPath);
    // Held until the second pass has read the work file.
    QLockFile workLock(workPath + QLatin1String(gcodetext::workLockSuffix));
    if (!workPath.isEmpty())
        waitForWorkFile(workLock, progress);
    QFile work(workPath);
    if (!work.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        progress.report(ProgressCode::CannotWrite);
        return;
    }
    const qint64 sourceSize = source.size();
    progress.passStarted(sourceSize);

    ModelExtent extent;
    ConversionResult result;
    FirstPass::Outcome outcome;
    {
        GcodeWriter out(work);
        ProgressStep step(progress, sourceSize);
        FirstPass pass(inputs, accelstate, out, step);
        BlockLineReader reader(source);
        outcome = pass.run(reader);
        if (outcome == FirstPass::Outcome::Complete && !out.flush())
            outcome = FirstPass::Outcome::WriteFailed;
        extent = pass.extent();
        result.sourceEndedEarly = pass.sourceEndedEarly();
        result.extent = extent;
    }
    work.close(); // reports a failed close through error()
    if (outcome == FirstPass::Outcome::Complete && work.error() != QFileDevice::NoError)
        outcome = FirstPass::Outcome::WriteFailed;
    source.close();
    if (outcome == FirstPass::Outcome::ReadFailed) {
        progress.report(ProgressCode::SourceUnreadable);
        return;
    }
    if (outcome == FirstPass::Outcome::WriteFailed) {
        progress.report(ProgressCode::CannotWrite);
        return;
    }
    progress.passDone();
    progress.report(ProgressCode::SecondPass);

    QFile workIn(workPath);
    if (!workIn.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        progress.report(ProgressCode::CannotWrite);
        return;
    }
    const QString outputPath = outputPathFor(inputs.inputfile);
    progress.writingTo(outputPath);
    // Committed only when complete, so a failed pass leaves an earlier output untouched.
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        progress.report(ProgressCode::CannotWrite);
        return;
    }
    progress.passStarted(workIn.size());

    bool copied;
    {
        GcodeWriter out(output);
        BlockLineReader reader(workIn);
        copied = SecondPass(extent).copy(reader, out) && out.flush();
    }
    workIn.close();
    if (!copied || !output.commit()) {
        progress.report(ProgressCode::CannotWrite);
        return;
    }
    progress.passDone();
    progress.finished(result);
}
