#pragma once

#include <string_view>

// A move line read in one scan, when it is plain: X, Y, A and B each at most once in the
// command, every X, Y and Z value text of number bytes alone up to a space or the command's
// end, and A and B followed directly by their number run. Then no word's rewrite touches
// another word, each word has a single copy, and the labels of the rewritten line are those
// of the source's command and comment; so rewriting all words in one go gives what the move
// rule gives word by word.
struct PlainMove
{
    enum Axis { X, Y, Z, A, B, axisCount };

    // A word to rewrite: its letter and just past its value text.
    struct Word
    {
        const char *at;
        const char *end;
        Axis axis;
    };

    // False when the line is not plain; then nothing of it is to be used.
    bool read(std::string_view line);
    bool has(Axis axis) const { return (present & (1u << axis)) != 0; }

    std::string_view command; // up to the first ';', or the whole line
    std::string_view comment; // after the last ';', or the whole line when it has none
    Word words[4];            // X, Y, A and B as they stand in the line
    int wordCount = 0;
    float value[axisCount] = {}; // 0 for the axes not present
    unsigned present = 0;
    bool labelInCommand = false; // the command may hold a label, not only the comment
};
