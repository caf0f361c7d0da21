#include "preview/pathtracer.h"

#include "preview/linewords.h"

PathTracer::PathTracer(const MachineState &start, bool startKnown, qint64 bodyStart, PathSink *sink)
    : current(start)
    , sink(sink)
    , bodyStart(bodyStart)
    , drawing(startKnown)
    , xSet(startKnown)
    , ySet(startKnown)
    , zSet(startKnown)
    , eSet(startKnown)
{
    if (!startKnown)
        current.tool = MachineState::startTool;
}

void PathTracer::line(std::string_view text, qint64 offset)
{
    if (drawing && settleOffset < 0)
        settleOffset = offset;
    const LineWords words = LineWords::read(text);
    switch (words.kind) {
    case LineWords::Kind::Move:
        move(words, offset);
        break;
    case LineWords::Kind::SetPosition:
        // Only E is followed: the converted files shift nothing else.
        if (words.hasE) {
            current.e = words.e;
            eSet = true;
        }
        break;
    case LineWords::Kind::AbsoluteMoves: current.relativeMoves = false; break;
    case LineWords::Kind::RelativeMoves: current.relativeMoves = true; break;
    case LineWords::Kind::AbsoluteExtrusion:
        // From an E this stretch does not know, the next absolute E would count wrong.
        if (drawing && !eSet)
            lostTrack = true;
        current.relativeExtrusion = false;
        break;
    case LineWords::Kind::RelativeExtrusion: current.relativeExtrusion = true; break;
    case LineWords::Kind::Tool:
        if (drawing && words.tool != current.tool) {
            if (current.tool == MachineState::startTool) {
                firstTool = words.tool;
            } else {
                ++changes;
                if (sink)
                    sink->toolChange(words.tool, QPointF(current.x, current.y));
            }
        }
        current.tool = words.tool;
        break;
    case LineWords::Kind::EndOfModel: endMarker = offset; break;
    case LineWords::Kind::Other: break;
    }
    // Settled: from the next line on every move can be drawn as the printer makes it.
    if (!drawing && xSet && ySet && (eSet || current.relativeExtrusion))
        drawing = true;
}

void PathTracer::move(const LineWords &words, qint64 offset)
{
    const MachineState before = current;
    const bool relative = current.relativeMoves;
    const double x = words.hasX ? (relative ? current.x + words.x : words.x) : current.x;
    const double y = words.hasY ? (relative ? current.y + words.y : words.y) : current.y;
    if (words.hasZ) {
        current.z = relative ? current.z + words.z : words.z;
        zSet = zSet || !relative;
    }
    double pushedNow = 0;
    if (words.hasE) {
        pushedNow = current.relativeExtrusion ? words.e : words.e - current.e;
        current.e = current.relativeExtrusion ? current.e + words.e : words.e;
        eSet = eSet || !current.relativeExtrusion;
    }
    if (drawing && pushedNow != 0)
        filamentsteps::add(pushed[current.tool], filamentsteps::of(pushedNow));
    if (drawing && sink && (x != current.x || y != current.y)) {
        if (pushedNow > 0)
            sink->extrude(current.tool, QPointF(current.x, current.y), QPointF(x, y));
        else
            sink->travel(QPointF(current.x, current.y), QPointF(x, y));
    } else if (drawing && sink && pushedNow != 0) {
        sink->inPlace(QPointF(x, y), pushedNow);
    }
    if (drawing && pushedNow > 0 && offset >= bodyStart)
        noteLayer(offset, before);
    current.x = x;
    current.y = y;
    xSet = xSet || (words.hasX && !relative);
    ySet = ySet || (words.hasY && !relative);
}

// A layer starts where the model first extrudes above everything extruded before. The start
// of a stretch may lie above what the stretch itself extrudes later, so every rise over what
// this stretch knows is kept; the caller drops what the stretches before it already topped.
void PathTracer::noteLayer(qint64 offset, const MachineState &before)
{
    LayerStart layer{offset, current.z, !zSet, before};
    if (!zSet) {
        if (startZLayerNoted)
            return;
        startZLayerNoted = true;
    } else if (topKnown && current.z <= topZ) {
        return;
    } else {
        topKnown = true;
        topZ = current.z;
    }
    if (layerStarts.size() >= maxLayers) {
        tooManyLayers = true;
        return;
    }
    layerStarts.push_back(layer);
}
