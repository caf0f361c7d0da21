#pragma once

#include <string_view>

class BlockLineReader;
class GcodeWriter;
struct ModelExtent;

// The second pass: the work file into the output, with the two extent placeholders filled.
// Runs of lines that need no change are copied whole.
class SecondPass
{
public:
    explicit SecondPass(const ModelExtent &extent);

    // False on a read or a write error.
    bool copy(BlockLineReader &work, GcodeWriter &out);

private:
    void copyLine(std::string_view line, GcodeWriter &out);

    const ModelExtent &extent;
};
