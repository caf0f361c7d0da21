#pragma once

#include <QtGlobal>

class ConversionProgress;

// Code 1 of the first pass, throttled to steps of more than a tenth of a percent and never
// sent from 98 percent on, so even a huge source sends at most about a thousand.
class ProgressStep
{
public:
    ProgressStep(ConversionProgress &progress, qint64 filesize);

    // `offset`: the source offset just past the line about to be written.
    void step(qint64 offset)
    {
        // Most lines are well below the next step: one comparison spares them the division.
        if (offset >= nextCheck)
            check(offset);
    }

private:
    void check(qint64 offset);
    void findNextCheck();

    ConversionProgress &progress;
    const qint64 filesize;
    float lastPercent = 0;
    qint64 nextCheck = 0; // below it no offset can make a step
};
