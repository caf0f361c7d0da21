// The preview of a converted file: read in stretches on threads it must give the very picture,
// layers and filament of one reading, whatever the file holds.
#include "fuzzhome.h"

#include "preview/previewrenderer.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
QTemporaryDir *folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The legend's text needs fonts, and fonts a GUI application; it draws off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    folder = new QTemporaryDir;
    if (!folder->isValid())
        fuzzhome::finding("no temporary folder");
    qputenv("XDG_RUNTIME_DIR", folder->path().toLocal8Bit());
    new QGuiApplication(*argc, *argv);
    // Fonts are loaded once, by the first picture with a legend; that is no leak of an input's.
    const QString warm = folder->path() + "/ZV_warm.gcode";
    fuzzhome::writeOrDie(warm, "; Created by Zelvatrin\nM2006 X0 Y0\nM2007 X1 Y1 Z1\n; Starting model codes\n"
                               "G1 X1 Y1 E1\n; Ending model codes\n");
    PreviewRequest request;
    request.file = warm;
    request.plate = QSizeF(100, 80);
    request.size = QSize(320, 320);
    if (renderPreview(request).picture.isNull())
        fuzzhome::finding("no picture of a plain file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString file = folder->path() + "/ZV_print.gcode";
    fuzzhome::writeOrDie(file, QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));

    PreviewRequest request;
    request.file = file;
    request.plate = QSizeF(100, 80);
    request.size = QSize(320, 320);
    request.stretches = 1;
    const PreviewResult whole = renderPreview(request);
    request.stretches = 3;
    const PreviewResult split = renderPreview(request);
    if (whole.error != split.error)
        fuzzhome::finding("stretches end with another error than one reading");
    if (whole.picture != split.picture)
        fuzzhome::finding("stretches draw another picture than one reading");
    const auto offsets = [](const PreviewResult &result) {
        std::vector<qint64> starts;
        if (result.index)
            for (const LayerStart &layer : result.index->layers)
                starts.push_back(layer.offset);
        return starts;
    };
    if (offsets(whole) != offsets(split))
        fuzzhome::finding("stretches find other layers than one reading");
    return 0;
}
