/*
 * Turns a job's reports into fields of the job record and a signal of the global `mythread`. A
 * report that carries data stores it before a signal goes out, so a receiver finds it in place.
 * passStarted has to come before reachedPosition and passDone, as both send the size it kept.
 */
#include "core/job/recordprogress.h"

#include "core/record/converter.h"
#include "core/job/mythread.h"
#include "core/job/progresscodes.h"

RecordProgress::RecordProgress(Converter &record)
    : record(record)
{
}

void RecordProgress::passStarted(qint64 size)
{
    passSize = size;
    send(ProgressCode::PassStarted, 0, size);
}

void RecordProgress::reachedPosition(qint64 offset)
{
    send(ProgressCode::Position, offset, passSize);
}

void RecordProgress::passDone()
{
    send(ProgressCode::PassDone, passSize, passSize);
}

// Stored before the code goes out, so whoever handles it reads this job's result.
void RecordProgress::finished(const ConversionResult &result)
{
    record.result = result;
    send(ProgressCode::Finished, 0, 0);
}

void RecordProgress::cannotWrite(const QString &path, const QString &reason)
{
    // Sets just these two fields, while finished replaces the whole result.
    record.result.unwrittenFile = path;
    record.result.writeError = reason;
    send(ProgressCode::CannotWrite, 0, 0);
}

void RecordProgress::writingTo(const QString &path)
{
    record.outputfile = path;
}

void RecordProgress::report(ProgressCode code)
{
    send(code, 0, 0);
}

void RecordProgress::send(ProgressCode code, qint64 position, qint64 size)
{
    emit mythread.pleaseUpdateOutput(int(code), position, size);
}
