/*
 * Joins stretches that were traced apart into one image and one set of totals. The member exact
 * carries the machine's state from the end of one stretch to the start of the next, so add must be
 * called in file order. It lays a stretch's own image over the merged one or has redraw trace the
 * bytes again, and both ways end in take, which sums up the figures.
 */
#include "preview/stretchmerge.h"

#include "preview/pathimage.h"
#include "preview/pathtracer.h"

StretchMerge::StretchMerge(const StretchJob &job, const MachineState &start, QImage &merged)
    : job(job)
    , merged(merged)
    , scratch(PathImage::blank(job.layout))
    , exact(start)
{
}

void StretchMerge::add(Stretch &stretch)
{
    if (!stretch.startKnown && (!stretch.settled || !stretch.assumed.sameModes(exact))) {
        redraw(stretch.begin, stretch.end);
        if (afterStretch)
            afterStretch(stretch.end, exact, merged);
        return;
    }
    // This also moves exact on to settledAt, so the tool and height below must be read after it.
    if (!stretch.startKnown)
        redraw(stretch.begin, stretch.settledAt);
    const int startTool = exact.tool;
    const double startZ = exact.z;
    PathImage::layOver(stretch.codes, stretch.touched, merged, startTool);
    take(stretch, startTool, startZ);

    MachineState next = stretch.last;
    // The placeholder is still there when the stretch chose no tool, so the earlier one stays in
    // use.
    if (next.tool == MachineState::startTool)
        next.tool = startTool;
    if (!stretch.zKnown)
        next.z = startZ;
    exact = next;
    if (afterStretch)
        afterStretch(stretch.end, exact, merged);
}

// Draws [begin, end) from the exact state of its start.
void StretchMerge::redraw(qint64 begin, qint64 end)
{
    if (begin >= end)
        return;
    Stretch part;
    part.begin = begin;
    part.end = end;
    part.assumed = exact;
    part.startKnown = true;
    std::swap(part.codes, scratch);
    // Without progress, bytes that are read a second time are not counted again.
    const StretchJob quiet{job.path, job.layout, job.bodyStart, job.withTravel, nullptr};
    traceStretch(quiet, part);
    PathImage::layOver(part.codes, part.touched, merged, exact.tool);
    // Blanks what was drawn, so that scratch can serve the next redraw without a new image.
    PathImage::clear(part.codes, part.touched);
    std::swap(part.codes, scratch);
    // Needs the state at the start of the part, so it comes before exact moves on.
    take(part, exact.tool, exact.z);
    exact = part.last;
}

void StretchMerge::take(const Stretch &stretch, int startTool, double startZ)
{
    readFailed = readFailed || stretch.readFailed;
    filamentsteps::add(pushed[0], stretch.filament[0]);
    filamentsteps::add(pushed[1], stretch.filament[1]);
    filamentsteps::add(pushed[startTool == 1 ? 1 : 0], stretch.filament[MachineState::startTool]);
    // The first choice is a change only if it differs from the tool in use: with 2 counted changes
    // and T1 chosen first, the sum grows by 3 after T0 but by 2 after T1.
    changes += stretch.toolChanges + (stretch.firstToolChosen >= 0 && stretch.firstToolChosen != startTool ? 1 : 0);
    // A layer only where the model rises above all that came before.
    for (LayerStart layer : stretch.layers) {
        if (layer.zFromStart) {
            layer.z = startZ;
            layer.before.z = startZ;
        }
        if (layer.before.tool == MachineState::startTool)
            layer.before.tool = startTool;
        // After layers at 0.2 and 0.4, another at 0.4 is dropped and one at 0.6 is kept.
        if (topKnown && layer.z <= topZ)
            continue;
        topKnown = true;
        topZ = layer.z;
        if (layerStarts.size() < PathTracer::maxLayers)
            layerStarts.push_back(layer);
        else
            overflowed = true;
    }
    overflowed = overflowed || stretch.layersOverflowed;
    if (stretch.endOfModel >= 0)
        endMarker = stretch.endOfModel;
}
