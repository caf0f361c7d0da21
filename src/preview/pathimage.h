#pragma once

#include "preview/movecolours.h"
#include "preview/pathtracer.h"

#include <QImage>
#include <QPainter>
#include <QRgb>
#include <QVarLengthArray>

class PreviewLayout;

// Draws moves into an image of the plot's size that holds a movecolours::Code per pixel
// instead of a colour. Strokes are opaque and not antialiased, so images drawn from
// consecutive stretches and laid over one another in file order give the very pixels that one
// image drawn from the whole file would.
class PathImage : public PathSink
{
public:
    // `codes` is a cleared Format_Grayscale8 image of the plot's size. Travel moves are drawn
    // only when asked for.
    PathImage(const PreviewLayout &layout, QImage &codes, bool withTravel = false);
    ~PathImage() override;

    void extrude(int tool, QPointF from, QPointF to) override;
    void travel(QPointF from, QPointF to) override;
    // An extrusion drawn in `code` rather than its tool's.
    void extrudeAs(movecolours::Code code, QPointF from, QPointF to) { line(code, from, to); }
    // Draws what is still pending; returns the pixels touched.
    QRect finish();

    // Lays the drawn pixels of `codes` within `touched` over the codes of `onto`, with the
    // start's tool filled in.
    static void layOver(const QImage &codes, const QRect &touched, QImage &onto, int startTool);
    // Paints the drawn pixels of `codes` over `picture` at `at`.
    static void paint(const QImage &codes, QImage &picture, QPoint at, const movecolours::Palette &palette);
    static QImage blank(const PreviewLayout &layout);
    static void clear(QImage &codes, const QRect &touched);

private:
    static QRectF visibleArea(const PreviewLayout &layout, QSize plot);
    void line(uchar code, QPointF from, QPointF to);
    void add(uchar code, QPointF from, QPointF to);
    void flush();

    const PreviewLayout &layout;
    QImage &codes;
    QPainter painter;
    QPen pen;
    QRectF plate;   // plate millimetres
    QRectF visible; // plate millimetres
    QRectF plain;   // on the plate and visible: no clipping needed
    bool withTravel;
    uchar pendingCode = movecolours::Empty;
    QVarLengthArray<QLineF, 512> pending;
    double left, top, right, bottom; // of everything drawn, plot pixels
};
