// Times the preview of a converted file as the window and zelvatrin-cli --preview make it:
//   zelvatrin-previewprobe FILE RUNS [PICTURE.png]
// Prints the median and the first run in milliseconds, for a 400 x 300 mm plate at
// 1200 x 900 pixels; writes the last picture when asked to.

#include "preview/previewrenderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: zelvatrin-previewprobe FILE RUNS [PICTURE.png]\n");
        return 2;
    }
    PreviewRequest request;
    request.file = arguments.at(1);
    request.plate = QSizeF(400, 300);
    request.size = QSize(1200, 900);
    const int runs = std::max(1, arguments.at(2).toInt());
    std::vector<double> milliseconds;
    PreviewResult result;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        result = renderPreview(request);
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
        if (result.error != PreviewError::None) {
            std::fprintf(stderr, "%s\n", qPrintable(previewMessage(result.error, request.file)));
            return 1;
        }
    }
    if (arguments.size() > 3 && !result.picture.save(arguments.at(3), "PNG"))
        return 1;
    const double first = milliseconds.front();
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%.0f %.0f\n", milliseconds[milliseconds.size() / 2], first);
    return 0;
}
