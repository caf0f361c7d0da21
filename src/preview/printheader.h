#pragma once

#include "preview/machinestate.h"

#include <QRectF>
#include <QString>

enum class PreviewError {
    None,
    Missing,      // the file is not there
    Unreadable,   // it is there but cannot be read
    NotConverted, // no header of a converted file
    Incomplete,   // the model has no end
    Cancelled,
};

// What the head of a converted file says: the model's extents, the slicer's weights, where the
// model starts, and what the lines before it (start block, priming) do.
struct PrintHeader
{
    bool hasExtents = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0, maxZ = 0;
    QString grams[2]; // T0 (right), T1 (left); empty when the slicer gave none
    // As the header heats T0 and T1 (E0 and E1); empty where it does not say.
    QString temperature[2];
    // The temperature plan of each nozzle, as the header's comments give it, with the mode on.
    struct NozzlePlan
    {
        bool given = false;
        bool prints = false;
        int printsAt = 0; // its print temperature, °C
        int rests = 0;
        int standby = 0;
        int waits = 0; // seconds at tool changes
    };
    NozzlePlan plan[2];
    qint64 bodyStart = -1; // offset of "; Starting model codes"
    MachineState bodyState; // the printer's state there
    QRectF preludeBounds;   // of the extrusions before it (the priming lines), plate mm
    qint64 fileSize = 0;

    // The slicer gave the left nozzle parts, but E1 is so low that every tool change selects
    // T0: they print with the right nozzle.
    bool leftPartsPrintWithRight() const;
    // The header heats the tool below what Marlin extrudes at: what it prints gets no filament.
    bool tooCoolToExtrude(int tool) const;

    // Reads the head of `path`; None, Missing, Unreadable, NotConverted or Incomplete.
    PreviewError read(const QString &path);

    // The start block and the priming lines are this long at most.
    static constexpr qint64 maxHeadBytes = 4 << 20;
};
