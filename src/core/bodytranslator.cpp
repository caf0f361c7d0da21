#include "core/bodytranslator.h"

#include "core/gcodetexts.h"
#include "core/gcodewriter.h"
#include "core/jobnumbers.h"
#include "core/numberrun.h"
#include "core/numbertext.h"

#include <cstring>

namespace {

constexpr int scratchSize = 512;
constexpr int planeDecimals = 3;
constexpr int extrusionDecimals = 5;

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

void assign(QByteArray &to, std::string_view bytes)
{
    to.truncate(0);
    to.append(bytes.data(), int(bytes.size()));
}

// Every occurrence of `pattern`, left to right and not overlapping, as QString::replace does.
// By hand because QByteArray::replace builds a search table on every call, and a move line
// has one or two hits.
void replaceAll(std::string_view text, std::string_view pattern, std::string_view by, QByteArray &into)
{
    into.truncate(0);
    size_t copied = 0;
    for (size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, copied)) {
        into.append(text.data() + copied, int(at - copied));
        into.append(by.data(), int(by.size()));
        copied = at + pattern.size();
    }
    into.append(text.data() + copied, int(text.size() - copied));
}

} // namespace

BodyTranslator::BodyTranslator(const JobNumbers &numbers, quint8 &accelstate)
    : numbers(numbers)
    , fans(numbers)
    , acceleration(accelstate)
{
    for (QByteArray *scratch : {&command, &rebuilt, &needle, &replacement, &result})
        scratch->reserve(scratchSize);
}

std::string_view BodyTranslator::toolChange(std::string_view line, GcodeWriter &out)
{
    out.writeLine(gcodetext::extrusionAmount);
    out.write(gcodetext::t0Amount);
    out.writeFixed(currentA, extrusionDecimals);
    out.put('\n');
    out.write(gcodetext::t1Amount);
    out.writeFixed(currentB, extrusionDecimals);
    out.put('\n');
    // Left open: the tool line below begins with the line feed that ends it.
    out.write(gcodetext::extrusionReset);
    referenceA = currentA;
    referenceB = currentB;
    if (!numbers.toolChangesKeepTool)
        return gcodetext::defaultTool;
    replaceAll(line, gcodetext::toolChange, gcodetext::toolLineBreak, result);
    return view(result);
}

void BodyTranslator::extruderReset(GcodeWriter &out)
{
    out.writeLine(gcodetext::resetAfterPrime);
    out.writeLine(gcodetext::bareExtrusionReset);
    referenceA = 0;
    referenceB = 0;
}

std::string_view BodyTranslator::move(std::string_view line, GcodeWriter &out)
{
    // The command ends at the first ';', the comment starts after the last one; a line without
    // any has itself as its comment, so it comes out as "command;command".
    const size_t lastSemicolon = line.rfind(';');
    const std::string_view comment = lastSemicolon == std::string_view::npos ? line : line.substr(lastSemicolon + 1);
    assign(command, line.substr(0, line.find(';')));

    planeWord('X', numbers.halfWidth, modelExtent.x);
    planeWord('Y', numbers.halfDepth, modelExtent.y);
    std::string_view zText;
    if (findWord('Z', false, zText)) {
        const float z = parseFloat(zText.data(), zText.data() + zText.size());
        modelExtent.z.include(z);
        fans.heightCheck(z, out);
        currentZ = z;
    }
    extruderWord('A', referenceA, currentA);
    extruderWord('B', referenceB, currentB);

    result.truncate(0);
    result.append(command);
    result.append(';');
    result.append(comment.data(), int(comment.size()));
    const std::string_view moved = view(result);

    fans.bridgeStep(moved, currentZ, out);
    // Written here, the acceleration line comes out right in front of the move.
    const std::string_view accelerationLine = acceleration.apply(moved);
    if (!accelerationLine.empty())
        out.writeLine(accelerationLine);
    return moved;
}

// The value text of a word: up to the next space, or the number run for the extruder axes.
bool BodyTranslator::findWord(char letter, bool numberRunOnly, std::string_view &valueText) const
{
    const char *begin = command.constData();
    const char *end = begin + command.size();
    const char *at = static_cast<const char *>(std::memchr(begin, letter, size_t(command.size())));
    if (!at)
        return false;
    const char *from = at + 1;
    if (numberRunOnly) {
        const std::pair<const char *, const char *> run = numberRun(from, end);
        valueText = std::string_view(run.first, size_t(run.second - run.first));
    } else {
        const char *space = static_cast<const char *>(std::memchr(from, ' ', size_t(end - from)));
        valueText = std::string_view(from, size_t((space ? space : end) - from));
    }
    return true;
}

void BodyTranslator::replaceWord(char letter, std::string_view valueText, char newLetter, double value, int decimals)
{
    // The value text lies in the command, which is rebuilt: copy the pattern out first.
    needle.truncate(0);
    needle.append(letter);
    needle.append(valueText.data(), int(valueText.size()));
    replacement.truncate(0);
    replacement.append(newLetter);
    appendFixed(replacement, value, decimals);
    replaceAll(view(command), view(needle), view(replacement), rebuilt);
    command.swap(rebuilt);
}

void BodyTranslator::planeWord(char letter, qint32 offset, AxisRange &range)
{
    std::string_view valueText;
    if (!findWord(letter, false, valueText))
        return;
    const float plate = offset + parseFloat(valueText.data(), valueText.data() + valueText.size());
    range.include(plate);
    replaceWord(letter, valueText, letter, plate, planeDecimals);
}

void BodyTranslator::extruderWord(char letter, float reference, float &current)
{
    std::string_view valueText;
    if (!findWord(letter, true, valueText))
        return;
    const float value = parseFloat(valueText.data(), valueText.data() + valueText.size());
    replaceWord(letter, valueText, 'E', double(value) - double(reference), extrusionDecimals);
    current = value;
}
