// Moves through a whole conversion, compared with the move rule done plainly with Qt's own
// string and number routines, word by word as the rule reads. The conversion takes a fast path
// for most moves; this holds it to the rule.
#include "fuzzhome.h"

#include "core/record/converter.h"
#include "plainmoverule.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// Lines the fan and acceleration steps put before a move.
bool isMark(const QByteArray &line)
{
    return line.startsWith("M106 S") || line.startsWith("M107;") || line.startsWith("M2105;")
           || line.startsWith("M2106;");
}

void setJob()
{
    converter.reset();
    converter.xwidth = QStringLiteral("400");
    converter.ywidth = QStringLiteral("300");
    converter.e1temp = QStringLiteral("210");
    converter.fanspeed = QStringLiteral("50");
    converter.fanonheight = QStringLiteral("0.6");
    converter.bridgefanspeed = QStringLiteral("85");
    converter.thickness = QStringLiteral("0.2");
    converter.startgcode.clear();
    converter.endgcode.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzhome::prepare(argc, argv);
    return 0;
}

// Every "G1 " line of the input, so G-code files seed it as they are.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString source = fuzzhome::sourcePath("moves.gcode");
    static const QString output = fuzzhome::sourcePath("ZV_moves.gcode");
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QList<QByteArray> moves;
    for (const QByteArray &line : input.split('\n')) {
        // Printable ASCII only: the rule reads text in the locale's encoding, the conversion
        // copies bytes, and only on these two readings agree by definition.
        if (line.startsWith("G1 ") && std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c <= 0x7e; }))
            moves << line;
    }
    if (moves.isEmpty())
        return 0;
    QByteArray text;
    for (const QByteArray &move : moves)
        text += move + '\n';
    fuzzhome::writeOrDie(source, text);

    setJob();
    converter.inputfile = source;
    converter.captureJob();
    converter.convert();
    QFile out(output);
    if (!out.open(QIODevice::ReadOnly))
        fuzzhome::finding("no output");
    const QByteArray written = out.readAll();
    const QByteArray startMark = "; Starting model codes\n";
    const int from = written.indexOf(startMark) + startMark.size();
    const int to = written.lastIndexOf("G1 F1200 Z");
    QList<QByteArray> moved;
    for (const QByteArray &line : written.mid(from, to - from).split('\n')) {
        if (!line.isEmpty() && !isMark(line))
            moved << line;
    }
    if (moved.size() != moves.size())
        fuzzhome::finding("moves lost or added");
    for (int i = 0; i < moves.size(); ++i) {
        const QByteArray rule = plainMoveRule(QString::fromLatin1(moves.at(i))).toLatin1();
        if (moved.at(i) != rule) {
            std::fprintf(stderr, "line:     %s\nmoved:    %s\nthe rule: %s\n", moves.at(i).constData(),
                         moved.at(i).constData(), rule.constData());
            fuzzhome::finding("a move differs from the rule");
        }
    }
    return 0;
}
