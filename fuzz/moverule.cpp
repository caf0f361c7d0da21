// Moves through a whole conversion, compared with the move rule done plainly with Qt's own
// string and number routines, word by word as the rule reads. The conversion takes a fast path
// for most moves; this holds it to the rule.
#include "fuzzhome.h"

#include "core/converter.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

const int halfWidth = 200;
const int halfDepth = 150;

// The rule on text: split at the first and last ';', then X, Y, Z, A and B in turn, each read
// after its first letter in the command as the words before it left it, every copy replaced.
// No tool change comes before, so both references are 0.
QByteArray ruleMove(const QByteArray &source)
{
    const QString line = QString::fromLatin1(source);
    const int last = line.lastIndexOf(QLatin1Char(';'));
    const QString comment = last < 0 ? line : line.mid(last + 1);
    QString command = line.section(QLatin1Char(';'), 0, 0);
    for (const QChar letter : QStringLiteral("XYZAB")) {
        const int at = command.indexOf(letter);
        if (at < 0)
            continue;
        const QString after = command.mid(at + 1);
        const bool extruder = letter == QLatin1Char('A') || letter == QLatin1Char('B');
        const QString text = extruder ? Converter::extractNumber(after) : after.section(QLatin1Char(' '), 0, 0);
        if (extruder && !text.contains(QRegularExpression(QStringLiteral("[0-9]"))))
            continue; // no number of its own: the word stays as it is
        const float value = text.toFloat();
        if (letter == QLatin1Char('X') || letter == QLatin1Char('Y')) {
            const float plate = (letter == QLatin1Char('X') ? halfWidth : halfDepth) + value;
            command.replace(letter + text, letter + QString::number(double(plate), 'f', 3));
        } else if (extruder) {
            command.replace(letter + text, QLatin1Char('E') + QString::number(double(value) - 0.0, 'f', 5));
        }
    }
    return (command + QLatin1Char(';') + comment).toLatin1();
}

// Lines the fan and acceleration steps put before a move.
bool isMark(const QByteArray &line)
{
    return line.startsWith("M106 S") || line.startsWith("M107;") || line.startsWith("M2105;")
           || line.startsWith("M2106;");
}

void setJob()
{
    converter.reset();
    converter.xwidth = QString::number(2 * halfWidth);
    converter.ywidth = QString::number(2 * halfDepth);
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
        const QByteArray rule = ruleMove(moves.at(i));
        if (moved.at(i) != rule) {
            std::fprintf(stderr, "line:     %s\nmoved:    %s\nthe rule: %s\n", moves.at(i).constData(),
                         moved.at(i).constData(), rule.constData());
            fuzzhome::finding("a move differs from the rule");
        }
    }
    return 0;
}
