/*
 * Passes a whole file through the time model and notes each extruding move made too cool. find()
 * reads blocks of 1 MiB, and the model calls the watcher with the line's offset, the tool and the
 * temperature. The watcher counts the move and lengthens the open run or starts another.
 */
#include "preview/coldmoves.h"

#include "core/timing/timemodel.h"
#include "preview/previewrenderer.h"

#include <QFile>

ColdMoves ColdMoves::find(const QString &path, const int (&printAt)[2], const HeaterRates &rates,
                          PreviewProgress *progress)
{
    ColdMoves cold;
    for (int tool = 0; tool < 2; ++tool)
        cold.checked[tool] = printAt[tool] > 0;
    if (!cold.checked[0] && !cold.checked[1])
        return cold;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cold.failed = true;
        return cold;
    }
    if (progress)
        progress->bytesToRead += file.size();

    TimeModel model(rates);
    bool runOpen = false; // the last extruding move was cold
    model.watchExtrusions([&](qint64 offset, int tool, double temperature) {
        // With a print temperature of 210, a move at 205 is still warm enough and one at 204.9 is
        // cold. A move of an unchecked nozzle also ends the run.
        if (!cold.checked[tool] || temperature >= printAt[tool] - allowance) {
            runOpen = false;
            return;
        }
        ++cold.count[tool];
        if (runOpen && cold.runs.back().tool == tool) {
            cold.runs.back().last = offset;
            return;
        }
        runOpen = cold.runs.size() < maxRuns;
        if (runOpen)
            cold.runs.push_back({offset, offset, tool});
    });
    std::vector<char> block(1 << 20);
    for (;;) {
        const qint64 read = file.read(block.data(), qint64(block.size()));
        // Cancelling leaves failed false, so a caller must look at progress->cancelled to know
        // that the counts are partial.
        cold.failed = read < 0;
        if (read <= 0 || (progress && progress->cancelled))
            break;
        model.read(std::string_view(block.data(), size_t(read)));
        if (progress)
            progress->bytesRead += read;
    }
    model.finish();
    return cold;
}
