#pragma once

#include "core/rules/bodytranslator.h"
#include "core/rules/piecereplace.h"
#include "core/record/jobnumbers.h"
#include "core/reading/lineblock.h"

#include <QString>
#include <QtGlobal>

#include <string_view>
#include <vector>

class BlockLineReader;
struct ConversionInputs;
class GcodeWriter;
class ProgressStep;

// The first pass's rules, line by line: the header's front (down to the extent placeholders)
// into one writer; the rest of the header, Start block and priming before the first line, the
// translated body up to the slicer's end marker, and at last the Z lift and the End block
// into the other. Where they stand between two lines is a value, so a stretch of lines can be
// translated from any state, on any thread.
class FirstPassRules
{
public:
    struct State
    {
        BodyTranslator::State body;
        bool started = false;
        quint32 skipped = 0;

        // Bit for bit: a state that differs in any way may give another output.
        bool operator==(const State &other) const;
        bool operator!=(const State &other) const { return !(*this == other); }
    };

    // Where a stretch of translation goes. The progress steps go straight on, or are kept in
    // `steps` to be taken later in order, or nowhere when both are null.
    struct Output
    {
        GcodeWriter &front;
        GcodeWriter &out;
        ProgressStep *progress = nullptr;
        std::vector<qint64> *steps = nullptr;

        void step(qint64 offset);
    };

    // From the start of a source, with the acceleration state the job carries over. The header
    // gives `conversionTime`, taken once for the job, whichever thread writes it.
    FirstPassRules(const ConversionInputs &job, quint8 accelstate, const QString &conversionTime);

    // One source line; false when the pass ends with it. A line that goes on needs the reader,
    // `rest`, for its further pieces; after a false, the reader tells whether it failed in them.
    bool translate(const LineBlock::Line &source, Output &to, BlockLineReader *rest = nullptr);
    // The lines of a block in turn, the same way; false when the pass ends in it.
    bool translateBlock(const LineBlock &block, Output &to, BlockLineReader *rest = nullptr);
    void writeEnding(GcodeWriter &out) const;

    State state() const { return {body.state(), started, skipped}; }
    void setState(const State &state);
    // Without the text of the plain moves, which changes nothing of the state.
    void setMoveTextWanted(bool wanted) { body.setMoveTextWanted(wanted); }

private:
    class SourceLine;

    void writeStart(Output &to);
    bool translateMove(SourceLine &line, Output &to);
    bool translateToolChange(SourceLine &line, Output &to);

    const ConversionInputs &job;
    const QString conversionTime;
    const JobNumbers numbers;
    quint8 accelstate;
    BodyTranslator body;
    bool started = false;
    quint32 skipped = 0;
    // Every "M135 " of a tool change line as a line feed, so "M135 T1" becomes the tool line "T1".
    PieceReplace toolLine;
};
