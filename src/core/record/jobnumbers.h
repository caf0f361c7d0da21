#pragma once

#include <QString>
#include <QtGlobal>

struct ConversionInputs;

// A nozzle is heated for printing, gets its wait line and its priming, above 70 degrees.
bool heatedForPrinting(const QString &temperature);
// With E1 at 150 degrees or less, every tool change of the source selects T0: the left
// nozzle's parts print with the right one.
bool everyToolChangeSelectsT0(const QString &e1temp);
// Marlin extrudes nothing below 170 degrees unless its firmware was built otherwise.
bool extrudesAt(const QString &temperature);
// The S value of a fan line for a percentage text: whole number x 255 / 100 in unsigned
// 32-bit arithmetic, unclamped (120 gives 306).
quint32 fanValue(const QString &percent);

// The numbers a job reads from its texts. The inputs are frozen for the job, so converting
// them once at its start is the same as converting them at every use.
struct JobNumbers
{
    explicit JobNumbers(const ConversionInputs &job);

    qint32 halfWidth;
    qint32 halfDepth;
    bool toolChangesKeepTool; // T1 is hot enough to print: tool changes keep the source's tool
    float fanOnHeight;
    quint32 heightFanValue;
    quint32 bridgeFanValue;
    float thickness;
};
