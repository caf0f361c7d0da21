#pragma once

class GcodeWriter;
class QString;
struct ConversionInputs;

// The output's frame, from the job's texts. The header's lines down to the two extent
// placeholders go to `front`, which is filled once the body is done; the rest to `out`.
void writeHeader(const ConversionInputs &job, GcodeWriter &front, GcodeWriter &out, const QString &conversionTime);
