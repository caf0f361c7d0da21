#pragma once

class GcodeWriter;
struct ConversionInputs;

// A priming line for each nozzle, before the model.
void primeT0(const ConversionInputs &job, GcodeWriter &out);
// Then back to the source's last tool, or to T0 where every tool change selects T0: the model
// starts with the tool that its tool changes would select.
void primeT1(const ConversionInputs &job, GcodeWriter &out);
