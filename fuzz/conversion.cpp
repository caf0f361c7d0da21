// A whole conversion of the input, as the window makes it: Select (the scan fills the record),
// the window's default inputs, then the conversion into "ZV_" + the name.
#include "fuzzhome.h"

#include "analysis/sourcescan.h"
#include "core/record/converter.h"
#include "core/rules/gcodetexts.h"
#include "core/job/mythread.h"
#include "core/job/progresscodes.h"
#include "frontend/frontendtexts.h"

#include <QFile>
#include <QList>
#include <QObject>

#include <cstddef>
#include <cstdint>

namespace {

QList<ProgressCode> codes;

bool finishedInOrder()
{
    // 0, any number of 1, 7, 6, 0, 7, 2
    int i = 0;
    if (codes.value(i++) != ProgressCode::PassStarted)
        return false;
    while (codes.value(i) == ProgressCode::Position)
        ++i;
    const QList<ProgressCode> rest = codes.mid(i);
    return rest == QList<ProgressCode>{ProgressCode::PassDone, ProgressCode::SecondPass, ProgressCode::PassStarted,
                              ProgressCode::PassDone, ProgressCode::Finished};
}

// Every placeholder line of the output is filled, whatever the source held.
bool placeholdersFilled(const QByteArray &output)
{
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(gcodetext::placeholderStem.data())
            && (line.startsWith("M2006") || line.startsWith("M2007"))
            && !line.startsWith(gcodetext::minimumFilled.data()) && !line.startsWith(gcodetext::maximumFilled.data()))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzhome::prepare(argc, argv);
    // Start-up: the cache file and the default profile, which every conversion then uses.
    converter.saveCache(converter.profilename, false);
    converter.writeProfile(false);
    converter.loadCache();
    QObject::connect(&mythread, &Mythread::pleaseUpdateOutput, &mythread, [](int code) { codes << ProgressCode(code); },
                     Qt::DirectConnection);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString source = fuzzhome::sourcePath("job.gcode");
    static const QString output = fuzzhome::sourcePath("ZV_job.gcode");
    fuzzhome::writeOrDie(source, QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    QFile::remove(output);

    converter.reset();
    converter.inputfile = source;
    scanSourceFile(converter);
    converter.fanonheight = frontendtexts::defaultFanOnHeight;
    converter.fanspeed = frontendtexts::defaultFanSpeed;
    converter.bridgefanspeed = frontendtexts::defaultBridgeFanSpeed;
    codes.clear();
    converter.captureJob();
    converter.convert();

    if (!finishedInOrder())
        fuzzhome::finding("a readable source in a writable folder did not convert");
    QFile out(output);
    if (!out.open(QIODevice::ReadOnly))
        fuzzhome::finding("finished without an output");
    const QByteArray written = out.readAll();
    if (!written.endsWith('\n'))
        fuzzhome::finding("the output's last line has no line feed");
    if (!placeholdersFilled(written))
        fuzzhome::finding("a placeholder line left unfilled");
    return 0;
}
