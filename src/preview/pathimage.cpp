/*
 * Draws moves, given in plate millimetres, as code bytes in an image of the plot, and later turns
 * such bytes into colours. extrude() and travel() lead to line(), which cuts a move to the view
 * and the plate; add() gathers the pieces and flush() draws them. finish() must come before the
 * image is used, and returns the rectangle touched, which layOver() and clear() take so that they
 * visit no other pixels. paint() goes over the whole code image.
 */
#include "preview/pathimage.h"

#include "preview/previewlayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The plot's pixels and a pen's width around them, in plate millimetres.
QRectF PathImage::visibleArea(const PreviewLayout &layout, QSize plot)
{
    const double reach = layout.pathWidth() + 2;
    const QPointF origin = layout.toPlot(QPointF(0, 0));
    const double scale = layout.scale();
    // The inverse of toPlot(), whose y runs downward. With scale 2, origin (10, 410), a plot of
    // 400 by 420 and a reach of 3, x runs from -6.5 to 196.5 and y from -6.5 to 206.5.
    return QRectF(QPointF((-reach - origin.x()) / scale, (origin.y() - plot.height() - reach) / scale),
                  QPointF((plot.width() + reach - origin.x()) / scale, (origin.y() + reach) / scale));
}

PathImage::PathImage(const PreviewLayout &layout, QImage &codes, bool withTravel)
    : layout(layout)
    , codes(codes)
    , painter(&codes)
    , plate(QPointF(0, 0), layout.plateSize())
    , visible(visibleArea(layout, codes.size()))
    , plain(plate & visible)
    , withTravel(withTravel)
    , left(codes.width())
    , top(codes.height())
    , right(-1)
    , bottom(-1)
{
    // Pixels hold codes, not shades: a smoothed edge halfway between OffPlate (4) and Empty (0)
    // would read as 2, which is Tool1.
    painter.setRenderHint(QPainter::Antialiasing, false);
    pen.setCapStyle(Qt::RoundCap);
}

PathImage::~PathImage()
{
    finish();
}

namespace {

// Cuts the segment from + t (to - from), t in [enter, leave], to the rectangle; false when no
// part of it lies inside.
bool clip(QPointF from, QPointF to, const QRectF &rect, double &enter, double &leave)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    // For one side of the rectangle, p is how far the segment moves towards it and q how far the
    // start lies inside it. A negative p means the segment is entering, a positive one leaving,
    // and 0 that it runs parallel. From (-10, 5) to (30, 5) on a plate 20 wide, enter becomes 0.25
    // and leave 0.75.
    const auto side = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        return enter <= leave;
    };
    return side(-dx, from.x() - rect.left()) && side(dx, rect.right() - from.x())
           && side(-dy, from.y() - rect.top()) && side(dy, rect.bottom() - from.y());
}

QPointF along(QPointF from, QPointF to, double t)
{
    return from + t * (to - from);
}

} // namespace

// The part on the plate is drawn in the tool's code, the parts beyond it as off the plate; only
// what the plot can show is drawn, so no number of a damaged file reaches the painter.
void PathImage::extrude(int tool, QPointF from, QPointF to)
{
    line(movecolours::extrusionCode(tool), from, to);
}

void PathImage::travel(QPointF from, QPointF to)
{
    if (withTravel)
        line(movecolours::Travel, from, to);
}

void PathImage::line(uchar code, QPointF from, QPointF to)
{
    // Most moves lie on the plate and in view.
    if (plain.contains(from) && plain.contains(to)) {
        // A rectangle with both ends inside holds the whole segment, so nothing needs cutting.
        add(code, from, to);
        return;
    }
    if (!std::isfinite(from.x()) || !std::isfinite(from.y()) || !std::isfinite(to.x()) || !std::isfinite(to.y()))
        return;
    double shownFrom = 0, shownTo = 1;
    if (!clip(from, to, visible, shownFrom, shownTo))
        return;
    const QPointF a = along(from, to, shownFrom);
    const QPointF b = along(from, to, shownTo);
    if (code == movecolours::Travel) {
        add(code, a, b);
        return;
    }

    // These fractions count along a to b, the part in view, and not along the whole move.
    double enter = 0, leave = 1;
    if (!clip(a, b, plate, enter, leave)) {
        add(movecolours::OffPlate, a, b);
        return;
    }
    add(code, along(a, b, enter), along(a, b, leave));
    // Drawn after the part on the plate, so at the edge the round end of the off-plate piece lies
    // on top.
    if (enter > 0)
        add(movecolours::OffPlate, a, along(a, b, enter));
    if (leave < 1)
        add(movecolours::OffPlate, along(a, b, leave), b);
}

void PathImage::add(uchar code, QPointF from, QPointF to)
{
    // One pen draws a whole batch, so a change of code first flushes what waits under the old one:
    // two lines of T0 and one of T1 make two calls of drawLines(). A full batch is drawn rather
    // than grown.
    if (code != pendingCode || pending.size() == pending.capacity()) {
        flush();
        pendingCode = code;
    }
    const QPointF a = layout.toPlot(from);
    const QPointF b = layout.toPlot(to);
    left = std::min({left, a.x(), b.x()});
    right = std::max({right, a.x(), b.x()});
    top = std::min({top, a.y(), b.y()});
    bottom = std::max({bottom, a.y(), b.y()});
    pending.append(QLineF(a, b));
}

void PathImage::flush()
{
    if (pending.isEmpty())
        return;
    // A travel is a hairline; an extrusion as wide as the nozzle's 0.4 mm.
    const int width = pendingCode == movecolours::Travel ? 1 : layout.pathWidth();
    pen.setWidth(width);
    pen.setCosmetic(width == 1);
    // Equal red, green and blue keep the code itself as the grey byte.
    pen.setColor(QColor(pendingCode, pendingCode, pendingCode));
    painter.setPen(pen);
    painter.drawLines(pending.constData(), pending.size());
    pending.clear();
}

QRect PathImage::finish()
{
    // Can be called again, as the destructor does after an explicit call: by then nothing is
    // pending and the painter has ended.
    flush();
    if (painter.isActive())
        painter.end();
    // The bounds start out crossed, so this means no line was added. The empty rectangle makes the
    // loops over touched rows do nothing.
    if (right < left)
        return QRect();
    const double reach = layout.pathWidth() + 1;
    // The bounds follow the lines' centres and are widened for the pen: with a path width of 2, a
    // left of 10.4 becomes 7. Cutting to the image keeps the row and column numbers valid for
    // callers.
    const QRect drawn(QPoint(int(std::floor(left - reach)), int(std::floor(top - reach))),
                      QPoint(int(std::ceil(right + reach)), int(std::ceil(bottom + reach))));
    return drawn & codes.rect();
}

void PathImage::layOver(const QImage &codes, const QRect &touched, QImage &onto, int startTool)
{
    for (int y = touched.top(); y <= touched.bottom(); ++y) {
        const uchar *from = codes.constScanLine(y);
        uchar *to = onto.scanLine(y);
        for (int x = touched.left(); x <= touched.right(); ++x) {
            // Pixels not drawn leave the earlier stretch visible, and drawn ones cover it. The two
            // images must be of the same size.
            if (from[x] != movecolours::Empty)
                to[x] = movecolours::resolved(from[x], startTool);
        }
    }
}

void PathImage::paint(const QImage &codes, QImage &picture, QPoint at, const movecolours::Palette &palette)
{
    for (int y = 0; y < codes.height(); ++y) {
        const uchar *from = codes.constScanLine(y);
        // The picture must have 32 bits a pixel and room for all of codes from `at` on, as nothing
        // is cut here.
        auto *to = reinterpret_cast<QRgb *>(picture.scanLine(y + at.y())) + at.x();
        for (int x = 0; x < codes.width(); ++x) {
            if (from[x] != movecolours::Empty && from[x] < movecolours::CodeCount)
                to[x] = palette.colour[from[x]];
        }
    }
}

QImage PathImage::blank(const PreviewLayout &layout)
{
    QImage codes(layout.plotArea().size(), QImage::Format_Grayscale8);
    codes.fill(0);
    return codes;
}

void PathImage::clear(QImage &codes, const QRect &touched)
{
    for (int y = touched.top(); y <= touched.bottom(); ++y)
        std::memset(codes.scanLine(y) + touched.left(), 0, size_t(touched.width()));
}
