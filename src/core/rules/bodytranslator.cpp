#include "core/rules/bodytranslator.h"

#include "core/rules/gcodetexts.h"
#include "core/output/gcodewriter.h"
#include "core/record/jobnumbers.h"
#include "core/numbers/numberrun.h"
#include "core/numbers/numbertext.h"
#include "core/reading/plainmove.h"

#include <cstring>

namespace {

constexpr size_t scratchSize = 512;
constexpr int planeDecimals = 3;
constexpr int extrusionDecimals = 5;
// A letter and any float with five decimals.
constexpr size_t longestWordText = 1 + 1 + 39 + 1 + extrusionDecimals;

float parse(std::string_view text)
{
    return parseFloat(text.data(), text.data() + text.size());
}

// The pieces of a plain move are short: copied sixteen bytes at a time, past their end (a
// plain move's line is followed by readable bytes, and the room written into has slack).
constexpr size_t copyStep = 16;
static_assert(PlainMove::readablePastEnd >= copyStep, "a piece is copied past its end");

char *copyPiece(char *to, const char *from, const char *end)
{
    const size_t size = size_t(end - from);
    for (size_t done = 0; done < size; done += copyStep)
        std::memcpy(to + done, from + done, copyStep);
    return to + size;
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

BodyTranslator::State BodyTranslator::state() const
{
    return {position, fans.state, acceleration.value()};
}

void BodyTranslator::setState(const State &state)
{
    position = state.position;
    fans.state = state.fans;
    acceleration.set(state.accelstate);
}

std::string_view BodyTranslator::toolChange(std::string_view line, GcodeWriter &out)
{
    toolChangeTotals(out);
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

void BodyTranslator::toolChangeTotals(GcodeWriter &out)
{
    out.writeLine(gcodetext::extrusionAmount);
    out.write(gcodetext::t0Amount);
    out.writeFixed(position.currentA, extrusionDecimals);
    out.put('\n');
    out.write(gcodetext::t1Amount);
    out.writeFixed(position.currentB, extrusionDecimals);
    out.put('\n');
    // Left open: the tool line below begins with the line feed that ends it.
    out.write(gcodetext::extrusionReset);
    position.referenceA = position.currentA;
    position.referenceB = position.currentB;
}

void BodyTranslator::extruderReset(GcodeWriter &out)
{
    out.writeLine(gcodetext::resetAfterPrime);
    out.writeLine(gcodetext::bareExtrusionReset);
    position.referenceA = 0;
    position.referenceB = 0;
}

void BodyTranslator::move(std::string_view line, const PlainMove *plain, GcodeWriter &out)
{
    if (plain && movePlain(line, *plain, out))
        return;
    moveWordByWord(line, out);
    const std::string_view moved = result.view();
    writeMarks(MoveLabels::in(moved), out);
    out.writeLine(moved);
}

// The rule proper: each axis word in turn, X, Y, Z, A, B, is read from the command as the words
// before it left it, and every copy of it is replaced. The command ends at the first ';', the
// comment starts after the last one; a line without any has itself as its comment, so it comes
// out as "command;command".
void BodyTranslator::moveWordByWord(std::string_view line, GcodeWriter &out)
{
    const size_t lastSemicolon = line.rfind(';');
    const std::string_view comment = lastSemicolon == std::string_view::npos ? line : line.substr(lastSemicolon + 1);
    working.assign(line.substr(0, line.find(';')));
    rewriteWords(out);
    result.clear();
    result.append(working);
    result.put(';');
    result.append(comment);
}

void BodyTranslator::startLongMove(size_t commandLength)
{
    // Room for the five words' new texts too, so the command is never copied to grow.
    working.clear();
    working.reserve(commandLength + 5 * longestWordText);
}

// No label holds a ';', so the labels of the rewritten line are those of its command and of
// its comment, and the line can go out in parts.
void BodyTranslator::finishLongMove(MoveLabels commentLabels, GcodeWriter &out)
{
    rewriteWords(out);
    writeMarks(MoveLabels::in(working) | commentLabels, out);
    out.write(working);
    out.put(';');
    // What such a line made the scratch space grow to is given back.
    for (std::string *text : {&working, &rebuilt}) {
        std::string().swap(*text);
        text->reserve(scratchSize);
    }
}

// X, Y, Z, A and B in turn, in the command kept in `working`.
void BodyTranslator::rewriteWords(GcodeWriter &out)
{
    planeWord('X', numbers.halfWidth, position.extent.x);
    planeWord('Y', numbers.halfDepth, position.extent.y);
    size_t at;
    std::string_view zText;
    if (findWord('Z', false, at, zText))
        zWord(parse(zText), out);
    extruderWord('A', position.referenceA, position.currentA);
    extruderWord('B', position.referenceB, position.currentB);
}

// A plain move all at once, written straight into the output; false, with nothing done, when a
// new value is too large for the short number text.
bool BodyTranslator::movePlain(std::string_view line, const PlainMove &move, GcodeWriter &out)
{
    // The new values first, so a value too large for the short text leaves everything as it was.
    double newValue[PlainMove::axisCount];
    int decimals[PlainMove::axisCount];
    const float plateX = numbers.halfWidth + move.value[PlainMove::X];
    const float plateY = numbers.halfDepth + move.value[PlainMove::Y];
    newValue[PlainMove::X] = plateX;
    newValue[PlainMove::Y] = plateY;
    newValue[PlainMove::A] = double(move.value[PlainMove::A]) - double(position.referenceA);
    newValue[PlainMove::B] = double(move.value[PlainMove::B]) - double(position.referenceB);
    decimals[PlainMove::X] = decimals[PlainMove::Y] = planeDecimals;
    decimals[PlainMove::A] = decimals[PlainMove::B] = extrusionDecimals;
    for (int k = 0; k < move.wordCount; ++k) {
        const PlainMove::Axis axis = move.words[k].axis;
        if (!isShortFixed(newValue[axis], decimals[axis]))
            return false;
    }

    // The rule's steps in its order: X, Y, Z, A, B.
    if (move.has(PlainMove::X))
        position.extent.x.include(plateX);
    if (move.has(PlainMove::Y))
        position.extent.y.include(plateY);
    if (move.has(PlainMove::Z))
        zWord(move.value[PlainMove::Z], out);
    if (move.has(PlainMove::A))
        position.currentA = move.value[PlainMove::A];
    if (move.has(PlainMove::B))
        position.currentB = move.value[PlainMove::B];
    // The labels are found here, with the rules: splitting the blocks has the larger share.
    const std::string_view comment = line.substr(move.commentBegin);
    const MoveLabels labels = move.labelInCommand
                                  ? MoveLabels::in(line.substr(0, move.commandEnd)) | MoveLabels::in(comment)
                                  : MoveLabels::in(comment);
    writeMarks(labels, out);
    if (!moveTextWanted)
        return true;

    // The command with each word rewritten, ';', the comment: at most one number text per word.
    const char *const text = line.data();
    const size_t bound = 2 * line.size() + 2 + size_t(move.wordCount) * (1 + shortFixedRoom) + copyStep;
    char *to = out.room(bound);
    const char *copied = text;
    for (int k = 0; k < move.wordCount; ++k) {
        const PlainMove::Word &word = move.words[k];
        to = copyPiece(to, copied, text + word.at);
        *to++ = word.axis == PlainMove::X ? 'X' : word.axis == PlainMove::Y ? 'Y' : 'E';
        to = word.axis == PlainMove::X || word.axis == PlainMove::Y
                 ? writeShortFixed<planeDecimals>(to, newValue[word.axis])
                 : writeShortFixed<extrusionDecimals>(to, newValue[word.axis]);
        copied = text + word.end;
    }
    to = copyPiece(to, copied, text + move.commandEnd);
    *to++ = ';';
    to = copyPiece(to, text + move.commentBegin, text + line.size());
    *to++ = '\n';
    out.commit(to);
    return true;
}

// The bridge fan and the acceleration line, which come out right in front of the move.
void BodyTranslator::writeMarks(MoveLabels labels, GcodeWriter &out)
{
    fans.bridgeStep(labels, position.currentZ, out);
    const std::string_view accelerationLine = acceleration.apply(labels);
    if (!accelerationLine.empty())
        out.writeLine(accelerationLine);
}

void BodyTranslator::zWord(float z, GcodeWriter &out)
{
    position.extent.z.include(z);
    fans.heightCheck(z, out);
    position.currentZ = z;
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
    newWord.truncate(0);
    newWord.append(newLetter);
    appendFixed(newWord, value, decimals);
    const std::string_view by(newWord.constData(), size_t(newWord.size()));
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
    // A word without a number of its own stays text: read as 0, it would retract the nozzle's
    // whole filament and shift every later E of it.
    if (!findWord(letter, true, at, valueText) || !holdsDigit(valueText.data(), valueText.data() + valueText.size()))
        return;
    const float value = parse(valueText);
    const double extrusion = double(value) - double(reference);
    if (valueText.data() == working.data() + at + 1) {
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
