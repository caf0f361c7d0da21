#pragma once

#include "core/record/conversioninputs.h"

#include <QtGlobal>
#include <chrono>

class ConversionProgress;

// One conversion of a job's inputs, from the source to the output beside it, told to
// `progress` as it goes. It works on its own copy of the inputs and on nothing global.
// `unjudgedLockWait`: how long it waits for a lock of another conversion that cannot be
// judged (see WorkLock) before it gives up. The printer's time model reads the output as it is
// written unless `timed` is false, which only the benchmark asks for, to see what the model costs.
class ConversionJob
{
public:
    ConversionJob(const ConversionInputs &inputs, ConversionProgress &progress,
                  std::chrono::milliseconds unjudgedLockWait, bool timed = true);

    // `accelstate` carries over from one job to the next: read, and moved on.
    void run(quint8 &accelstate);

private:
    const ConversionInputs inputs;
    ConversionProgress &progress;
    const std::chrono::milliseconds unjudgedLockWait;
    const bool timed;
};
