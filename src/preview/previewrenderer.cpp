#include "preview/previewrenderer.h"

#include "preview/colddrawing.h"
#include "preview/layermoves.h"
#include "preview/movecolours.h"
#include "preview/pathimage.h"
#include "preview/previewcolours.h"
#include "preview/previewlegend.h"
#include "preview/previewpicture.h"
#include "preview/previewtexts.h"
#include "preview/stretchmerge.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <future>

namespace {

QRectF modelBounds(const PrintHeader &header)
{
    QRectF bounds = QRectF(QPointF(header.minX, header.minY), QPointF(header.maxX, header.maxY)).normalized();
    return bounds | header.preludeBounds;
}

// What a stretch of the file draws, merged in file order.
struct RangeDrawing
{
    QImage codes;
    qint64 filament[2] = {0, 0};
    qint64 toolChanges = 0;
    std::vector<LayerStart> layers;
    bool layersOverflowed = false;
    qint64 endOfModel = -1;
    bool failed = false;
};

RangeDrawing drawRange(const StretchJob &job, qint64 begin, qint64 end, const MachineState &start,
                       const MachineState &guess, int count, const StretchMerge::AfterStretch &afterStretch = {})
{
    if (job.progress)
        job.progress->bytesToRead += end - begin;
    RangeDrawing drawing;
    drawing.codes = PathImage::blank(job.layout);
    std::vector<Stretch> stretches = traceStretches(job, begin, end, start, guess, count);
    if (job.progress && job.progress->cancelled)
        return drawing;
    StretchMerge merge(job, start, drawing.codes);
    merge.setAfterStretch(afterStretch);
    for (Stretch &stretch : stretches) {
        merge.add(stretch);
        stretch.codes = QImage(); // memory back as soon as it is laid over
    }
    std::copy(merge.filament(), merge.filament() + 2, drawing.filament);
    drawing.toolChanges = merge.toolChanges();
    drawing.layers = merge.layers();
    drawing.layersOverflowed = merge.layersOverflowed();
    drawing.endOfModel = merge.endOfModel();
    drawing.failed = merge.failed();
    return drawing;
}

// The moves from the file's start up to `end`: drawn on from the cache's nearest checkpoint
// unless `fromStart`, leaving checkpoints on the way.
RangeDrawing drawBelow(const StretchJob &job, const PrintHeader &header, qint64 end, BelowCache *cache,
                       bool fromStart, int count)
{
    const BelowCheckpoint *nearest = cache && !fromStart ? cache->nearestBefore(end) : nullptr;
    const BelowCheckpoint from = nearest ? *nearest : BelowCheckpoint();
    // What the range draws goes over what the checkpoint holds.
    const auto over = [&from](const QImage &drawn) {
        if (from.codes.isNull())
            return drawn.copy();
        QImage codes = from.codes.copy();
        PathImage::layOver(drawn, drawn.rect(), codes, 0);
        return codes;
    };
    StretchMerge::AfterStretch keep;
    if (cache)
        keep = [&](qint64 offset, const MachineState &state, const QImage &merged) {
            cache->keep({offset, state, over(merged)});
        };
    RangeDrawing drawing = drawRange(job, from.offset, end, from.state, header.bodyState, count, keep);
    if (!from.codes.isNull())
        drawing.codes = over(drawing.codes);
    return drawing;
}

// The index of a whole reading: the layers of the model, before its end.
std::shared_ptr<PrintIndex> indexOf(const RangeDrawing &whole, const PrintHeader &header, const QFileInfo &info)
{
    auto index = std::make_shared<PrintIndex>();
    index->size = header.fileSize;
    index->modified = info.lastModified();
    for (const LayerStart &layer : whole.layers) {
        if (layer.offset < whole.endOfModel)
            index->layers.push_back(layer);
    }
    // The priming lines are printed just before the first layer, at or below its height: that
    // layer begins with the file, so it shows them and nothing lies below it.
    if (!index->layers.empty()) {
        index->layers.front().offset = 0;
        index->layers.front().before = MachineState();
    }
    index->layersComplete = !whole.layersOverflowed;
    for (int tool = 0; tool < 2; ++tool)
        index->filament[tool] = double(whole.filament[tool]) / filamentsteps::perMm;
    index->endOfModel = whole.endOfModel;
    index->toolChanges = whole.toolChanges;
    return index;
}

LegendFacts factsOf(const QString &file, const PrintHeader &header, const PreviewLayout &layout)
{
    LegendFacts facts;
    facts.fileName = QFileInfo(file).fileName();
    facts.grams[0] = header.grams[0];
    facts.grams[1] = header.grams[1];
    for (int tool = 0; tool < 2; ++tool) {
        facts.temperature[tool] = header.temperature[tool];
        facts.tooCool[tool] = header.tooCoolToExtrude(tool);
        const PrintHeader::NozzlePlan &plan = header.plan[tool];
        if (plan.given)
            facts.plan[tool] = plan.prints ? previewtexts::planRests.arg(plan.rests).arg(plan.standby).arg(plan.waits)
                                           : previewtexts::planNeverPrints;
    }
    facts.leftPrintsWithRight = header.leftPartsPrintWithRight();
    facts.hasExtents = header.hasExtents;
    facts.minX = header.minX;
    facts.minY = header.minY;
    facts.maxX = header.maxX;
    facts.maxY = header.maxY;
    facts.maxZ = header.maxZ;
    facts.plateWidth = layout.plateSize().width();
    facts.plateDepth = layout.plateSize().height();
    facts.gridStep = layout.gridStep();
    return facts;
}

// The legend is placed for the widest numbers it may show, so that a later picture of the
// same print has its plot where this one has it.
PreviewLayout layoutFor(const PreviewRequest &request, const PrintHeader &header)
{
    LegendFacts widest = factsOf(request.file, header, PreviewLayout(request.size, request.plate, QRectF()));
    widest.printerTime = request.printerTime;
    widest.filament[0] = widest.filament[1] = -8888888;
    widest.layer = widest.layers = 88888;
    widest.z = 8888;
    widest.fadedBelow = widest.travel = widest.toolChanges = widest.retractions = true;
    widest.layerToolChanges = widest.allToolChanges = 88888;
    for (int tool = 0; tool < 2; ++tool) {
        widest.coldChecked[tool] = header.plan[tool].prints;
        widest.coldMoves[tool] = widest.coldChecked[tool] ? 88888888 : 0;
        widest.coldFromLayer[tool] = 88888;
    }
    widest.layerColdMoves = 88888;
    widest.gridStep = 1000;
    const int font = PreviewLayout::fontPixelsFor(request.size);
    return PreviewLayout(
        request.size, request.plate, modelBounds(header),
        [&](int width, int columns) { return previewlegend::heightFor(widest, font, width, columns); }, request.zoom);
}

PreviewResult failure(PreviewError error)
{
    PreviewResult result;
    result.error = error;
    return result;
}

bool sameVersion(const PrintIndex &index, const QFileInfo &info)
{
    return index.size == info.size() && index.modified == info.lastModified();
}

// The moves below print temperature can only be told where the file's temperature plan gives
// the print temperatures; without a plan both nozzles are heated to them before the model
// and kept there.
ColdMoves coldMovesOf(const PreviewRequest &request, const PrintHeader &header, PreviewProgress *progress)
{
    int printAt[2];
    for (int tool = 0; tool < 2; ++tool)
        printAt[tool] = header.plan[tool].prints ? header.plan[tool].printsAt : 0;
    return ColdMoves::find(request.file, printAt, request.heaterRates, progress);
}

// The layer (from 1) of the first cold move of `tool`, 0 when not kept.
int firstColdLayer(const PrintIndex &index, int tool)
{
    for (const ColdMoves::Run &run : index.cold.runs) {
        if (run.tool == tool)
            return int(std::upper_bound(index.layers.begin(), index.layers.end(), run.first,
                                        [](qint64 at, const LayerStart &layer) { return at < layer.offset; })
                       - index.layers.begin());
    }
    return 0;
}

PreviewResult renderOnce(const PreviewRequest &request, PreviewProgress *progress)
{
    PreviewResult result;
    PrintHeader header;
    result.error = header.read(request.file);
    if (result.error != PreviewError::None)
        return result;
    const QFileInfo info(request.file);
    if (progress) {
        progress->bytesRead = 0;
        progress->bytesToRead = 0;
    }
    const PreviewLayout layout = layoutFor(request, header);
    const StretchJob job{request.file, layout, header.bodyStart, false, progress};
    const auto cancelled = [progress] { return progress && progress->cancelled; };

    BelowCache *cache = request.cache.get();
    if (cache)
        cache->useFor({request.file, info.size(), info.lastModified(), request.size, request.plate, request.zoom.factor,
                       request.zoom.centred, request.zoom.centre, request.zoom.withPlate},
                      qint64(layout.plotArea().width()) * layout.plotArea().height());

    std::shared_ptr<const PrintIndex> index = request.index;
    RangeDrawing below;
    bool belowDrawn = false;
    if (!index || !sameVersion(*index, info)) {
        // The printer's time model reads the file on a thread of its own while it is drawn.
        const bool checks = header.plan[0].prints || header.plan[1].prints;
        std::future<ColdMoves> cold = std::async(checks ? std::launch::async : std::launch::deferred,
                                                 [&] { return coldMovesOf(request, header, progress); });
        below = drawBelow(job, header, header.fileSize, cache, true, request.stretches);
        if (cancelled())
            return failure(PreviewError::Cancelled);
        if (below.failed)
            return failure(PreviewError::Unreadable);
        if (below.endOfModel < 0)
            return failure(PreviewError::Incomplete);
        std::shared_ptr<PrintIndex> whole = indexOf(below, header, info);
        whole->cold = cold.get();
        if (cancelled())
            return failure(PreviewError::Cancelled);
        if (whole->cold.failed)
            return failure(PreviewError::Unreadable);
        index = whole;
        belowDrawn = true;
    }
    const int layers = int(index->layers.size());
    const int shown = request.layer < 0 || request.layer >= layers ? layers - 1 : request.layer;

    LayerMoves moves;
    int lastMove = -1; // the layer's last move drawn
    qint64 drawnEnd = 0;
    if (shown >= 0) {
        const LayerStart &start = index->layers[size_t(shown)];
        drawnEnd = shown + 1 < layers ? index->layers[size_t(shown) + 1].offset : index->endOfModel;
        moves = LayerMoves::read(request.file, start.offset, drawnEnd, start.before, header.bodyStart);
        if (moves.failed)
            return failure(PreviewError::Unreadable);
        lastMove = int(moves.moves.size()) - 1;
        if (request.lastMove >= 0 && request.lastMove < lastMove) {
            lastMove = request.lastMove;
            drawnEnd = moves.moves[size_t(lastMove)].offset + 1; // its line, and no more
        }
    }
    const bool partial = lastMove >= 0 && lastMove + 1 < int(moves.moves.size());

    // Of the whole file, the layer on top covers all of its own pixels: the reading that made
    // the index serves for the layers below the top one, unless only a part of it is drawn.
    if (request.layersBelow && !(belowDrawn && shown == layers - 1 && !partial)) {
        const qint64 end = shown >= 0 ? index->layers[size_t(shown)].offset : index->endOfModel;
        below = drawBelow(job, header, end, cache, false, request.stretches);
        if (below.failed)
            return failure(PreviewError::Unreadable);
    }
    RangeDrawing layer;
    if (shown >= 0) {
        const LayerStart &start = index->layers[size_t(shown)];
        const StretchJob layerJob{request.file, layout, header.bodyStart, request.travel, progress};
        layer = drawRange(layerJob, start.offset, drawnEnd, start.before, start.before, request.stretches);
        if (layer.failed)
            return failure(PreviewError::Unreadable);
    }
    if (cancelled())
        return failure(PreviewError::Cancelled);
    // The cold moves over what is drawn of them, each image's own.
    const std::vector<ColdMoves::Run> &runs = index->cold.runs;
    if (request.layersBelow && shown > 0)
        ColdDrawing::draw(request.file, layout, header.bodyStart, index->layers, runs, 0,
                          index->layers[size_t(shown)].offset, below.codes);
    ColdDrawing coldHere;
    if (shown >= 0)
        coldHere = ColdDrawing::draw(request.file, layout, header.bodyStart, index->layers, runs,
                                     index->layers[size_t(shown)].offset, drawnEnd, layer.codes);

    QImage picture(request.size, QImage::Format_RGB32);
    picture.fill(previewcolours::background);
    QPainter painter(&picture);
    previewpicture::drawPlate(painter, layout);
    painter.end();
    const QPoint plot = layout.plotArea().topLeft();
    LegendFacts facts = factsOf(request.file, header, layout);
    facts.printerTime = request.printerTime;
    // A nozzle too cool to extrude takes nothing from its spool; the legend speaks of it only
    // where the file would have it extrude.
    for (int tool = 0; tool < 2; ++tool) {
        facts.tooCool[tool] = facts.tooCool[tool] && index->filament[tool] != 0;
        facts.filament[tool] = facts.tooCool[tool] ? 0 : index->filament[tool];
    }
    if (request.layersBelow)
        PathImage::paint(below.codes, picture, plot, movecolours::palette(true, facts.tooCool));
    if (!layer.codes.isNull())
        PathImage::paint(layer.codes, picture, plot, movecolours::palette(false, facts.tooCool));

    facts.layer = shown + 1;
    facts.layers = layers;
    facts.z = shown >= 0 ? index->layers[size_t(shown)].z : 0;
    facts.fadedBelow = request.layersBelow && shown > 0;
    facts.travel = request.travel;
    facts.toolChanges = request.toolChanges;
    facts.retractions = request.retractions;
    facts.layerToolChanges = moves.toolChanges();
    facts.allToolChanges = index->toolChanges;
    for (int tool = 0; tool < 2; ++tool) {
        facts.coldChecked[tool] = index->cold.checked[tool];
        facts.coldMoves[tool] = index->cold.count[tool];
        facts.coldFromLayer[tool] = facts.coldMoves[tool] > 0 ? firstColdLayer(*index, tool) : 0;
    }
    facts.layerColdMoves = coldHere.moves;
    painter.begin(&picture);
    previewpicture::drawMarks(painter, layout, moves, partial ? lastMove : int(moves.moves.size()), request.toolChanges,
                              request.retractions);
    previewpicture::drawColdMarks(painter, layout, coldHere.starts);
    if (partial)
        previewpicture::drawNozzle(painter, layout, moves.moves[size_t(lastMove)].to);
    previewpicture::drawOrigin(painter, layout);
    previewlegend::draw(painter, layout.legendArea(), facts, layout.fontPixels(), layout.legendColumns());
    painter.end();

    result.picture = picture;
    result.index = index;
    result.layer = std::max(0, shown);
    result.moves = int(moves.moves.size());
    result.layout = layout;
    result.legend = facts;
    return result;
}

} // namespace

// Each stretch opens the file anew; a conversion that replaces it meanwhile would mix two
// files, so a file that changed while it was read is read again.
PreviewResult renderPreview(const PreviewRequest &request, PreviewProgress *progress)
{
    PreviewResult result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QFileInfo before(request.file);
        result = renderOnce(request, progress);
        const QFileInfo after(request.file);
        if ((before.size() == after.size() && before.lastModified() == after.lastModified())
            || result.error == PreviewError::Cancelled)
            break;
    }
    return result;
}

QString previewMessage(PreviewError error, const QString &fileName)
{
    switch (error) {
    case PreviewError::Missing: return previewtexts::missing.arg(fileName);
    case PreviewError::Unreadable: return previewtexts::unreadable.arg(fileName);
    case PreviewError::NotConverted: return previewtexts::notConverted.arg(fileName);
    case PreviewError::Incomplete: return previewtexts::incomplete.arg(fileName);
    case PreviewError::None:
    case PreviewError::Cancelled: break;
    }
    return QString();
}
