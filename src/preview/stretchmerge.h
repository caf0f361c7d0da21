#pragma once

#include "preview/stretchreading.h"

#include <functional>

// Lays stretches over one code image in file order, filling in what each did not know from
// the one before it. A stretch whose start differs from what it assumed, or that never
// settled, is drawn again from its known start; so is the head of each settled stretch.
class StretchMerge
{
public:
    // `merged`: a blank code image; `start`: the exact state where the first stretch begins.
    StretchMerge(const StretchJob &job, const MachineState &start, QImage &merged);

    void add(Stretch &stretch);

    // After each stretch: where the next begins, the exact state there, and what is merged.
    using AfterStretch = std::function<void(qint64 offset, const MachineState &state, const QImage &merged)>;
    void setAfterStretch(AfterStretch call) { afterStretch = std::move(call); }

    // Net filament of T0 and T1, in filamentsteps.
    const qint64 *filament() const { return pushed; }
    qint64 toolChanges() const { return changes; }
    // With their states exact.
    const std::vector<LayerStart> &layers() const { return layerStarts; }
    bool layersOverflowed() const { return overflowed; }
    qint64 endOfModel() const { return endMarker; }
    bool failed() const { return readFailed; }

private:
    void redraw(qint64 begin, qint64 end);
    void take(const Stretch &stretch, int startTool, double startZ);

    const StretchJob &job;
    QImage &merged;
    AfterStretch afterStretch;
    QImage scratch;
    MachineState exact; // at the start of the next stretch
    qint64 pushed[2] = {0, 0};
    qint64 changes = 0;
    std::vector<LayerStart> layerStarts;
    bool topKnown = false;
    double topZ = 0;
    bool overflowed = false;
    qint64 endMarker = -1;
    bool readFailed = false;
};
