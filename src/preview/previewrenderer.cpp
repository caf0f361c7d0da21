#include "preview/previewrenderer.h"

#include "preview/pathimage.h"
#include "preview/pathtracer.h"
#include "preview/previewcolours.h"
#include "preview/previewlayout.h"
#include "preview/previewpicture.h"
#include "preview/previewtexts.h"
#include "preview/stretchlines.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <system_error>
#include <thread>

namespace {

// A stretch that has not settled after this many lines is drawn again once its start is known.
constexpr int settleLines = 4096;
// Stretches are at least this long: below it a thread costs more than it saves.
constexpr qint64 minStretchBytes = 2 << 20;
// The code images of all stretches together stay within this.
constexpr qint64 codeImageBudget = 24 << 20;

// What drawing one stretch found out.
struct Stretch
{
    qint64 begin = 0;
    qint64 end = 0;
    QImage codes;
    QRect touched;
    MachineState assumed; // the modes it was started with
    MachineState last;    // its state at its end
    bool startKnown = false;
    bool settled = false;
    qint64 settledAt = 0;
    bool zKnown = false;
    qint64 filament[3] = {0, 0, 0};
    std::vector<LayerStart> layers;
    bool layersOverflowed = false;
    qint64 endOfModel = -1;
    bool readFailed = false;
};

// Reads [stretch.begin, stretch.end) and draws it into stretch.codes.
void traceStretch(const QString &path, const PreviewLayout &layout, qint64 bodyStart, Stretch &stretch,
                  PreviewProgress *progress)
{
    StretchLines reader(path, stretch.begin, stretch.end, progress ? &progress->bytesRead : nullptr);
    PathImage image(layout, stretch.codes);
    PathTracer tracer(stretch.assumed, stretch.startKnown, bodyStart, &image);
    std::string_view line;
    qint64 offset;
    int lines = 0;
    while (reader.next(line, offset)) {
        tracer.line(line, offset);
        if ((++lines & 4095) == 0) {
            if (progress && progress->cancelled.load(std::memory_order_relaxed))
                break;
            if (!tracer.settled() && lines >= settleLines)
                break;
        }
    }
    stretch.readFailed = !reader.isOpen() || reader.failed();
    stretch.touched = image.finish();
    stretch.settled = tracer.settled();
    stretch.settledAt = tracer.settledAt() >= 0 ? tracer.settledAt() : stretch.end;
    stretch.last = tracer.state();
    stretch.zKnown = tracer.zKnown();
    std::copy(tracer.filament(), tracer.filament() + 3, stretch.filament);
    stretch.layers = tracer.layers();
    stretch.layersOverflowed = tracer.layersOverflowed();
    stretch.endOfModel = tracer.endOfModel();
}

// The stretches, each beginning at a line start.
std::vector<Stretch> splitFile(const QString &path, qint64 size, int count)
{
    std::vector<Stretch> stretches;
    stretches.resize(size_t(count));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    qint64 begin = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 end = i + 1 == count ? size : StretchLines::lineStartFrom(file, size * (i + 1) / count);
        stretches[size_t(i)].begin = begin;
        stretches[size_t(i)].end = std::max(begin, end);
        begin = stretches[size_t(i)].end;
    }
    return stretches;
}

int stretchCount(qint64 size, const PreviewLayout &layout)
{
    const qint64 pixels = qint64(layout.plotArea().width()) * layout.plotArea().height();
    const qint64 byMemory = std::max<qint64>(1, codeImageBudget / std::max<qint64>(1, pixels));
    const qint64 bySize = std::max<qint64>(1, size / minStretchBytes);
    return int(std::min({qint64(std::max(1, QThread::idealThreadCount())), byMemory, bySize}));
}

// Lays the stretches over the picture in file order, filling in what each did not know from
// the one before it. A stretch whose start differs from what it assumed, or that never
// settled, is drawn again from its known start; so is the head of each settled stretch.
class Merger
{
public:
    Merger(const QString &path, const PreviewLayout &layout, qint64 bodyStart, QImage &picture)
        : path(path), layout(layout), bodyStart(bodyStart), picture(picture)
        , scratch(PathImage::blank(layout))
    {
    }

    void add(Stretch &stretch)
    {
        if (!stretch.startKnown && (!stretch.settled || !stretch.assumed.sameModes(exact))) {
            redraw(stretch.begin, stretch.end);
            return;
        }
        if (!stretch.startKnown)
            redraw(stretch.begin, stretch.settledAt);
        const int startTool = exact.tool;
        const double startZ = exact.z;
        readFailed = readFailed || stretch.readFailed;
        QRgb palette[PathImage::CodeCount];
        fillPalette(palette, startTool);
        PathImage::layOver(stretch.codes, stretch.touched, picture, layout.plotArea().topLeft(), palette);
        take(stretch.filament, stretch.layers, stretch.layersOverflowed, stretch.endOfModel, startTool, startZ);

        MachineState next = stretch.last;
        if (next.tool == MachineState::startTool)
            next.tool = startTool;
        if (!stretch.zKnown)
            next.z = startZ;
        exact = next;
    }

    const qint64 *filament() const { return pushed; }
    const std::vector<LayerStart> &layers() const { return layerStarts; }
    bool layersOverflowed() const { return overflowed; }
    qint64 endOfModel() const { return endMarker; }
    bool failed() const { return readFailed; }

private:
    // Draws [begin, end) from the exact state of its start.
    void redraw(qint64 begin, qint64 end)
    {
        if (begin >= end)
            return;
        Stretch part;
        part.begin = begin;
        part.end = end;
        part.assumed = exact;
        part.startKnown = true;
        std::swap(part.codes, scratch);
        traceStretch(path, layout, bodyStart, part, nullptr);
        QRgb palette[PathImage::CodeCount];
        fillPalette(palette, exact.tool);
        PathImage::layOver(part.codes, part.touched, picture, layout.plotArea().topLeft(), palette);
        PathImage::clear(part.codes, part.touched);
        std::swap(part.codes, scratch);
        readFailed = readFailed || part.readFailed;
        take(part.filament, part.layers, part.layersOverflowed, part.endOfModel, exact.tool, exact.z);
        exact = part.last;
    }

    static void fillPalette(QRgb (&palette)[PathImage::CodeCount], int startTool)
    {
        palette[PathImage::Empty] = 0;
        palette[PathImage::Tool0] = previewcolours::tool[0];
        palette[PathImage::Tool1] = previewcolours::tool[1];
        palette[PathImage::StartTool] = previewcolours::tool[startTool == 1 ? 1 : 0];
        palette[PathImage::OffPlate] = previewcolours::offPlate;
    }

    void take(const qint64 *filament, const std::vector<LayerStart> &layers, bool layersOverflowed,
              qint64 endOfModel, int startTool, double startZ)
    {
        filamentsteps::add(pushed[0], filament[0]);
        filamentsteps::add(pushed[1], filament[1]);
        filamentsteps::add(pushed[startTool == 1 ? 1 : 0], filament[MachineState::startTool]);
        // A layer only where the model rises above all that came before.
        for (LayerStart layer : layers) {
            if (layer.zFromStart)
                layer.z = startZ;
            if (topKnown && layer.z <= topZ)
                continue;
            topKnown = true;
            topZ = layer.z;
            if (layerStarts.size() < PathTracer::maxLayers)
                layerStarts.push_back(layer);
            else
                overflowed = true;
        }
        overflowed = overflowed || layersOverflowed;
        if (endOfModel >= 0)
            endMarker = endOfModel;
    }

    const QString &path;
    const PreviewLayout &layout;
    qint64 bodyStart;
    QImage &picture;
    QImage scratch;
    MachineState exact; // at the start of the next stretch
    qint64 pushed[2] = {0, 0};
    std::vector<LayerStart> layerStarts;
    bool topKnown = false;
    double topZ = 0;
    bool overflowed = false;
    qint64 endMarker = -1;
    bool readFailed = false;
};

QRectF modelBounds(const PrintHeader &header)
{
    QRectF bounds = QRectF(QPointF(header.minX, header.minY), QPointF(header.maxX, header.maxY)).normalized();
    return bounds | header.preludeBounds;
}

} // namespace

namespace {

PreviewResult renderOnce(const PreviewRequest &request, PreviewProgress *progress)
{
    PreviewResult result;
    PrintHeader header;
    result.error = header.read(request.file);
    if (result.error != PreviewError::None)
        return result;

    const qint64 drawnEnd = request.drawnUpTo >= 0 ? std::min(request.drawnUpTo, header.fileSize) : header.fileSize;
    if (progress) {
        progress->bytesRead = 0;
        progress->bytesToRead = drawnEnd;
    }
    const PreviewLayout layout(request.size, request.plate, modelBounds(header));
    const int count = request.stretches > 0 ? request.stretches : stretchCount(drawnEnd, layout);
    std::vector<Stretch> stretches = splitFile(request.file, drawnEnd, count);
    for (Stretch &stretch : stretches) {
        stretch.codes = PathImage::blank(layout);
        stretch.startKnown = stretch.begin == 0;
        stretch.assumed = stretch.startKnown ? MachineState() : header.bodyState;
    }
    {
        std::vector<std::thread> threads;
        for (size_t i = 1; i < stretches.size(); ++i) {
            try {
                threads.emplace_back(traceStretch, std::cref(request.file), std::cref(layout), header.bodyStart,
                                     std::ref(stretches[i]), progress);
            } catch (const std::system_error &) {
                // No thread to be had: this stretch is read here, the picture stays the same.
                traceStretch(request.file, layout, header.bodyStart, stretches[i], progress);
            }
        }
        traceStretch(request.file, layout, header.bodyStart, stretches[0], progress);
        for (std::thread &thread : threads)
            thread.join();
    }
    if (progress && progress->cancelled) {
        result.error = PreviewError::Cancelled;
        return result;
    }

    QImage picture(request.size, QImage::Format_RGB32);
    picture.fill(previewcolours::background);
    {
        QPainter painter(&picture);
        previewpicture::drawPlate(painter, layout);
    }
    Merger merger(request.file, layout, header.bodyStart, picture);
    for (Stretch &stretch : stretches) {
        merger.add(stretch);
        stretch.codes = QImage(); // memory back as soon as it is laid over
    }
    if (merger.failed()) {
        result.error = PreviewError::Unreadable;
        return result;
    }
    if (merger.endOfModel() < 0 && request.drawnUpTo < 0) {
        result.error = PreviewError::Incomplete;
        return result;
    }

    for (const LayerStart &layer : merger.layers()) {
        if (merger.endOfModel() < 0 || layer.offset < merger.endOfModel())
            result.layerStarts.push_back(layer.offset);
    }
    result.layersComplete = !merger.layersOverflowed();
    for (int tool = 0; tool < 2; ++tool)
        result.filament[tool] = double(merger.filament()[tool]) / filamentsteps::perMm;

    LegendFacts facts;
    facts.fileName = QFileInfo(request.file).fileName();
    std::copy(result.filament, result.filament + 2, facts.filament);
    facts.grams[0] = header.grams[0];
    facts.grams[1] = header.grams[1];
    facts.layersTotal = request.drawnUpTo >= 0 ? request.layersTotal : int(result.layerStarts.size());
    facts.layersShown = request.drawnUpTo >= 0 ? request.layersShown : facts.layersTotal;
    facts.hasExtents = header.hasExtents;
    facts.minX = header.minX;
    facts.minY = header.minY;
    facts.maxX = header.maxX;
    facts.maxY = header.maxY;
    facts.maxZ = header.maxZ;
    QPainter painter(&picture);
    previewpicture::drawOrigin(painter, layout);
    previewpicture::drawLegend(painter, layout, facts);
    painter.end();
    result.picture = picture;
    return result;
}

// What tells one version of the file from the next.
QPair<qint64, QDateTime> versionOf(const QString &path)
{
    const QFileInfo info(path);
    return {info.size(), info.lastModified()};
}

} // namespace

// Each range opens the file anew; a conversion that replaces it meanwhile would mix two files,
// so a file that changed while it was read is read again.
PreviewResult renderPreview(const PreviewRequest &request, PreviewProgress *progress)
{
    PreviewResult result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto before = versionOf(request.file);
        result = renderOnce(request, progress);
        if (versionOf(request.file) == before || result.error == PreviewError::Cancelled)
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
