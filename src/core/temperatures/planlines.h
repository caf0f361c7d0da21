#pragma once

#include <QByteArray>
#include <QtGlobal>

class LineInsertions;
class TimeModel;
class Timeline;
struct ConversionInputs;
struct PrintTime;

// What the temperature plan did to a converted file, for the report and the Preview.
struct PlanOutcome
{
    int standby = 0;
    int printTemperature[2] = {0, 0};
    bool used[2] = {false, false};
    int rests[2] = {0, 0};
    // What the printer waits at tool changes for a nozzle to be hot again.
    double waits[2] = {0, 0};
    double changeWaits() const { return waits[0] + waits[1]; }
};

// The plan of each nozzle as comment lines for the output's header, where the Preview reads them:
// "; Idle nozzle T1: prints at 210 C, rests 3 times at 150 C, waits 12 s at tool changes", or
// "; Idle nozzle T1: never prints, not heated".
QByteArray planComments(const PlanOutcome &plan);

// A converted body as the first pass wrote it.
struct WrittenBody
{
    const TimeModel &model; // that read it
    qint64 endingOffset;    // where its ending starts
    const QByteArray &start; // its first bytes
};

// The temperature plan of a converted body: the heater lines go into `into`, and when a nozzle
// never prints, a start that neither heats nor primes it takes the place of the one written
// for both; `time` and the times of the body's `lines` then count the waits at the changes and
// the changed start (the replaced start's lines leave `lines`). The last nozzle is switched off
// before the ending.
PlanOutcome planTemperatures(const ConversionInputs &job, int standby, const WrittenBody &body, LineInsertions &into,
                             PrintTime &time, Timeline &lines);
