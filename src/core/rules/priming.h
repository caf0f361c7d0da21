#pragma once

class GcodeWriter;
struct ConversionInputs;

// A priming line for each nozzle, before the model.
void primeT0(const ConversionInputs &job, GcodeWriter &out);
// Then back to the source's last tool.
void primeT1(const ConversionInputs &job, GcodeWriter &out);
