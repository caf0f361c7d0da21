/*
 * Draws the cold moves over an existing code image by reading again just the parts of the file
 * that hold them. draw() walks the runs in file order, starts a PathTracer from the state of the
 * layer a run lies in, and feeds it lines; the tracer calls ColdSink, which picks out the
 * extrusions within a run. Both sides share sink.offset, which must hold the line's offset before
 * the tracer gets the line.
 */
#include "preview/colddrawing.h"

#include "preview/pathimage.h"
#include "preview/pathtracer.h"
#include "preview/stretchlines.h"

#include <algorithm>
#include <optional>

namespace {

using Run = ColdMoves::Run;

// Draws the extrusions that lie in a run, passing over the others.
class ColdSink : public PathSink
{
public:
    ColdSink(PathImage &image, const std::vector<Run> &runs, std::vector<Run>::const_iterator next, qint64 begin,
             ColdDrawing &drawing)
        : image(image), runs(runs), next(next), begin(begin), drawing(drawing)
    {
    }

    void extrude(int tool, QPointF from, QPointF to) override
    {
        // Offsets rise from line to line, so a run once passed is never needed again and the
        // search goes forward only.
        while (next != runs.end() && next->last < offset)
            ++next;
        // Lines before begin are traced for the printer's state alone: of a run from 100 to 300
        // with begin at 200, the moves from 200 on are drawn.
        if (offset < begin || next == runs.end() || offset < next->first || tool != next->tool)
            return;
        image.extrudeAs(movecolours::Cold, from, to);
        if (marked != next) {
            drawing.starts.push_back(from);
            marked = next;
        }
        ++drawing.moves;
    }

    qint64 offset = 0; // of the line being read

private:
    PathImage &image;
    const std::vector<Run> &runs;
    std::vector<Run>::const_iterator next; // the first run not yet passed
    std::vector<Run>::const_iterator marked = runs.end();
    qint64 begin;
    ColdDrawing &drawing;
};

} // namespace

ColdDrawing ColdDrawing::draw(const QString &path, const PreviewLayout &layout, qint64 bodyStart,
                              const std::vector<LayerStart> &layers, const std::vector<Run> &runs, qint64 begin,
                              qint64 end, QImage &codes)
{
    ColdDrawing drawing;
    auto run = std::lower_bound(runs.begin(), runs.end(), begin, [](const Run &r, qint64 at) { return r.last < at; });
    if (run == runs.end() || run->first >= end || layers.empty())
        return drawing;
    PathImage image(layout, codes);
    ColdSink sink(image, runs, run, begin, drawing);
    std::optional<StretchLines> lines;
    std::optional<PathTracer> tracer;
    qint64 traced = -1; // the last line read
    for (; run != runs.end() && run->first < end; ++run) {
        if (run->last <= traced)
            continue; // drawn on the way to an earlier one
        const qint64 from = std::max(run->first, begin);
        // The last layer that starts at or before the run. With layers at 0, 500 and 900, a run
        // from 700 gets the one at 500. Searching from the second layer on keeps prev() within the
        // list.
        const auto layer = std::prev(std::upper_bound(
            layers.begin() + 1, layers.end(), from, [](qint64 at, const LayerStart &l) { return at < l.offset; }));
        // Read on where that layer lies behind, else from its start.
        if (!tracer || layer->offset > traced) {
            // Tracer and reader are replaced together, since the state must belong to the place
            // read from. With lines traced up to 650, a run in the layer at 500 reads on, and one
            // in the layer at 900 skips the lines between.
            tracer.emplace(layer->before, true, bodyStart, &sink);
            lines.emplace(path, layer->offset, end);
        }
        std::string_view line;
        while (traced < run->last && lines->next(line, sink.offset)) {
            tracer->line(line, sink.offset);
            traced = sink.offset;
        }
        // Also reached when the run goes on past end; the runs after it start later still, so none
        // is lost.
        if (traced < run->last)
            break; // the file ends sooner
    }
    image.finish();
    return drawing;
}
