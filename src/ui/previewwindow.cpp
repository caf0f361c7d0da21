#include "ui/previewwindow.h"

#include "frontend/printertime.h"

#include "preview/previewtexts.h"
#include "ui/previewcanvas.h"
#include "ui/previewjob.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

PreviewWindow::PreviewWindow(QWidget *owner, const QString &file, QSizeF plate, const PrintTime &time,
                             const HeaterRates &rates)
    : QDialog(owner, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
    , file(file)
    , plate(plate)
    , time(time)
    , rates(rates)
    , picture(new PreviewCanvas(this))
    , layerText(new QLabel(this))
    , layers(new QSlider(Qt::Horizontal, this))
    , moveText(new QLabel(this))
    , moves(new QSlider(Qt::Horizontal, this))
    , thisLayer(new QRadioButton(previewtexts::thisLayer, this))
    , upToThisLayer(new QRadioButton(previewtexts::upToThisLayer, this))
    , travel(new QCheckBox(previewtexts::travelMoves, this))
    , toolChanges(new QCheckBox(previewtexts::toolChangeMarks, this))
    , retractions(new QCheckBox(previewtexts::retractionMarks, this))
    , fitButton(new QPushButton(previewtexts::fit, this))
    , progress(new QProgressBar(this))
    , job(new PreviewJob(this))
{
    setWindowTitle(previewtexts::windowTitle.arg(QFileInfo(file).fileName()));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(960, 720);

    picture->setObjectName(QStringLiteral("picture"));
    // No picture smaller than zelvatrin-cli makes; the window is at least that large.
    picture->setMinimumSize(PreviewLayout::minimumSide, PreviewLayout::minimumSide);
    layers->setObjectName(QStringLiteral("layers"));
    layers->setEnabled(false);
    layerText->setObjectName(QStringLiteral("layerText"));
    // As high empty as with its text, so that the picture keeps its size when the text comes.
    layerText->setMinimumHeight(layerText->fontMetrics().height());
    layerText->setFixedWidth(layerText->fontMetrics().horizontalAdvance(previewtexts::widestLayerSlider));
    moves->setObjectName(QStringLiteral("moves"));
    moves->setEnabled(false);
    moveText->setObjectName(QStringLiteral("moveText"));
    moveText->setMinimumHeight(moveText->fontMetrics().height());
    moveText->setFixedWidth(layerText->width());
    toolChanges->setObjectName(QStringLiteral("toolChanges"));
    toolChanges->setChecked(true);
    retractions->setObjectName(QStringLiteral("retractions"));
    retractions->setChecked(true);
    thisLayer->setObjectName(QStringLiteral("thisLayer"));
    upToThisLayer->setObjectName(QStringLiteral("upToThisLayer"));
    upToThisLayer->setChecked(true);
    travel->setObjectName(QStringLiteral("travel"));
    fitButton->setObjectName(QStringLiteral("fit"));
    fitButton->setToolTip(previewtexts::fitPlateTip);
    fitButton->setAutoDefault(false);
    // A click leaves the focus where it was, so the arrow keys go on stepping the layers; the
    // keyboard reaches each of them with Tab.
    for (QWidget *control : QList<QWidget *>{thisLayer, upToThisLayer, travel, toolChanges, retractions, fitButton})
        control->setFocusPolicy(Qt::TabFocus);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    progress->setFixedWidth(120);
    // The bar comes and goes without moving the picture, which would make it again.
    QSizePolicy keepRoom = progress->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(keepRoom);

    auto *layerRow = new QHBoxLayout;
    layerRow->addWidget(layerText);
    layerRow->addWidget(layers, 1);
    auto *moveRow = new QHBoxLayout;
    moveRow->addWidget(moveText);
    moveRow->addWidget(moves, 1);
    auto *choiceRow = new QHBoxLayout;
    choiceRow->addWidget(thisLayer);
    choiceRow->addWidget(upToThisLayer);
    choiceRow->addWidget(travel);
    choiceRow->addWidget(toolChanges);
    choiceRow->addWidget(retractions);
    choiceRow->addStretch(1);
    choiceRow->addWidget(progress);
    choiceRow->addWidget(fitButton);
    auto *column = new QVBoxLayout(this);
    column->addWidget(picture, 1);
    column->addLayout(layerRow);
    column->addLayout(moveRow);
    column->addLayout(choiceRow);

    settle.setSingleShot(true);
    settle.setInterval(60);
    connect(&settle, &QTimer::timeout, this, &PreviewWindow::requestPicture);
    progressTimer.setInterval(50);
    connect(&progressTimer, &QTimer::timeout, this, &PreviewWindow::showProgress);
    connect(job, &PreviewJob::finished, this, &PreviewWindow::showResult);
    connect(layers, &QSlider::valueChanged, this, [this] {
        showLayerText();
        // A new layer is shown whole until its moves are known.
        moves->setEnabled(false);
        settle.start();
    });
    connect(moves, &QSlider::valueChanged, this, [this] {
        showMoveText();
        settle.start();
    });
    const auto redraw = [this] { settle.start(); };
    connect(upToThisLayer, &QRadioButton::toggled, this, redraw);
    connect(travel, &QCheckBox::toggled, this, redraw);
    connect(toolChanges, &QCheckBox::toggled, this, redraw);
    connect(retractions, &QCheckBox::toggled, this, redraw);
    connect(fitButton, &QPushButton::clicked, this, &PreviewWindow::fit);
    connect(picture, &PreviewCanvas::fitAsked, this, &PreviewWindow::fit);
    connect(picture, &PreviewCanvas::zoomAsked, this, &PreviewWindow::zoomAt);
    connect(picture, &PreviewCanvas::panAsked, this, &PreviewWindow::panBy);
}

void PreviewWindow::reread(QSizeF plate, const PrintTime &time, const HeaterRates &rates)
{
    this->time = time;
    this->rates = rates;
    // On another plate the view looked at may show nothing of the print: framed again.
    if (plate != this->plate)
        frame(zoom.withPlate);
    this->plate = plate;
    index.reset();
    settle.start();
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

// A picture of the layer chosen at the view chosen, as many pixels as the screen shows there.
void PreviewWindow::requestPicture()
{
    PreviewRequest request;
    request.file = file;
    request.printerTime = time.printSeconds > 0 ? hoursAndMinutes(time.printSeconds) : QString();
    request.plate = plate;
    request.heaterRates = rates;
    request.size = picture->pictureRoom().boundedTo(QSize(PreviewLayout::maximumSide, PreviewLayout::maximumSide));
    request.index = index;
    // The layer chosen stays chosen when the file is read again.
    request.layer = layers->isEnabled() ? layers->value() - 1 : -1;
    request.layersBelow = upToThisLayer->isChecked();
    request.travel = travel->isChecked();
    request.toolChanges = toolChanges->isChecked();
    request.retractions = retractions->isChecked();
    // All of the layer where the slider stands at its end.
    request.lastMove = moves->isEnabled() && moves->value() < moves->maximum() ? moves->value() - 1 : -1;
    request.zoom = zoom;
    request.cache = cache;
    if (picture->pixmap().isNull())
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
        index.reset();
        layers->setEnabled(false);
        moves->setEnabled(false);
        moveText->clear();
        enableChoices(false);
        picture->setText(previewMessage(result.error, QFileInfo(file).fileName()));
        return;
    }
    enableChoices(true);
    // Other extents after a reSwitch: the view looked at may show nothing of the print.
    const QRectF extents(QPointF(result.legend.minX, result.legend.minY), QPointF(result.legend.maxX, result.legend.maxY));
    const bool moved = !shownExtents.isNull() && extents != shownExtents && result.index != index;
    shownExtents = extents;
    if (moved && zoom.centred) {
        frame(zoom.withPlate);
        return;
    }
    picture->setPixmap(QPixmap::fromImage(result.picture), result.layout.plotArea());
    shownLayout = result.layout;
    // A new reading of the file tells where its layers start.
    if (result.index != index) {
        index = result.index;
        const int count = int(index->layers.size());
        const QSignalBlocker quiet(layers);
        layers->setRange(1, std::max(1, count));
        layers->setValue(result.layer + 1);
        layers->setEnabled(index->layersComplete && count > 1);
        // The arrow keys step the layers from the start.
        if (layers->isEnabled() && !layers->hasFocus())
            layers->setFocus(Qt::OtherFocusReason);
        showLayerText();
    }
    // The moves of the layer shown, from where the slider stands on the same layer.
    if (!moves->isEnabled() || moves->maximum() != result.moves) {
        const QSignalBlocker quiet(moves);
        moves->setRange(1, std::max(1, result.moves));
        moves->setValue(moves->maximum());
        moves->setEnabled(result.moves > 1);
        showMoveText();
    }
}

void PreviewWindow::showMoveText()
{
    if (moves->isEnabled())
        moveText->setText(previewtexts::moveSlider.arg(moves->value()));
    else
        moveText->clear();
}

// Without a picture there is nothing to choose for it.
void PreviewWindow::enableChoices(bool enabled)
{
    for (QWidget *control : QList<QWidget *>{thisLayer, upToThisLayer, travel, toolChanges, retractions, fitButton})
        control->setEnabled(enabled);
}

void PreviewWindow::showProgress()
{
    progress->setValue(int(job->fraction() * 1000));
}

void PreviewWindow::showLayerText()
{
    if (!index || index->layers.empty()) {
        layerText->clear();
        return;
    }
    const size_t shown = size_t(std::clamp(layers->value() - 1, 0, int(index->layers.size()) - 1));
    const QString label = previewtexts::layerSlider.arg(shown + 1)
                              .arg(index->layers.size())
                              .arg(QString::number(index->layers[shown].z, 'f', 2));
    const LayerTime *layerTime = layerAt(time, index->layers[shown].z);
    layerText->setText(layerTime ? previewtexts::layerTime.arg(label, minutesAndSeconds(layerTime->seconds),
                                                                clockHoursMinutes(layerTime->start))
                                 : label);
}

// The plate point under the cursor stays there.
void PreviewWindow::zoomAt(QPointF pixel, double factor)
{
    const QPointF at = shownLayout.fromPicture(pixel);
    const QPointF centre = viewCentre();
    const double before = zoom.factor;
    zoom.factor = std::clamp(zoom.factor * factor, PreviewLayout::minimumZoom, PreviewLayout::maximumZoom);
    zoom.centre = at + (centre - at) * (before / zoom.factor);
    zoom.centred = true;
    settle.start();
}

void PreviewWindow::panBy(QPointF pixels)
{
    const QPointF centre = viewCentre();
    const double scale = shownLayout.fitScale() * zoom.factor;
    zoom.centre = centre - QPointF(pixels.x() / scale, -pixels.y() / scale);
    zoom.centred = true;
    settle.start();
}

// The plate point at the plot's middle: the one zooming or dragging chose, else the framed view's.
QPointF PreviewWindow::viewCentre() const
{
    return zoom.centred ? zoom.centre : shownLayout.centre();
}

// Between the print alone and the plate with all of the print.
void PreviewWindow::fit()
{
    frame(!zoom.withPlate);
}

void PreviewWindow::frame(bool withPlate)
{
    zoom = PreviewZoom();
    zoom.withPlate = withPlate;
    fitButton->setToolTip(withPlate ? previewtexts::fitPrintTip : previewtexts::fitPlateTip);
    settle.start();
}

void openPreviewWindow(QWidget *owner, const QString &file, QSizeF plate, const PrintTime &time,
                       const HeaterRates &rates)
{
    auto *window = new PreviewWindow(owner, file, plate, time, rates);
    window->show();
}

void rereadPreviewWindows(QWidget *owner, const QString &file, QSizeF plate, const PrintTime &time,
                          const HeaterRates &rates)
{
    for (PreviewWindow *window : owner->findChildren<PreviewWindow *>()) {
        if (window->fileShown() == file)
            window->reread(plate, time, rates);
    }
}
