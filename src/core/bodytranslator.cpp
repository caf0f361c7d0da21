#include "core/bodytranslator.h"

#include "core/gcodetexts.h"
#include "core/gcodewriter.h"
#include "core/jobnumbers.h"
#include "core/numberrun.h"
#include "core/numbertext.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr size_t scratchSize = 512;
constexpr int planeDecimals = 3;
constexpr int extrusionDecimals = 5;

// Which axis word a byte starts: 0 to 4 for X, Y, Z, A, B; -1 for every other byte.
constexpr std::array<signed char, 256> axisIndex = [] {
    std::array<signed char, 256> table{};
    for (signed char &entry : table)
        entry = -1;
    const char letters[] = "XYZAB";
    for (int k = 0; k < 5; ++k)
        table[size_t(letters[k])] = static_cast<signed char>(k);
    return table;
}();

int axisOf(char c)
{
    return axisIndex[static_cast<unsigned char>(c)];
}

float parse(std::string_view text)
{
    return parseFloat(text.data(), text.data() + text.size());
}

// Where the words of a plain move stand (first: the letter, end: past its value text), or false
// for any other move. Plain: X, Y, A and B at most once each, no axis letter inside another
// word's value, and A and B followed directly by their number. Then no word changes another
// and each has a single copy, so replacing all of them in one go is the same as word by word.
bool findPlainWords(std::string_view command, size_t first[5], size_t end[5])
{
    constexpr int z = 2;
    std::fill(first, first + 5, std::string_view::npos);
    for (size_t i = 0; i < command.size(); ++i) {
        const int k = axisOf(command[i]);
        if (k < 0)
            continue;
        if (first[k] == std::string_view::npos)
            first[k] = i;
        else if (k != z) // Z is only read, so only its first copy counts
            return false;
    }
    for (int k = 0; k < 5; ++k) {
        if (first[k] == std::string_view::npos)
            continue;
        size_t e = first[k] + 1;
        if (k <= z) {
            while (e < command.size() && command[e] != ' ') {
                if (axisOf(command[e]) >= 0)
                    return false;
                ++e;
            }
        } else {
            const char *from = command.data() + e;
            const std::pair<const char *, const char *> run = numberRun(from, command.data() + command.size());
            if (run.first != from || run.second == from)
                return false;
            e = size_t(run.second - command.data());
        }
        end[k] = e;
    }
    return true;
}

} // namespace

BodyTranslator::BodyTranslator(const JobNumbers &numbers, quint8 &accelstate)
    : numbers(numbers)
    , fans(numbers)
    , acceleration(accelstate)
{
    working.reserve(scratchSize);
    rebuilt.reserve(scratchSize);
    needle.reserve(scratchSize);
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
    // Every "M135 " becomes a line feed, so "M135 T1" becomes the tool line "T1".
    result.clear();
    size_t copied = 0;
    for (size_t at = line.find(gcodetext::toolChange); at != std::string_view::npos;
         at = line.find(gcodetext::toolChange, copied)) {
        result.append(line.substr(copied, at - copied));
        result.put('\n');
        copied = at + gcodetext::toolChange.size();
    }
    result.append(line.substr(copied));
    return result.view();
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
    const std::string_view command = line.substr(0, line.find(';'));
    if (!moveInOnePass(command, comment, out))
        moveWordByWord(command, comment, out);

    const std::string_view moved = result.view();
    fans.bridgeStep(moved, currentZ, out);
    // Written here, the acceleration line comes out right in front of the move.
    const std::string_view accelerationLine = acceleration.apply(moved);
    if (!accelerationLine.empty())
        out.writeLine(accelerationLine);
    return moved;
}

// The rule proper: each axis word in turn, X, Y, Z, A, B, is read from the command as the words
// before it left it, and every copy of it is replaced.
void BodyTranslator::moveWordByWord(std::string_view command, std::string_view comment, GcodeWriter &out)
{
    working.assign(command);
    planeWord('X', numbers.halfWidth, modelExtent.x);
    planeWord('Y', numbers.halfDepth, modelExtent.y);
    size_t at;
    std::string_view zText;
    if (findWord('Z', false, at, zText))
        zWord(zText, out);
    extruderWord('A', referenceA, currentA);
    extruderWord('B', referenceB, currentB);

    result.clear();
    result.append(working);
    result.put(';');
    result.append(comment);
}

bool BodyTranslator::moveInOnePass(std::string_view command, std::string_view comment, GcodeWriter &out)
{
    size_t first[5];
    size_t end[5];
    if (!findPlainWords(command, first, end))
        return false;
    auto present = [&](int k) { return first[k] != std::string_view::npos; };
    auto valueOf = [&](int k) { return parse(command.substr(first[k] + 1, end[k] - first[k] - 1)); };

    // The values in the order of the rule, then their texts in the order of the line.
    Word words[4];
    int count = 0;
    if (present(0)) {
        const float plate = numbers.halfWidth + valueOf(0);
        modelExtent.x.include(plate);
        words[count++] = {first[0], end[0], 'X', plate, planeDecimals};
    }
    if (present(1)) {
        const float plate = numbers.halfDepth + valueOf(1);
        modelExtent.y.include(plate);
        words[count++] = {first[1], end[1], 'Y', plate, planeDecimals};
    }
    if (present(2))
        zWord(command.substr(first[2] + 1, end[2] - first[2] - 1), out);
    if (present(3)) {
        currentA = valueOf(3);
        words[count++] = {first[3], end[3], 'E', double(currentA) - double(referenceA), extrusionDecimals};
    }
    if (present(4)) {
        currentB = valueOf(4);
        words[count++] = {first[4], end[4], 'E', double(currentB) - double(referenceB), extrusionDecimals};
    }
    std::sort(words, words + count, [](const Word &a, const Word &b) { return a.at < b.at; });

    result.clear();
    size_t copied = 0;
    for (int k = 0; k < count; ++k) {
        result.append(command.substr(copied, words[k].at - copied));
        result.put(words[k].newLetter);
        result.appendFixed(words[k].value, words[k].decimals);
        copied = words[k].end;
    }
    result.append(command.substr(copied));
    result.put(';');
    result.append(comment);
    return true;
}

void BodyTranslator::zWord(std::string_view zText, GcodeWriter &out)
{
    // The moves of a layer repeat its Z text: read it once.
    if (zText != lastZText) {
        lastZText.assign(zText);
        lastZValue = parse(zText);
    }
    const float z = lastZValue;
    modelExtent.z.include(z);
    fans.heightCheck(z, out);
    currentZ = z;
}

// A word's value text: up to the next space, or the number run for the extruder axes.
bool BodyTranslator::findWord(char letter, bool numberRunOnly, size_t &at, std::string_view &valueText) const
{
    at = working.find(letter);
    if (at == std::string::npos)
        return false;
    const char *from = working.data() + at + 1;
    const char *end = working.data() + working.size();
    if (numberRunOnly) {
        const std::pair<const char *, const char *> run = numberRun(from, end);
        valueText = std::string_view(run.first, size_t(run.second - run.first));
    } else {
        const char *space = static_cast<const char *>(std::memchr(from, ' ', size_t(end - from)));
        valueText = std::string_view(from, size_t((space ? space : end) - from));
    }
    return true;
}

// Every copy of the word at `at` (its letter and value text) becomes the new letter and value,
// left to right, as QString::replace does. By hand, because a move line almost always holds
// the word once and then it is replaced in place.
void BodyTranslator::replaceWord(size_t at, size_t length, char newLetter, double value, int decimals)
{
    word.truncate(0);
    word.append(newLetter);
    appendFixed(word, value, decimals);
    const std::string_view by(word.constData(), size_t(word.size()));
    const std::string_view text(working);
    const std::string_view pattern = text.substr(at, length);

    size_t next = text.find(pattern, at + length);
    if (next == std::string_view::npos) {
        working.replace(at, length, by.data(), by.size());
        return;
    }
    rebuilt.assign(text.data(), at);
    rebuilt.append(by);
    size_t copied = at + length;
    for (; next != std::string_view::npos; next = text.find(pattern, copied)) {
        rebuilt.append(text.data() + copied, next - copied);
        rebuilt.append(by);
        copied = next + length;
    }
    rebuilt.append(text.data() + copied, text.size() - copied);
    working.swap(rebuilt);
}

void BodyTranslator::planeWord(char letter, qint32 offset, AxisRange &range)
{
    size_t at;
    std::string_view valueText;
    if (!findWord(letter, false, at, valueText))
        return;
    const float plate = offset + parse(valueText);
    range.include(plate);
    replaceWord(at, 1 + valueText.size(), letter, plate, planeDecimals);
}

void BodyTranslator::extruderWord(char letter, float reference, float &current)
{
    size_t at;
    std::string_view valueText;
    if (!findWord(letter, true, at, valueText))
        return;
    const float value = parse(valueText);
    const double extrusion = double(value) - double(reference);
    if (valueText.empty() || valueText.data() == working.data() + at + 1) {
        replaceWord(at, 1 + valueText.size(), 'E', extrusion, extrusionDecimals);
    } else {
        // The run stands apart from its letter ("A 1.5"): only the two written together are replaced.
        needle.assign(1, letter);
        needle.append(valueText);
        const size_t first = working.find(needle);
        if (first != std::string::npos)
            replaceWord(first, needle.size(), 'E', extrusion, extrusionDecimals);
    }
    current = value;
}
