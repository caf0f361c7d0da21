// Times the preview of a converted file as the window and zelvatrin-cli --preview make it:
//   zelvatrin-previewprobe FILE RUNS [PICTURE.png]
// Prints medians in milliseconds, for a 400 x 300 mm plate at 1200 x 900 pixels: the first
// picture (the whole file read), the first run of it, and then, as the window's slider asks
// after that first picture, the middle layer over the layers below it and the middle layer
// alone. Writes the last first picture when asked to.

#include "preview/previewrenderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    return milliseconds[milliseconds.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: zelvatrin-previewprobe FILE RUNS [PICTURE.png]\n");
        return 2;
    }
    PreviewRequest first;
    first.file = arguments.at(1);
    first.plate = QSizeF(400, 300);
    first.size = QSize(1200, 900);
    const int runs = std::max(1, arguments.at(2).toInt());
    std::vector<double> times[3];
    PreviewResult whole;
    for (int i = 0; i < runs; ++i) {
        // A window of its own each run: what it keeps between its pictures starts empty.
        first.cache = std::make_shared<BelowCache>();
        PreviewRequest upTo = first;
        upTo.layer = -1;
        PreviewRequest alone = first;
        alone.layersBelow = false;
        PreviewRequest *const requests[3] = {&first, &upTo, &alone};
        for (int step = 0; step < 3; ++step) {
            QElapsedTimer timer;
            timer.start();
            const PreviewResult result = renderPreview(*requests[step]);
            times[step].push_back(timer.nsecsElapsed() / 1e6);
            if (result.error != PreviewError::None) {
                std::fprintf(stderr, "%s\n", qPrintable(previewMessage(result.error, first.file)));
                return 1;
            }
            if (step == 0) {
                whole = result;
                upTo.index = alone.index = result.index;
                upTo.layer = alone.layer = int(result.index->layers.size()) / 2;
            }
        }
    }
    if (arguments.size() > 3 && !whole.picture.save(arguments.at(3), "PNG"))
        return 1;
    std::printf("%.0f %.0f %.0f %.0f\n", median(times[0]), times[0].front(), median(times[1]), median(times[2]));
    return 0;
}
