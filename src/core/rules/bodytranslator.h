#pragma once

#include "core/rules/accelerationstep.h"
#include "core/rules/fanswitch.h"
#include "core/output/linebuffer.h"
#include "core/rules/modelextent.h"
#include "core/reading/movelabels.h"

#include <QByteArray>
#include <QtGlobal>

#include <string>
#include <string_view>

class GcodeWriter;
struct JobNumbers;
struct PlainMove;

// The rules that rewrite body lines of the slicer's dialect: tool changes, extruder resets
// and moves. Each rule writes its own extra lines; the tool change returns the line to write
// in place of the source line (valid until the next rule is applied), the move writes it.
class BodyTranslator
{
public:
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

    // "M135 " lines: the extrusion totals, a reset of E, and the tool line.
    std::string_view toolChange(std::string_view line, GcodeWriter &out);
    // The same without the tool line, for a line too long to be held.
    void toolChangeTotals(GcodeWriter &out);
    // "G92" lines, which are dropped for a plain reset of E.
    void extruderReset(GcodeWriter &out);
    // "G1 " lines: X and Y to the plate's corner, A and B to E, extent and fan and
    // acceleration steps; writes the fan and acceleration lines and then the move. `plain` is
    // the line read as a plain move, or nullptr when it is none.
    void move(std::string_view line, const PlainMove *plain, GcodeWriter &out);
    // A move line too long to be held whole: its command, `commandLength` bytes, comes in
    // pieces and is kept; then the rule writes its lines and the rewritten command, up to the
    // ';' before the comment, which the caller copies. `commentLabels`: the comment's labels.
    void startLongMove(size_t commandLength);
    void addToLongMove(std::string_view piece) { working.append(piece); }
    void finishLongMove(MoveLabels commentLabels, GcodeWriter &out);

    float lastZ() const { return position.currentZ; }

    State state() const;
    void setState(const State &state);
    // Without the text of the plain moves, which changes nothing of the state: for working out
    // where the rules stand at the end of a stretch of lines, fast.
    void setMoveTextWanted(bool wanted) { moveTextWanted = wanted; }

private:
    bool movePlain(std::string_view line, const PlainMove &move, GcodeWriter &out);
    void moveWordByWord(std::string_view line, GcodeWriter &out);
    void rewriteWords(GcodeWriter &out);
    void writeMarks(MoveLabels labels, GcodeWriter &out);
    void zWord(float z, GcodeWriter &out);
    bool findWord(char letter, bool numberRunOnly, size_t &at, std::string_view &valueText) const;
    void replaceWord(size_t at, size_t length, char newLetter, double value, int decimals);
    void planeWord(char letter, qint32 offset, AxisRange &range);
    void extruderWord(char letter, float reference, float &current);

    const JobNumbers &numbers;
    FanSwitch fans;
    AccelerationStep acceleration;
    Position position;
    bool moveTextWanted = true;

    // Scratch space kept across lines, so a line costs no allocation.
    std::string working; // the command as rewritten so far
    std::string rebuilt;
    std::string needle;
    QByteArray newWord;
    LineBuffer result;
};
