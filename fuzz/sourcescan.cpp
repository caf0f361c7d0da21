// The scan of a selected file, as Select runs it.
#include "fuzzhome.h"

#include "analysis/sourcescan.h"
#include "core/record/converter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzhome::prepare(argc, argv);
    // The scan halves this to 200 and adds it to the Y words, so "Y-50" becomes plate Y 150.
    converter.ywidth = QStringLiteral("400");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString source = fuzzhome::sourcePath("scan.gcode");
    fuzzhome::writeOrDie(source, QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));

    converter.reset();
    converter.minmodely = 200;
    converter.inputfile = source;
    const ScanReport report = scanSourceFile(converter);
    if (report.paragraphs.isEmpty())
        fuzzhome::finding("the scan told the user nothing");
    // The priming lines are placed from it.
    if (!std::isfinite(converter.minmodely))
        fuzzhome::finding("the model's lowest Y is not a number");
    return 0;
}
