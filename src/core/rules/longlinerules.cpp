#include "core/reading/blocklinereader.h"
#include "core/record/conversioninputs.h"
#include "core/rules/firstpassrules.h"
#include "core/reading/gcodeline.h"
#include "core/rules/gcodetexts.h"
#include "core/output/gcodewriter.h"
#include "core/reading/movelabels.h"

#include <algorithm>
#include <string>

// A line too long to be held whole: its start chooses the rule, as for any line, and the rest
// comes from the reader in pieces, copied or rewritten as they come. Only a move's command is
// held, for the word rewriting.

namespace {

// Labels that begin this many bytes before the end of a piece may go on in the next.
constexpr size_t labelReach = [] {
    size_t longest = 0;
    for (std::string_view text : MoveLabels::texts)
        longest = std::max(longest, text.size());
    return longest - 1;
}();

// What the move rule needs of a long move line besides its command, found in one pass over its
// pieces: where the command ends (the first ';') and the comment begins (after the last one),
// and the comment's labels.
struct MoveShape
{
    qint64 length = 0;
    qint64 commandEnd = -1;
    qint64 commentBegin = 0; // a line without ';' is its own comment
    MoveLabels labels;
    std::string tail; // the comment's last bytes, where a label may begin

    void take(std::string_view piece)
    {
        const size_t lastSemicolon = piece.rfind(';');
        if (lastSemicolon != std::string_view::npos) {
            if (commandEnd < 0)
                commandEnd = length + qint64(piece.find(';'));
            length += qint64(lastSemicolon) + 1;
            piece.remove_prefix(lastSemicolon + 1);
            commentBegin = length;
            labels = MoveLabels();
            tail.clear();
        }
        tail.append(piece.substr(0, labelReach));
        labels = labels | MoveLabels::in(tail) | MoveLabels::in(piece);
        if (piece.size() >= labelReach)
            tail.assign(piece.substr(piece.size() - labelReach));
        else if (tail.size() > labelReach)
            tail.erase(0, tail.size() - labelReach);
        length += qint64(piece.size());
    }
};

} // namespace

// The line is read twice: once for its shape, then its command to be rewritten and its comment
// to be copied, so only the command is ever held.
bool FirstPassRules::translateLongMove(const LineBlock::Line &line, BlockLineReader &rest, Output &to)
{
    MoveShape shape;
    shape.take(line.text);
    if (!rest.eachPiece([&shape](std::string_view piece) { shape.take(piece); }))
        return false;
    to.step(rest.offsetAfter());
    const qint64 lineStart = line.endOffset - qint64(line.text.size());
    const qint64 commandLength = shape.commandEnd < 0 ? shape.length : shape.commandEnd;
    body.startLongMove(size_t(commandLength));
    if (!rest.readAgain(lineStart, commandLength, [this](std::string_view piece) { body.addToLongMove(piece); }))
        return false;
    GcodeWriter &out = to.out;
    body.finishLongMove(shape.labels, out);
    if (!rest.readAgain(lineStart + shape.commentBegin, shape.length - shape.commentBegin,
                        [&out](std::string_view piece) { out.write(piece); }))
        return false;
    out.put('\n');
    return true;
}

bool FirstPassRules::translateLong(const LineBlock::Line &line, BlockLineReader &rest, Output &to)
{
    const std::string_view start = line.text;
    if (!started)
        writeStart(to);
    if (gcodeline::startsWith(start, gcodetext::endOfPrime))
        return false;
    if (skipped < job.skiplines) {
        ++skipped;
        return rest.eachPiece([](std::string_view) {});
    }
    GcodeWriter &out = to.out;
    const auto copy = [&out](std::string_view piece) { out.write(piece); };
    if (gcodeline::startsWith(start, gcodetext::move))
        return translateLongMove(line, rest, to);
    bool read;
    if (gcodeline::startsWith(start, gcodetext::comment)) {
        out.write(start);
        read = rest.eachPiece(copy);
    } else if (gcodeline::startsWith(start, gcodetext::toolChange)) {
        // What a tool change leaves starts with a line feed: no other rule takes it.
        body.toolChangeTotals(out);
        if (numbers.toolChangesKeepTool) {
            toolLineTail.clear();
            writeToolLinePiece(start, out);
            read = rest.eachPiece([this, &out](std::string_view piece) { writeToolLinePiece(piece, out); });
            out.write(toolLineTail);
        } else {
            out.write(gcodetext::defaultTool);
            read = rest.eachPiece([](std::string_view) {});
        }
        to.step(rest.offsetAfter());
    } else if (gcodeline::startsWith(start, gcodetext::extruderReset)) {
        body.extruderReset(out);
        return rest.eachPiece([](std::string_view) {});
    } else {
        out.write(start);
        read = rest.eachPiece(copy);
        to.step(rest.offsetAfter());
    }
    out.put('\n');
    return read && !gcodeline::startsWith(start, gcodetext::lastProgress);
}

void FirstPassRules::writeToolLinePiece(std::string_view piece, GcodeWriter &out)
{
    const std::string_view pattern = gcodetext::toolChange;
    toolLine.assign(toolLineTail);
    toolLine.append(piece);
    const std::string_view text(toolLine);
    size_t copied = 0;
    for (size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, copied)) {
        out.write(text.substr(copied, at - copied));
        out.put('\n');
        copied = at + pattern.size();
    }
    // The longest end that begins the pattern waits for the next piece; the pattern cannot
    // overlap itself, so nothing before it can begin one.
    size_t keep = std::min(pattern.size() - 1, text.size() - copied);
    while (keep > 0 && text.substr(text.size() - keep) != pattern.substr(0, keep))
        --keep;
    out.write(text.substr(copied, text.size() - copied - keep));
    toolLineTail.assign(text.substr(text.size() - keep));
}
