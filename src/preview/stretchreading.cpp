#include "preview/stretchreading.h"

#include "preview/pathimage.h"
#include "preview/pathtracer.h"
#include "preview/previewlayout.h"
#include "preview/previewrenderer.h"
#include "preview/stretchlines.h"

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
// Stretches a large file gets on any machine, so that the layers below a layer can be drawn on
// from a point near it (their ends are the checkpoints of a window's pictures).
constexpr int leastStretches = 8;

int stretchCount(qint64 size, const PreviewLayout &layout)
{
    const qint64 pixels = qint64(layout.plotArea().width()) * layout.plotArea().height();
    const qint64 byMemory = std::max<qint64>(1, codeImageBudget / std::max<qint64>(1, pixels));
    const qint64 bySize = std::max<qint64>(1, size / minStretchBytes);
    return int(std::min({qint64(std::max(leastStretches, QThread::idealThreadCount())), byMemory, bySize}));
}

} // namespace

void traceStretch(const StretchJob &job, Stretch &stretch)
{
    PreviewProgress *progress = job.progress;
    StretchLines reader(job.path, stretch.begin, stretch.end, progress ? &progress->bytesRead : nullptr);
    PathImage image(job.layout, stretch.codes, job.withTravel);
    PathTracer tracer(stretch.assumed, stretch.startKnown, job.bodyStart, &image);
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
    stretch.toolChanges = tracer.toolChanges();
    stretch.firstToolChosen = tracer.firstToolChosen();
    stretch.layers = tracer.layers();
    stretch.layersOverflowed = tracer.layersOverflowed();
    stretch.endOfModel = tracer.endOfModel();
}

std::vector<Stretch> traceStretches(const StretchJob &job, qint64 begin, qint64 end, const MachineState &start,
                                    const MachineState &guess, int count)
{
    if (count <= 0)
        count = stretchCount(end - begin, job.layout);
    std::vector<Stretch> stretches(size_t(std::max(1, count)));
    QFile file(job.path);
    file.open(QIODevice::ReadOnly);
    qint64 from = begin;
    for (size_t i = 0; i < stretches.size(); ++i) {
        Stretch &stretch = stretches[i];
        const qint64 split = begin + (end - begin) * qint64(i + 1) / qint64(stretches.size());
        const qint64 to = i + 1 == stretches.size() ? end : StretchLines::lineStartFrom(file, split);
        stretch.begin = from;
        stretch.end = std::max(from, std::min(to, end));
        from = stretch.end;
        stretch.codes = PathImage::blank(job.layout);
        stretch.startKnown = i == 0;
        stretch.assumed = i == 0 ? start : guess;
    }

    std::vector<std::thread> threads;
    for (size_t i = 1; i < stretches.size(); ++i) {
        try {
            threads.emplace_back(traceStretch, std::cref(job), std::ref(stretches[i]));
        } catch (const std::system_error &) {
            // No thread to be had: this stretch is read here, the picture stays the same.
            traceStretch(job, stretches[i]);
        }
    }
    traceStretch(job, stretches[0]);
    for (std::thread &thread : threads)
        thread.join();
    return stretches;
}
