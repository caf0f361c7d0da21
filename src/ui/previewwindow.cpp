#include "ui/previewwindow.h"

#include "preview/previewlayout.h"
#include "preview/previewtexts.h"
#include "ui/previewjob.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QVBoxLayout>

PreviewWindow::PreviewWindow(QWidget *owner, const QString &file, QSizeF plate)
    : QDialog(owner, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
    , file(file)
    , plate(plate)
    , picture(new QLabel(this))
    , layerText(new QLabel(this))
    , layers(new QSlider(Qt::Horizontal, this))
    , progress(new QProgressBar(this))
    , job(new PreviewJob(this))
{
    setWindowTitle(previewtexts::windowTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(PreviewLayout::minimumSide + 40, PreviewLayout::minimumSide);
    resize(960, 720);

    picture->setObjectName(QStringLiteral("picture"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // What is said instead of a picture stands where the picture would.
    picture->setWordWrap(true);
    layers->setObjectName(QStringLiteral("layers"));
    layers->setEnabled(false);
    layerText->setObjectName(QStringLiteral("layerText"));
    progress->setObjectName(QStringLiteral("progress"));
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    progress->setFixedWidth(160);
    // The bar comes and goes without moving the picture, which would make it again.
    QSizePolicy keepRoom = progress->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(keepRoom);

    auto *bottomRow = new QHBoxLayout;
    bottomRow->addWidget(layerText);
    bottomRow->addWidget(layers, 1);
    bottomRow->addWidget(progress);
    auto *column = new QVBoxLayout(this);
    column->addWidget(picture, 1);
    column->addLayout(bottomRow);

    settle.setSingleShot(true);
    settle.setInterval(120);
    connect(&settle, &QTimer::timeout, this, &PreviewWindow::requestPicture);
    progressTimer.setInterval(50);
    connect(&progressTimer, &QTimer::timeout, this, &PreviewWindow::showProgress);
    connect(job, &PreviewJob::finished, this, &PreviewWindow::showResult);
    connect(layers, &QSlider::valueChanged, this, [this] {
        showLayerText();
        settle.start();
    });
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    settle.start();
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    settle.start();
}

// A picture of the print up to the slider's layer, as many pixels as the screen shows there.
void PreviewWindow::requestPicture()
{
    const qreal ratio = devicePixelRatioF();
    const QSize room = picture->size() * ratio;
    PreviewRequest request;
    request.file = file;
    request.plate = plate;
    request.size = room.expandedTo(QSize(PreviewLayout::minimumSide, PreviewLayout::minimumSide))
                       .boundedTo(QSize(PreviewLayout::maximumSide, PreviewLayout::maximumSide));
    const int shown = layers->value();
    if (layers->isEnabled() && shown < int(layerStarts.size())) {
        request.drawnUpTo = layerStarts[size_t(shown)];
        request.layersShown = shown;
        request.layersTotal = int(layerStarts.size());
    }
    if (picture->pixmap(Qt::ReturnByValue).isNull())
        picture->setText(previewtexts::reading.arg(QFileInfo(file).fileName()));
    progress->setValue(0);
    progress->show();
    progressTimer.start();
    job->start(request);
}

void PreviewWindow::showResult(const PreviewResult &result)
{
    progressTimer.stop();
    progress->hide();
    if (result.error == PreviewError::Cancelled)
        return;
    if (result.error != PreviewError::None) {
        layers->setEnabled(false);
        picture->setText(previewMessage(result.error, QFileInfo(file).fileName()));
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(result.picture);
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    picture->setPixmap(pixmap);
    // The first picture shows the whole print and tells where its layers start.
    if (layerStarts.empty() && !result.layerStarts.empty()) {
        layerStarts = result.layerStarts;
        const QSignalBlocker quiet(layers);
        layers->setRange(1, int(layerStarts.size()));
        layers->setValue(int(layerStarts.size()));
        layers->setEnabled(result.layersComplete && layerStarts.size() > 1);
        showLayerText();
    }
}

void PreviewWindow::showProgress()
{
    progress->setValue(int(job->fraction() * 1000));
}

void PreviewWindow::showLayerText()
{
    layerText->setText(previewtexts::layerSlider.arg(layers->value()).arg(layerStarts.size()));
}

void openPreviewWindow(QWidget *owner, const QString &file, QSizeF plate)
{
    auto *window = new PreviewWindow(owner, file, plate);
    window->show();
}
