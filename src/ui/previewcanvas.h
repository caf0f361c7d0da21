#pragma once

#include <QPixmap>
#include <QRect>
#include <QTransform>
#include <QWidget>

// The Preview window's picture, or what is said instead of it. The wheel zooms at the cursor,
// a drag pans, a double-click asks for the whole print; until the picture at the new view
// arrives, the plot part of the old one is shown moved or scaled so.
class PreviewCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget *parent);

    // `plot`: where the plot lies in the picture, in its pixels.
    void setPixmap(const QPixmap &picture, const QRect &plot);
    void setText(const QString &text);
    QPixmap pixmap() const { return picture; }
    QString text() const { return message; }
    // The room for a picture, in device pixels.
    QSize pictureRoom() const;

signals:
    // `at`: a picture pixel, `factor`: how many times closer.
    void zoomAsked(QPointF at, double factor);
    // By picture pixels.
    void panAsked(QPointF by);
    void fitAsked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPointF toPicture(QPointF widgetPoint) const;

    QPixmap picture;
    QRect plot;
    QString message;
    bool dragging = false;
    QPointF dragFrom; // picture pixels
    // How the old plot has been moved and scaled since it was drawn, in picture pixels.
    QTransform interim;
};
