#pragma once

#include "core/reading/movelabels.h"

#include <QtGlobal>

#include <string_view>

class GcodeWriter;
struct JobNumbers;

// The part fan of one pass: on from a given height, at another speed while bridges are
// printed, and off again two layers above the bridge. Its lines go out before the move.
class FanSwitch
{
public:
    struct State
    {
        bool heightFanOn = false;
        bool bridgeFanOn = false;
        float bridgeZ = 0;
    };

    explicit FanSwitch(const JobNumbers &numbers);

    // What the switch carries from one line to the next.
    State state;

    // For a move that carries a Z word, before that Z becomes the current one.
    void heightCheck(float z, GcodeWriter &out);
    // For every move, with the labels of the reassembled line and the current Z.
    void bridgeStep(MoveLabels labels, float z, GcodeWriter &out);

private:
    void writeFanOn(quint32 value, std::string_view note, GcodeWriter &out);

    const JobNumbers &numbers;
};
