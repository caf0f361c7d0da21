#include "core/passes/placeholderfill.h"

#include "core/reading/blocklinereader.h"
#include "core/rules/gcodetexts.h"
#include "core/output/gcodewriter.h"
#include "core/output/lineinsertions.h"
#include "core/reading/gcodeline.h"
#include "core/rules/modelextent.h"

#include <QBuffer>

#include <algorithm>

namespace {

constexpr int extentDecimals = 3;
constexpr int smallBlock = 4096;

// A run can be copied as it stands when no line in it starts like a placeholder and no
// carriage return has to be dropped.
bool copiesUnchanged(std::string_view run)
{
    if (run.find('\r') != std::string_view::npos)
        return false;
    const std::string_view stem = gcodetext::placeholderStem;
    for (size_t at = run.find(stem); at != std::string_view::npos; at = run.find(stem, at + 1)) {
        if (at == 0 || run[at - 1] == '\n')
            return false;
    }
    return true;
}

} // namespace

PlaceholderFill::PlaceholderFill(const ModelExtent &extent)
    : extent(extent)
{
}

bool PlaceholderFill::copy(BlockLineReader &work, GcodeWriter &out, const LineInsertions &insertions)
{
    const std::vector<LineInsertions::Insertion> toInsert = insertions.inOrder();
    auto next = toInsert.begin();
    qint64 leftOutUntil = 0; // the body before this is replaced
    // The insertions before `offset`, up to a line start inside the run.
    auto insertBefore = [&](qint64 offset) {
        for (; next != toInsert.end() && next->offset < offset; ++next) {
            out.write(std::string_view(next->lines.constData(), size_t(next->lines.size())));
            leftOutUntil = std::max(leftOutUntil, next->offset + next->replaced);
        }
    };
    // Whole lines of the run from `at` on, without what is replaced.
    auto copyKept = [&](std::string_view lines, qint64 at) {
        lines.remove_prefix(size_t(qBound(qint64(0), leftOutUntil - at, qint64(lines.size()))));
        copyRun(lines, out);
    };
    std::string_view run;
    while (work.nextRun(run)) {
        insertBefore(work.runOffset() + 1);
        if (work.runEndsInsideLine()) {
            // A replaced line is replaced whole.
            const bool copied = work.runOffset() < leftOutUntil ? work.eachPiece([](std::string_view) {})
                                                                : copyLongLine(run, work, out);
            if (!copied)
                return false;
        } else {
            // The run up to each insertion inside it, which lies at a line start.
            qint64 at = work.runOffset();
            while (next != toInsert.end() && next->offset < at + qint64(run.size())) {
                const size_t cut = size_t(next->offset - at);
                copyKept(run.substr(0, cut), at);
                run.remove_prefix(cut);
                at = next->offset;
                insertBefore(at + 1);
            }
            copyKept(run, at);
        }
        if (out.failed())
            return false;
    }
    for (; next != toInsert.end(); ++next) // at or past the end
        out.write(std::string_view(next->lines.constData(), size_t(next->lines.size())));
    return !work.failed() && !out.failed();
}

// A line that comes in pieces: a placeholder is filled from its start, any other line copied
// piece by piece.
bool PlaceholderFill::copyLongLine(std::string_view start, BlockLineReader &work, GcodeWriter &out)
{
    const bool placeholder = gcodeline::startsWith(start, gcodetext::minimumPlaceholder)
                             || gcodeline::startsWith(start, gcodetext::maximumPlaceholder);
    if (placeholder)
        copyLine(start, out);
    else
        out.write(start);
    const bool read = work.eachPiece([placeholder, &out](std::string_view piece) {
        if (!placeholder)
            out.write(piece);
    });
    if (!read)
        return false;
    if (!placeholder)
        out.put('\n');
    return true;
}

void PlaceholderFill::copyRun(std::string_view run, GcodeWriter &out)
{
    if (copiesUnchanged(run)) {
        out.write(run);
        if (!run.empty() && run.back() != '\n') // the file's last line
            out.put('\n');
        return;
    }
    while (!run.empty())
        copyLine(BlockLineReader::takeLine(run), out);
}

QByteArray PlaceholderFill::filled(std::string_view run)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    GcodeWriter out(buffer, smallBlock);
    copyRun(run, out);
    out.flush();
    return bytes;
}

bool PlaceholderFill::mayChange(std::string_view bytes)
{
    if (!copiesUnchanged(bytes))
        return true;
    const std::string_view stem = gcodetext::placeholderStem;
    for (size_t cut = 1; cut < stem.size(); ++cut) {
        if (bytes.size() >= cut && bytes.substr(bytes.size() - cut) == stem.substr(0, cut))
            return true;
    }
    return false;
}

void PlaceholderFill::copyLine(std::string_view line, GcodeWriter &out)
{
    if (gcodeline::startsWith(line, gcodetext::minimumPlaceholder)) {
        out.write(gcodetext::minimumFilled);
        out.writeFixed(extent.x.minimum, extentDecimals);
        out.write(gcodetext::wordY);
        out.writeFixed(extent.y.minimum, extentDecimals);
        out.writeLine(gcodetext::minimumNote);
    } else if (gcodeline::startsWith(line, gcodetext::maximumPlaceholder)) {
        out.write(gcodetext::maximumFilled);
        out.writeFixed(extent.x.maximum, extentDecimals);
        out.write(gcodetext::wordY);
        out.writeFixed(extent.y.maximum, extentDecimals);
        out.write(gcodetext::wordZ);
        out.writeFixed(extent.z.maximum, extentDecimals);
        out.writeLine(gcodetext::maximumNote);
    } else {
        out.writeLine(line);
    }
}
