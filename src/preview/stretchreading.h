#pragma once

#include "preview/machinestate.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

class PreviewLayout;
struct PreviewProgress;

// What drawing one stretch of a file found out.
struct Stretch
{
    qint64 begin = 0;
    qint64 end = 0;
    QImage codes;
    QRect touched;
    MachineState assumed; // the state it was started with: all of it when known, else the modes
    MachineState last;    // its state at its end
    bool startKnown = false;
    bool settled = false;
    qint64 settledAt = 0;
    bool zKnown = false;
    qint64 filament[3] = {0, 0, 0};
    qint64 toolChanges = 0;
    int firstToolChosen = -1;
    std::vector<LayerStart> layers;
    bool layersOverflowed = false;
    qint64 endOfModel = -1;
    bool readFailed = false;
};

// What the stretches are read for.
struct StretchJob
{
    QString path;
    const PreviewLayout &layout;
    qint64 bodyStart;
    bool withTravel;
    PreviewProgress *progress; // may be null
};

// Reads [stretch.begin, stretch.end) and draws it into stretch.codes, a blank code image.
void traceStretch(const StretchJob &job, Stretch &stretch);

// Splits [begin, end) of the file into stretches at line starts and draws them side by side
// on threads of their own: the first from `start`, which is known, the others from the modes of
// `guess`. `count` 0: as many as the cores and the code images' memory allow.
std::vector<Stretch> traceStretches(const StretchJob &job, qint64 begin, qint64 end, const MachineState &start,
                                    const MachineState &guess, int count);
