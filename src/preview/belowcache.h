#pragma once

#include "preview/machinestate.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <vector>

// What makes two pictures' moves the same pixels: the file as it is and the view.
struct PictureView
{
    QString file;
    qint64 fileSize = 0;
    QDateTime modified;
    QSize size;
    QSizeF plate;
    double zoom = 1;
    bool centred = false;
    QPointF centre;
    bool withPlate = false;

    bool operator==(const PictureView &other) const
    {
        return file == other.file && fileSize == other.fileSize && modified == other.modified && size == other.size
               && plate == other.plate && zoom == other.zoom && centred == other.centred && centre == other.centre
               && withPlate == other.withPlate;
    }
};

// The moves of the file from its start up to a line, drawn as codes, and the printer's exact
// state there: a picture of the layers below any later line is drawn on from it.
struct BelowCheckpoint
{
    qint64 offset = 0;
    MachineState state;
    QImage codes;
};

// Checkpoints of one view, kept between the pictures of a window, so that moving the layer
// slider reads only the stretch from the nearest one. Used by one picture at a time.
class BelowCache
{
public:
    // Forgets what it holds unless it is of `view`; keeps checkpoints of `bytesEach` within
    // its memory.
    void useFor(const PictureView &view, qint64 bytesEach);
    // The checkpoint at or before `offset` nearest to it, or null.
    const BelowCheckpoint *nearestBefore(qint64 offset) const;
    // Keeps `checkpoint`, letting go of the one nearest to another when it is full.
    void keep(BelowCheckpoint checkpoint);

    static constexpr qint64 budget = 16 << 20;

private:
    PictureView view;
    size_t capacity = 2;
    std::vector<BelowCheckpoint> checkpoints; // by offset
};
