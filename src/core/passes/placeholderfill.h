#pragma once

#include <QByteArray>

#include <string_view>

#include "core/output/lineinsertions.h"

class BlockLineReader;
class GcodeWriter;
struct ModelExtent;

// The filling of the two extent placeholders: lines copied into the output with the
// placeholders filled and a carriage return before each line end dropped. Runs of lines that
// need no change are copied whole.
class PlaceholderFill
{
public:
    explicit PlaceholderFill(const ModelExtent &extent);

    // Everything `work` reads, a line that it gives in pieces too, with `insertions` put before
    // the lines at their offsets in what `work` reads; false on a read or a write error.
    bool copy(BlockLineReader &work, GcodeWriter &out, const LineInsertions &insertions = {});
    // One run of whole lines (only the last may lack its line feed, which is added).
    void copyRun(std::string_view run, GcodeWriter &out);
    // A run of whole lines as copyRun writes it.
    QByteArray filled(std::string_view run);

    // Whether copyRun could write these bytes, a piece of whole lines or not, other than they
    // stand. True also when a piece ends where a placeholder may begin.
    static bool mayChange(std::string_view bytes);

private:
    void copyLine(std::string_view line, GcodeWriter &out);
    bool copyLongLine(std::string_view start, BlockLineReader &work, GcodeWriter &out);

    const ModelExtent &extent;
};
