#pragma once

#include "core/reading/movelabels.h"

#include <QtGlobal>

#include <string_view>

// A move line read in one scan, when it is plain: X, Y, A and B each at most once in the
// command, every X, Y and Z value text of number bytes alone up to a space or the command's
// end, and A and B followed directly by a number run with a digit. Then no word's rewrite touches
// another word, each word has a single copy, and the labels of the rewritten line are those
// of the source's command and comment; so rewriting all words in one go gives what the move
// rule gives word by word. Nothing in it depends on the state of the job, so it can be read
// ahead of the rules; positions are offsets into the line.
struct PlainMove
{
    enum Axis : quint8 { X, Y, Z, A, B, axisCount };
    // Longer moves are never plain, so every offset fits 16 bits.
    static constexpr size_t maxLength = 4096;
    // What read() may look at past the end of a line.
    static constexpr size_t readablePastEnd = 16;

    // A word to rewrite: its letter and just past its value text.
    struct Word
    {
        quint16 at;
        quint16 end;
        Axis axis;
    };

    // False when the line is not plain; then nothing of it is to be used. The line begins
    // "G1 ", and its end is followed by readablePastEnd readable bytes, the first of them no
    // number byte, as a line feed is. The members are written as the scan goes.
    bool read(std::string_view line);
    bool has(Axis axis) const { return (present & (1u << axis)) != 0; }

    quint16 commandEnd;   // the first ';', or the end of a line without one
    quint16 commentBegin; // after the last ';', or 0: a line without ';' is its own comment
    quint8 wordCount;
    quint8 present;       // a bit per axis
    MoveLabels labels;    // of the command and the comment
    Word words[4];        // X, Y, A and B as they stand in the line
    float value[axisCount]; // 0 for the axes not present
};
