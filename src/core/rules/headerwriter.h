#pragma once

#include <QByteArray>

class GcodeWriter;
class QString;
struct ConversionInputs;

// The nozzles that the header heats: both, unless the temperature plan finds one that never
// prints.
struct NozzlesInUse
{
    bool t0 = true;
    bool t1 = true;

    bool operator==(const NozzlesInUse &other) const { return t0 == other.t0 && t1 == other.t1; }
};

// The output's frame, from the job's texts. The header's lines down to the two extent
// placeholders go to `front`, which is filled once the body is done; the rest to `out`.
void writeHeader(const ConversionInputs &job, GcodeWriter &front, GcodeWriter &out, const QString &conversionTime,
                 NozzlesInUse nozzles = {});
// Everything before the model: the header, a priming line for each nozzle heated for printing,
// and the line that starts the model.
void writeModelStart(const ConversionInputs &job, GcodeWriter &front, GcodeWriter &out,
                     const QString &conversionTime, NozzlesInUse nozzles = {});
// The body's bytes before the model, as the first pass writes them for these nozzles.
QByteArray modelStartLines(const ConversionInputs &job, NozzlesInUse nozzles = {});
