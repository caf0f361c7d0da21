#pragma once

#include <QtGlobal>

#include <string_view>

class GcodeWriter;
struct JobNumbers;

// The part fan of one pass: on from a given height, at another speed while bridges are
// printed, and off again two layers above the bridge. Its lines go out before the move.
class FanSwitch
{
public:
    explicit FanSwitch(const JobNumbers &numbers);

    // For a move that carries a Z word, before that Z becomes the current one.
    void heightCheck(float z, GcodeWriter &out);
    // For every move, on the reassembled line, with the current Z.
    void bridgeStep(std::string_view line, float z, GcodeWriter &out);

private:
    void writeFanOn(quint32 value, std::string_view note, GcodeWriter &out);

    const JobNumbers &numbers;
    bool heightFanOn = false;
    bool bridgeFanOn = false;
    float bridgeZ = 0;
};
