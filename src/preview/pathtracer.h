#pragma once

#include "preview/machinestate.h"

#include <QPointF>

#include <string_view>
#include <vector>

// Takes the extruding moves of a picture, in file order.
class PathSink
{
public:
    virtual ~PathSink() = default;
    // A straight extrusion from `from` to `to` (plate millimetres) by `tool` (0, 1 or
    // MachineState::startTool).
    virtual void extrude(int tool, QPointF from, QPointF to) = 0;
    // A move of the head that pushes no filament.
    virtual void travel(QPointF, QPointF) {}
    // Another tool selected, where the head stands.
    virtual void toolChange(int, QPointF) {}
    // Filament pushed (a restart) or pulled back (a retraction, `mm` below 0) without moving.
    virtual void inPlace(QPointF, double) {}
};

// Follows a stretch of a converted file line by line as the printer would: where the head is,
// which tool is selected, how much filament each tool takes from the spool (net), where each layer starts.
//
// A stretch that starts in the middle of the file does not know the state it starts in. Until
// its own lines have set X, Y and E it only follows them ("unsettled"); from then on it draws,
// and what it still does not know (the tool, Z) it takes as "the start's", which the caller
// fills in once the stretch before it is done. Drawn from the settling point on, such a
// stretch gives exactly what a tracer that knew the start would give.
class PathTracer
{
public:
    // A tracer that knows where it starts draws from its first line.
    PathTracer(const MachineState &start, bool startKnown, qint64 bodyStart, PathSink *sink);

    // One line without its line end, starting at `offset` in the file.
    void line(std::string_view text, qint64 offset);

    // Settled, and not lost again: a stretch that is not must be drawn again from its start.
    bool settled() const { return drawing && !lostTrack; }
    // Offset of the first line drawn (valid once settled).
    qint64 settledAt() const { return settleOffset; }
    const MachineState &state() const { return current; }
    bool zKnown() const { return zSet; }
    // Net filament of T0, T1 and the start's tool, in filamentsteps.
    const qint64 *filament() const { return pushed; }
    const std::vector<LayerStart> &layers() const { return layerStarts; }
    // Tool changes drawn from a known tool on; and the first tool that a stretch which did not
    // know its start's tool selected (-1 for none), which is a change where it differs from it.
    qint64 toolChanges() const { return changes; }
    int firstToolChosen() const { return firstTool; }
    bool layersOverflowed() const { return tooManyLayers; }
    // Offset of the last "; Ending model codes" line, -1 if none.
    qint64 endOfModel() const { return endMarker; }

    // More layer starts than this in one stretch are not kept (no real print has them).
    static constexpr size_t maxLayers = 1 << 16;

private:
    void move(const struct LineWords &words, qint64 offset);
    void noteLayer(qint64 offset, const MachineState &before);

    MachineState current;
    PathSink *sink;
    qint64 bodyStart;
    bool drawing;
    bool xSet, ySet, zSet, eSet;
    bool lostTrack = false;
    qint64 settleOffset = -1;
    qint64 pushed[3] = {0, 0, 0};
    qint64 changes = 0;
    int firstTool = -1;
    std::vector<LayerStart> layerStarts;
    bool tooManyLayers = false;
    bool topKnown = false;
    bool startZLayerNoted = false;
    double topZ = 0;
    qint64 endMarker = -1;
};
