#pragma once

#include "preview/pathtracer.h"

#include <QImage>
#include <QPainter>
#include <QRgb>
#include <QVarLengthArray>

class PreviewLayout;

// Draws extruding moves into an image of the plot's size that holds a code per pixel instead
// of a colour: the tool, "the start's tool" (not yet known where the stretch was drawn), or
// off the plate. Strokes are opaque and not antialiased, so images drawn from consecutive
// stretches and laid over one another in file order give the very pixels that one image drawn
// from the whole file would.
class PathImage : public PathSink
{
public:
    enum Code : uchar { Empty = 0, Tool0 = 1, Tool1 = 2, StartTool = 3, OffPlate = 4, CodeCount = 5 };

    // `codes` is a cleared Format_Grayscale8 image of the plot's size.
    PathImage(const PreviewLayout &layout, QImage &codes);
    ~PathImage() override;

    void extrude(int tool, QPointF from, QPointF to) override;
    // Draws what is still pending; returns the pixels touched.
    QRect finish();

    // Lays the drawn pixels of `codes` within `touched` over `picture` at `at`, in the colours
    // of `palette` (indexed by code).
    static void layOver(const QImage &codes, const QRect &touched, QImage &picture, QPoint at,
                        const QRgb (&palette)[CodeCount]);
    static QImage blank(const PreviewLayout &layout);
    static void clear(QImage &codes, const QRect &touched);

private:
    static QRectF visibleArea(const PreviewLayout &layout, QSize plot);
    void add(uchar code, QPointF from, QPointF to);
    void flush();

    const PreviewLayout &layout;
    QImage &codes;
    QPainter painter;
    QPen pen;
    double plateWidth;
    double plateDepth;
    QRectF visible; // plate millimetres
    uchar pendingCode = Empty;
    QVarLengthArray<QLineF, 512> pending;
    double left, top, right, bottom; // of everything drawn, plot pixels
};
