#pragma once

#include "preview/machinestate.h"

#include <QPointF>
#include <QString>

#include <vector>

// One layer's moves in the order the printer makes them, with where its tools change and its
// filament is pulled back or pushed again: for the moves slider and the marks of the layer shown.
struct LayerMoves
{
    struct Move
    {
        qint64 offset; // of its line
        QPointF to;    // where the head stands after it, plate millimetres
    };
    struct Mark
    {
        enum Kind { ToolChange, Retraction, Restart } kind;
        QPointF at;
        int tool; // the tool selected, for a tool change
        int movesBefore; // how many of the layer's moves come before it
    };
    std::vector<Move> moves; // those that move the head, drawn or travelled
    std::vector<Mark> marks;
    bool failed = false;

    int toolChanges() const;

    // Reads the lines that start in [begin, end) of `path` from the state `start`.
    static LayerMoves read(const QString &path, qint64 begin, qint64 end, const MachineState &start, qint64 bodyStart);
};
