/*
 * Paints the finished picture, or a message while there is none, and turns wheel and drag into
 * zoom and pan signals measured in picture pixels. Each gesture is also gathered in interim, so
 * that painting can shift or scale the old plot at once; setPixmap clears it when a new picture
 * comes.
 */
#include "ui/previewcanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

PreviewCanvas::PreviewCanvas(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setCursor(Qt::OpenHandCursor);
}

void PreviewCanvas::setPixmap(const QPixmap &picture, const QRect &plot)
{
    this->picture = picture;
    this->plot = plot;
    message.clear();
    interim.reset();
    update();
}

void PreviewCanvas::setText(const QString &text)
{
    picture = QPixmap();
    message = text;
    update();
}

QSize PreviewCanvas::pictureRoom() const
{
    return size() * devicePixelRatioF();
}

QPointF PreviewCanvas::toPicture(QPointF widgetPoint) const
{
    return widgetPoint * devicePixelRatioF();
}

void PreviewCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (picture.isNull()) {
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, message);
        return;
    }
    const double ratio = devicePixelRatioF();
    // The picture is in device pixels: at a ratio of 1.5, 1500 of them cover 1000 widget units.
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawPixmap(0, 0, picture);
    if (interim.isIdentity())
        return;
    // The old plot where the new one will lie, until that comes.
    painter.setClipRect(plot);
    painter.fillRect(plot, Qt::white);
    // Combined with the scaling above, so interim works in picture pixels; the clip was set before
    // it and stays where the plot is.
    painter.setTransform(interim, true);
    painter.drawPixmap(plot, picture, plot);
}

void PreviewCanvas::wheelEvent(QWheelEvent *event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0 || picture.isNull())
        return;
    const double factor = std::pow(1.25, steps);
    const QPointF at = toPicture(event->position());
    // Scales about the cursor: with it at x 200 and one notch (factor 1.25), a pixel at 300 goes
    // to 325 while 200 stays.
    interim *= QTransform::fromTranslate(-at.x(), -at.y()) * QTransform::fromScale(factor, factor)
               * QTransform::fromTranslate(at.x(), at.y());
    update();
    emit zoomAsked(at, factor);
}

void PreviewCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || picture.isNull())
        return;
    dragging = true;
    dragFrom = toPicture(event->localPos());
    setCursor(Qt::ClosedHandCursor);
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging)
        return;
    const QPointF at = toPicture(event->localPos());
    const QPointF by = at - dragFrom;
    // Moved along, so that each signal carries just the step since the last one and interim adds
    // no stretch twice.
    dragFrom = at;
    interim *= QTransform::fromTranslate(by.x(), by.y());
    update();
    emit panAsked(by);
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent *)
{
    dragging = false;
    setCursor(Qt::OpenHandCursor);
}

void PreviewCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit fitAsked();
}
