#include "core/rules/bodytranslator.h"

#include "core/rules/gcodetexts.h"
#include "core/output/gcodewriter.h"
#include "core/record/jobnumbers.h"
#include "core/numbers/numberrun.h"
#include "core/numbers/numbertext.h"
#include "core/reading/plainmove.h"

#include <cstring>

namespace {

constexpr int planeDecimals = 3;
constexpr int extrusionDecimals = 5;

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

void BodyTranslator::toolChange(GcodeWriter &out)
{
    out.writeLine(gcodetext::extrusionAmount);
    out.write(gcodetext::t0Amount);
    out.writeFixed(position.currentA, extrusionDecimals);
    out.put('\n');
    out.write(gcodetext::t1Amount);
    out.writeFixed(position.currentB, extrusionDecimals);
    out.put('\n');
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
    // The command ends at the first ';', the comment starts after the last one; a line without
    // any has itself as its comment, so it comes out as "command;command".
    const size_t lastSemicolon = line.rfind(';');
    const std::string_view comment = lastSemicolon == std::string_view::npos ? line : line.substr(lastSemicolon + 1);
    const std::string_view command = line.substr(0, line.find(';'));
    const CommandPieces whole = [command](const std::function<bool(std::string_view)> &take) {
        take(command);
        return true;
    };
    moveCommand(whole, MoveLabels::in(comment), out);
    out.put(';');
    out.writeLine(comment);
}

// The rule proper: each axis word in turn, X, Y, Z, A, B, is read from the command as the words
// before it left it, and every copy of it is replaced. The rewrites are not made in a copy of
// the command: each reading passes the command through the rewrites so far. No label holds a
// ';', so the labels of the rewritten line are those of its command and of its comment.
bool BodyTranslator::moveCommand(const CommandPieces &command, MoveLabels commentLabels, GcodeWriter &out)
{
    rewriteCount = 0;
    if (!planeWord(command, 'X', numbers.halfWidth, position.extent.x)
        || !planeWord(command, 'Y', numbers.halfDepth, position.extent.y) || !findWord(command, 'Z', false))
        return false;
    if (wordRead.found())
        zWord(parse(wordRead.text), out);
    if (!extruderWord(command, 'A', position.referenceA, position.currentA)
        || !extruderWord(command, 'B', position.referenceB, position.currentB))
        return false;
    commandLabels.clear();
    if (!readRewritten(command, [this](std::string_view piece) { commandLabels.take(piece); }))
        return false;
    writeMarks(commandLabels.labels() | commentLabels, out);
    return readRewritten(command, [&out](std::string_view piece) { out.write(piece); });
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
    writeMarks(move.labels, out);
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

void BodyTranslator::WordText::start(char wordLetter, bool runOnly)
{
    letter = wordLetter;
    numberRunOnly = runOnly;
    phase = BeforeLetter;
    tooLong = false;
    text.clear();
}

// A word's value text: up to the next space, or for the extruder axes the first run of number
// bytes after the letter (a zero byte before it ends the search).
void BodyTranslator::WordText::take(std::string_view piece)
{
    size_t at = 0;
    while (at < piece.size() && phase != Done) {
        const char c = piece[at];
        if (phase == BeforeLetter) {
            at = piece.find(letter, at);
            if (at == std::string_view::npos)
                return;
            ++at;
            phase = numberRunOnly ? BeforeRun : InText;
        } else if (phase == BeforeRun) {
            if (c == '\0')
                phase = Done;
            else if (isNumberByte(c))
                phase = InText;
            else
                ++at;
        } else if (numberRunOnly ? !isNumberByte(c) : c == ' ') {
            phase = Done;
        } else if (text.size() == longestNumberText) {
            tooLong = true;
            phase = Done;
        } else {
            text.push_back(c);
            ++at;
        }
    }
}

template <class Sink>
void BodyTranslator::passOn(size_t stage, std::string_view piece, Sink &sink)
{
    if (piece.empty())
        return;
    if (stage == rewriteCount) {
        sink(piece);
        return;
    }
    rewrites[stage].take(piece, [this, stage, &sink](std::string_view rewritten) {
        passOn(stage + 1, rewritten, sink);
    });
}

template <class Sink, class Enough>
bool BodyTranslator::readRewritten(const CommandPieces &command, Sink &&sink, Enough &&enough)
{
    // One reference captured, so the reader's std::function holds it without an allocation.
    struct Reading
    {
        BodyTranslator &rules;
        Sink &sink;
        Enough &enough;
    } reading{*this, sink, enough};
    const auto take = [&reading](std::string_view piece) {
        reading.rules.passOn(0, piece, reading.sink);
        return !reading.enough();
    };
    if (!command(take))
        return false;
    // Always to the end, so each rewrite starts the next reading afresh.
    for (size_t stage = 0; stage < rewriteCount; ++stage)
        rewrites[stage].finish([this, stage, &sink](std::string_view rewritten) {
            passOn(stage + 1, rewritten, sink);
        });
    return true;
}

bool BodyTranslator::findWord(const CommandPieces &command, char letter, bool numberRunOnly)
{
    wordRead.start(letter, numberRunOnly);
    return readRewritten(command, [this](std::string_view piece) { wordRead.take(piece); },
                         [this] { return wordRead.phase == WordText::Done; });
}

// Every copy of the word (its letter and value text) becomes the new letter and value, left
// to right, as QString::replace does.
void BodyTranslator::replaceWord(char newLetter, double value, int decimals)
{
    newWord.truncate(0);
    newWord.append(newLetter);
    appendFixed(newWord, value, decimals);
    std::string &pattern = wordRead.text;
    pattern.insert(pattern.begin(), wordRead.letter);
    rewrites[rewriteCount++].reset(pattern, std::string_view(newWord.constData(), size_t(newWord.size())));
}

bool BodyTranslator::planeWord(const CommandPieces &command, char letter, qint32 offset, AxisRange &range)
{
    if (!findWord(command, letter, false))
        return false;
    if (!wordRead.found())
        return true;
    const float plate = offset + parse(wordRead.text);
    range.include(plate);
    replaceWord(letter, plate, planeDecimals);
    return true;
}

bool BodyTranslator::extruderWord(const CommandPieces &command, char letter, float reference, float &current)
{
    if (!findWord(command, letter, true))
        return false;
    // A word without a number of its own stays text: read as 0, it would retract the nozzle's
    // whole filament and shift every later E of it.
    const std::string &text = wordRead.text;
    if (!wordRead.found() || !holdsDigit(text.data(), text.data() + text.size()))
        return true;
    const float value = parse(text);
    // Where the run stands apart from its letter ("A 1.5"), only the two written together are
    // replaced, and there may be none.
    replaceWord('E', double(value) - double(reference), extrusionDecimals);
    current = value;
    return true;
}
