#pragma once

#include <QtGlobal>

#include <atomic>

// Code 1 of the first pass, throttled to steps of more than a tenth of a percent and never
// sent from 98 percent on, so even a huge source sends at most about a thousand.
class ProgressStep
{
public:
    ProgressStep(std::atomic<qint64> &fileposition, qint64 filesize);

    // `offset`: the source offset just past the line about to be written.
    void step(qint64 offset);

private:
    std::atomic<qint64> &fileposition;
    const qint64 filesize;
    float lastPercent = 0;
};
