// Measures what the command-line program cannot show by itself, using the program's own library:
//   zelvatrin-benchprobe scan FILE [RUNS]   the scan of FILE: median and first run in milliseconds
//   zelvatrin-benchprobe signals FILE       progress signals of one conversion: all, and position updates
//   zelvatrin-benchprobe timing FILE [RUNS] the printer's time model over FILE (a converted file) on
//                                           this thread: median in milliseconds
//   zelvatrin-benchprobe model FILE [RUNS]  the conversion of FILE with the time model and without it,
//                                           in alternating runs: both medians in milliseconds
// The others use the configuration folder of the documents location, like the program does.

#include "analysis/sourcescan.h"
#include "core/record/converter.h"
#include "core/job/conversionjob.h"
#include "core/job/mythread.h"
#include "core/job/progresscodes.h"
#include "core/job/recordprogress.h"
#include "core/timing/timemodel.h"
#include "profiles/configstartup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool scanAsSelected(const QString &path)
{
    converter.reset();
    converter.inputfile = QFileInfo(path).canonicalFilePath();
    return scanSourceFile(converter).verdict == ScanVerdict::MakerBot;
}

int timeScan(const QString &path, int runs)
{
    std::vector<double> milliseconds;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!scanAsSelected(path)) {
            std::fprintf(stderr, "the scan does not offer %s for conversion\n", qPrintable(path));
            return 1;
        }
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double first = milliseconds.front();
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%.3f %.3f\n", milliseconds[milliseconds.size() / 2], first);
    return 0;
}

int countSignals(const QString &path)
{
    if (!scanAsSelected(path)) {
        std::fprintf(stderr, "the scan does not offer %s for conversion\n", qPrintable(path));
        return 1;
    }
    converter.fanonheight = QStringLiteral("0.6");
    converter.fanspeed = QStringLiteral("50");
    converter.bridgefanspeed = QStringLiteral("85");
    long all = 0;
    long positions = 0;
    bool finished = false;
    QObject::connect(
        &mythread, &Mythread::pleaseUpdateOutput, &mythread,
        [&](int code) {
            ++all;
            positions += ProgressCode(code) == ProgressCode::Position;
            finished = finished || ProgressCode(code) == ProgressCode::Finished;
        },
        Qt::DirectConnection);
    converter.captureJob();
    converter.convert();
    if (!finished) {
        std::fprintf(stderr, "the conversion of %s did not finish\n", qPrintable(path));
        return 1;
    }
    std::printf("%ld %ld\n", all, positions);
    return 0;
}

// The job as the program runs it, in this process, so the two kinds of runs differ in the model only.
int timeConversionWithModel(const QString &path, int runs)
{
    if (!scanAsSelected(path)) {
        std::fprintf(stderr, "the scan does not offer %s for conversion\n", qPrintable(path));
        return 1;
    }
    converter.captureJob();
    std::vector<qint64> times[2];
    for (int run = 0; run < 2 * runs; ++run) {
        const bool timed = run % 2 == 0;
        RecordProgress progress(converter);
        QElapsedTimer timer;
        timer.start();
        ConversionJob(converter.job, progress, std::chrono::seconds(converter.lockwait), timed).run(converter.accelstate);
        times[timed].push_back(timer.elapsed());
    }
    for (std::vector<qint64> &kind : times)
        std::sort(kind.begin(), kind.end());
    std::printf("%lld %lld\n", static_cast<long long>(times[1][runs / 2]), static_cast<long long>(times[0][runs / 2]));
    return 0;
}

// As the conversion feeds it: the file in blocks of the output writer's size.
int timeModel(const QString &path, int runs)
{
    std::vector<qint64> times;
    std::vector<char> block(1 << 20);
    for (int run = 0; run < runs; ++run) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        TimeModel model;
        for (qint64 got; (got = file.read(block.data(), qint64(block.size()))) > 0;)
            model.read(std::string_view(block.data(), size_t(got)));
        model.finish();
        times.push_back(timer.elapsed());
    }
    std::sort(times.begin(), times.end());
    std::printf("%lld\n", static_cast<long long>(times[times.size() / 2]));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    if (arguments.size() < 3
        || (mode != QLatin1String("scan") && mode != QLatin1String("signals") && mode != QLatin1String("timing")
            && mode != QLatin1String("model"))) {
        std::fprintf(stderr, "usage: %s scan FILE [RUNS] | signals FILE | timing FILE [RUNS] | model FILE [RUNS]\n",
                     argv[0]);
        return 2;
    }
    if (mode == QLatin1String("timing"))
        return timeModel(arguments.at(2), std::max(1, arguments.value(3, QStringLiteral("3")).toInt()));
    if (startConfigFolder(converter).outcome == ConfigStartup::Outcome::Failed) {
        std::fprintf(stderr, "no configuration folder in the documents location\n");
        return 1;
    }
    if (mode == QLatin1String("model"))
        return timeConversionWithModel(arguments.at(2), std::max(1, arguments.value(3, QStringLiteral("5")).toInt()));
    if (mode == QLatin1String("scan"))
        return timeScan(arguments.at(2), std::max(1, arguments.value(3, QStringLiteral("21")).toInt()));
    return countSignals(arguments.at(2));
}
