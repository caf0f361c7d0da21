#pragma once

#include "core/bodytranslator.h"
#include "core/jobnumbers.h"
#include "core/readahead.h"

#include <QtGlobal>

#include <string_view>

class BlockLineReader;
struct ConversionInputs;
class GcodeWriter;
class ProgressStep;

// The first pass: the source, line by line, into the complete program: the header's front
// (down to the extent placeholders) into `front`; the rest of the header, Start block and
// priming before the first line, the translated body up to the slicer's end marker, then the
// Z lift and the End block into `out`.
class FirstPass
{
public:
    enum class Outcome { Complete, ReadFailed, WriteFailed };

    // Moves `accelstate` on, which carries over from one job to the next.
    FirstPass(const ConversionInputs &job, quint8 &accelstate, GcodeWriter &front, GcodeWriter &out,
              ProgressStep &progress);

    Outcome run(BlockLineReader &source);
    const ModelExtent &extent() const { return body.extent(); }
    // The source ran out before the print's end line (or the prime's end) ended the pass.
    bool sourceEndedEarly() const { return endedEarly; }

private:
    // One source line; false when the pass ends with it.
    bool translate(const ReadAhead::Line &source);
    void writeStart();
    void writeEnding();

    const ConversionInputs &job;
    GcodeWriter &front;
    GcodeWriter &out;
    ProgressStep &progress;
    const JobNumbers numbers;
    BodyTranslator body;
    bool started = false;
    bool endedEarly = false;
    quint32 skipped = 0;
};
