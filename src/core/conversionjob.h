#pragma once

#include "core/conversioninputs.h"

#include <QtGlobal>

class ConversionProgress;

// One conversion of a job's inputs, from the source to the output beside it, told to
// `progress` as it goes. It works on its own copy of the inputs and on nothing global.
class ConversionJob
{
public:
    ConversionJob(const ConversionInputs &inputs, ConversionProgress &progress);

    // `accelstate` carries over from one job to the next: read, and moved on.
    void run(quint8 &accelstate);

private:
    const ConversionInputs inputs;
    ConversionProgress &progress;
};
