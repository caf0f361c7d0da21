#pragma once

#include "core/job/progresscodes.h"
#include "core/record/conversionresult.h"

#include <QString>
#include <QtGlobal>

// Where a conversion reports to, in the order of its progress codes. The job holds no global:
// the window's and the command line's way in is RecordProgress, tests may bring their own.
class ConversionProgress
{
public:
    virtual ~ConversionProgress() = default;

    // Code 0: a pass begins over `size` bytes.
    virtual void passStarted(qint64 size) = 0;
    // Code 1: the first pass has come to `offset` in the source.
    virtual void reachedPosition(qint64 offset) = 0;
    // Code 7: the pass that started last has ended.
    virtual void passDone() = 0;
    // Code 2: the output is complete; `result` is what the job found out on the way.
    virtual void finished(const ConversionResult &result) = 0;
    // Code 3: `path` could not be created, written or read back, for the system's `reason`.
    virtual void cannotWrite(const QString &path, const QString &reason) = 0;
    // The file the job writes now; told before any code that names it.
    virtual void writingTo(const QString &path) = 0;
    // Every other code.
    virtual void report(ProgressCode code) = 0;
};
