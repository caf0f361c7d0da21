#pragma once

#include "core/rules/accelerationstep.h"
#include "core/rules/fanswitch.h"
#include "core/reading/movelabels.h"
#include "core/rules/modelextent.h"
#include "core/rules/piecereplace.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <functional>
#include <string>
#include <string_view>

class GcodeWriter;
struct JobNumbers;
struct PlainMove;

// The rules that rewrite body lines of the slicer's dialect: tool changes, extruder resets
// and moves. Each rule writes its own extra lines and changes the state the later lines see.
class BodyTranslator
{
public:
    // Hands each piece of a move's command to `take`, in order, once per call, until `take`
    // says it needs no more; false when the command cannot be read.
    using CommandPieces = std::function<bool(const std::function<bool(std::string_view)> &take)>;

    // What the moves and tool changes leave for the lines after them.
    struct Position
    {
        ModelExtent extent;
        float currentA = 0;
        float currentB = 0;
        float referenceA = 0;
        float referenceB = 0;
        float currentZ = 0;
    };
    // Everything the rules carry from one line to the next.
    struct State
    {
        Position position;
        FanSwitch::State fans;
        quint8 accelstate = 0;
    };

    BodyTranslator(const JobNumbers &numbers, quint8 &accelstate);

    // "M135 " lines: the extrusion totals and a reset of E, left open for the tool line, which
    // begins with the line feed that ends it.
    void toolChange(GcodeWriter &out);
    // "G92" lines, which are dropped for a plain reset of E.
    void extruderReset(GcodeWriter &out);
    // "G1 " lines: X and Y to the plate's corner, A and B to E, extent and fan and
    // acceleration steps; writes the fan and acceleration lines and then the move. `plain` is
    // the line read as a plain move, or nullptr when it is none.
    void move(std::string_view line, const PlainMove *plain, GcodeWriter &out);
    // The same rule for a move's command, up to its first ';', however long: it is read in
    // pieces as often as the rule needs and never held. Writes the lines before the move and
    // the rewritten command; the caller writes the ';' and the comment after it, whose labels
    // are `commentLabels`. False when the command cannot be read.
    bool moveCommand(const CommandPieces &command, MoveLabels commentLabels, GcodeWriter &out);

    float lastZ() const { return position.currentZ; }

    State state() const;
    void setState(const State &state);
    // Without the text of the plain moves, which changes nothing of the state: for working out
    // where the rules stand at the end of a stretch of lines, fast.
    void setMoveTextWanted(bool wanted) { moveTextWanted = wanted; }

private:
    // The value text of a command's first word of one letter, found as the command goes by.
    struct WordText
    {
        enum Phase { BeforeLetter, BeforeRun, InText, Done };

        void start(char letter, bool numberRunOnly);
        void take(std::string_view piece);
        // The letter is there and its value text is no longer than a number text can be.
        bool found() const { return phase != BeforeLetter && !tooLong; }

        char letter;
        bool numberRunOnly;
        Phase phase;
        bool tooLong;
        std::string text;
    };

    bool movePlain(std::string_view line, const PlainMove &move, GcodeWriter &out);
    void writeMarks(MoveLabels labels, GcodeWriter &out);
    void zWord(float z, GcodeWriter &out);
    // The command as the rewrites so far leave it, piece by piece, to `sink`, until `enough`.
    template <class Sink, class Enough>
    bool readRewritten(const CommandPieces &command, Sink &&sink, Enough &&enough);
    template <class Sink>
    bool readRewritten(const CommandPieces &command, Sink &&sink)
    {
        return readRewritten(command, sink, [] { return false; });
    }
    template <class Sink>
    void passOn(size_t stage, std::string_view piece, Sink &sink);
    bool findWord(const CommandPieces &command, char letter, bool numberRunOnly);
    // Every copy of the word found becomes `newLetter` and `value`, in the later readings.
    void replaceWord(char newLetter, double value, int decimals);
    bool planeWord(const CommandPieces &command, char letter, qint32 offset, AxisRange &range);
    bool extruderWord(const CommandPieces &command, char letter, float reference, float &current);

    const JobNumbers &numbers;
    FanSwitch fans;
    AccelerationStep acceleration;
    Position position;
    bool moveTextWanted = true;

    // Kept across lines, so a line costs no allocation: the word being read, and the rewrites
    // of the words before it, one after the other.
    WordText wordRead;
    std::array<PieceReplace, 4> rewrites;
    size_t rewriteCount = 0;
    QByteArray newWord;
    LabelScan commandLabels;
};
