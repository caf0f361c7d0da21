#pragma once

#include "core/rules/gcodetexts.h"

#include <array>
#include <string>
#include <string_view>

// The slicer's labels ("Bridge", "Restart", ...) that a move line contains anywhere, found in
// one scan, for the fan and acceleration steps.
class MoveLabels
{
public:
    enum Label : unsigned { Bridge = 1, Restart = 2, Retract = 4, Inset = 8, Infill = 16 };
    // The texts, one per label bit in the order of the bits.
    static constexpr std::array<std::string_view, 5> texts = {gcodetext::bridge, gcodetext::restart,
                                                              gcodetext::retract, gcodetext::inset,
                                                              gcodetext::infill};

    MoveLabels() = default;
    static MoveLabels in(std::string_view text);

    bool has(Label label) const { return (found & label) != 0; }
    MoveLabels operator|(MoveLabels other) const { return MoveLabels(found | other.found); }

private:
    explicit MoveLabels(unsigned found)
        : found(found)
    {
    }

    unsigned found = 0;
};

// The labels of a text that comes in pieces: a label may begin in one piece and end in another.
class LabelScan
{
public:
    void take(std::string_view piece);
    // Starts again, for a text that begins here.
    void clear();
    MoveLabels labels() const { return found; }

private:
    MoveLabels found;
    std::string tail; // the text's last bytes, where a label may begin
};
