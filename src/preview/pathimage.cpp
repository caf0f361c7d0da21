#include "preview/pathimage.h"

#include "preview/previewlayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

PathImage::PathImage(const PreviewLayout &layout, QImage &codes)
    : layout(layout)
    , codes(codes)
    , painter(&codes)
    , plateWidth(layout.plateSize().width())
    , plateDepth(layout.plateSize().height())
    , left(codes.width())
    , top(codes.height())
    , right(-1)
    , bottom(-1)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    pen.setWidth(layout.pathWidth());
    pen.setCosmetic(layout.pathWidth() == 1);
    pen.setCapStyle(Qt::RoundCap);
}

PathImage::~PathImage()
{
    finish();
}

// The part on the plate is drawn in the tool's code, the parts beyond it as off the plate.
void PathImage::extrude(int tool, QPointF from, QPointF to)
{
    const uchar toolCode = uchar(Tool0 + tool);
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    double enter = 0, leave = 1;
    // Clips the segment's parameter range to one side of the plate.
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
    const bool crosses = side(-dx, from.x()) && side(dx, plateWidth - from.x())
                         && side(-dy, from.y()) && side(dy, plateDepth - from.y());
    if (!crosses) {
        add(OffPlate, from, to);
        return;
    }
    if (enter == 0 && leave == 1) {
        add(toolCode, from, to);
        return;
    }
    const auto at = [&](double t) { return QPointF(from.x() + t * dx, from.y() + t * dy); };
    add(toolCode, at(enter), at(leave));
    if (enter > 0)
        add(OffPlate, from, at(enter));
    if (leave < 1)
        add(OffPlate, at(leave), to);
}

void PathImage::add(uchar code, QPointF from, QPointF to)
{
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
    pen.setColor(QColor(pendingCode, pendingCode, pendingCode));
    painter.setPen(pen);
    painter.drawLines(pending.constData(), pending.size());
    pending.clear();
}

QRect PathImage::finish()
{
    flush();
    if (painter.isActive())
        painter.end();
    if (right < left)
        return QRect();
    const double reach = layout.pathWidth() + 1;
    const QRect drawn(QPoint(int(std::floor(left - reach)), int(std::floor(top - reach))),
                      QPoint(int(std::ceil(right + reach)), int(std::ceil(bottom + reach))));
    return drawn & codes.rect();
}

void PathImage::layOver(const QImage &codes, const QRect &touched, QImage &picture, QPoint at,
                        const QRgb (&palette)[CodeCount])
{
    for (int y = touched.top(); y <= touched.bottom(); ++y) {
        const uchar *from = codes.constScanLine(y);
        auto *to = reinterpret_cast<QRgb *>(picture.scanLine(y + at.y())) + at.x();
        for (int x = touched.left(); x <= touched.right(); ++x) {
            // Codes above the table would be foreign paint; none is drawn.
            if (from[x] != Empty && from[x] < CodeCount)
                to[x] = palette[from[x]];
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
